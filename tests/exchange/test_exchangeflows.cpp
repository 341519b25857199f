// The exchange steps and the flows of the show, prize and members windows: the rules as tables, then the flows
// on embedded Firebird against the simulator, each failure leaving the step and the data as they were.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/HerdBook.h"
#include "exchange/MemberSync.h"
#include "exchange/PrizeUpload.h"
#include "exchange/ShowUpload.h"
#include "exchange/WebClient.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Exchange;
using json = nlohmann::ordered_json;

namespace {

// ------------------------------------------------------------------------------------------------ rules

TEST(ExchangeSteps, AStepMovesOnlyFromTheOneBeforeIt)
{
    // In the table, step 1 is reached from 0 or anything below, such as -3. The other moves that
    // succeed start exactly one step lower, as 3 to 4 does. 11 is the last step, so 11 to 12 is
    // refused, and 0 cannot be moved to.
    struct Case
    {
        int stored, to;
        bool moves;
    } cases[] = {
        {0, 1, true},  {-3, 1, true},  {1, 1, false},  {5, 1, false},   {1, 2, true},    {0, 2, false},
        {3, 2, false}, {3, 4, true},   {2, 4, false},  {4, 4, false},   {5, 6, true},    {4, 6, false},
        {6, 6, false}, {10, 11, true}, {9, 11, false}, {11, 11, false}, {11, 12, false}, {-1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepMayAdvance(c.stored, c.to), c.moves) << c.stored << " -> " << c.to;
}

TEST(ExchangeSteps, TheSynchronisationButtonsByWindowUserAndId)
{
    // The id chooses caption and order for the Show and Participants windows, while the user
    // decides whether the button is seen. The Prize button needs both, and the Standard one just
    // the user. Hidden rows expect a caption as well, because the look is worked out whether or
    // not the button is shown.
    struct Case
    {
        SyncWindow window;
        bool user, id, visible;
        const char* caption;
        const char* order;
    } cases[] = {
        {SyncWindow::Show, true, false, true, "Opret skue i stambog", "2"},
        {SyncWindow::Show, true, true, true, "Ajourfør skue i stambog", "2.A"},
        {SyncWindow::Show, false, true, false, "Ajourfør skue i stambog", "2.A"},
        {SyncWindow::Participants, true, false, true, "Hent skueliste fra tilmeldinger", "1"},
        {SyncWindow::Participants, true, true, true, "Tjek for anmeldelser hent/overfør", "3/4"},
        {SyncWindow::Participants, false, false, false, "Hent skueliste fra tilmeldinger", "1"},
        {SyncWindow::Prize, true, true, true, "Overfør point til stambog.example", "5"},
        {SyncWindow::Prize, true, false, false, "Overfør point til stambog.example", "5"},
        {SyncWindow::Prize, false, true, false, "Overfør point til stambog.example", "5"},
        {SyncWindow::Standard, true, false, true, "&Synkroniser", ""},
        {SyncWindow::Standard, false, true, false, "&Synkroniser", ""},
    };
    for (const Case& c : cases) {
        // The host name is passed in and ends up in the caption of the Prize button, so the table
        // can expect a fixed name.
        const SyncButtonLook look = syncButtonLook(c.window, c.user, c.id, QStringLiteral("stambog.example"));
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(look.visible, c.visible);
        EXPECT_EQ(look.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(look.order, QString::fromUtf8(c.order));
    }
}

TEST(ExchangeSteps, TheBusyMarkIsGivenBackOnEveryWayOut)
{
    BusyMark mark;
    EXPECT_EQ(mark.value(), 0);
    {
        const BusyGuard first(mark);
        EXPECT_TRUE(first.held());
        EXPECT_EQ(mark.value(), 1);
        // A guard that did not get the mark must not give it back either. Both guards end with
        // this block, the second one first, and a release by each would not leave the mark at 0.
        const BusyGuard second(mark); // a press while the flow runs
        EXPECT_FALSE(second.held());
        EXPECT_EQ(mark.value(), 1);
    }
    EXPECT_EQ(mark.value(), 0);
    try {
        const BusyGuard guard(mark);
        // The guard is destroyed while the exception unwinds, so a flow that fails does not leave
        // its button blocked.
        throw Error(QStringLiteral("fejl"));
    } catch (const Error&) {
    }
    EXPECT_EQ(mark.value(), 0);
}

TEST(PointScan, QualifyingRecordsAndTheFiveCounts)
{
    const auto row = [](QVariant breeder, bool date, const char* judge, const char* klasse) {
        return PointRowFacts{breeder, date, QString::fromLatin1(judge), QString::fromLatin1(klasse)};
    };
    // A breeder number must be above 0, so null, 0 and -4 all fail, and a judge of two blanks
    // counts as none. The class letters are compared without regard to case: "e" is shut out like
    // "E", while an empty class and "b" qualify.
    struct Case
    {
        PointRowFacts row;
        bool qualifies;
    } cases[] = {
        {row(1001, true, "HVX1", "A"), true},        {row(1001, true, "HVX1", ""), true},
        {row(1001, true, "HVX1", "b"), true},        {row(0, true, "HVX1", "A"), false},
        {row(QVariant(), true, "HVX1", "A"), false}, {row(-4, true, "HVX1", "A"), false},
        {row(1001, false, "HVX1", "A"), false},      {row(1001, true, "", "A"), false},
        {row(1001, true, "  ", "A"), false},         {row(1001, true, "HVX1", "D"), false},
        {row(1001, true, "HVX1", "e"), false},       {row(1001, true, "HVX1", "G"), false},
        {row(1001, true, "HVX1", "I"), false},       {row(1001, true, "HVX1", "M"), false},
        {row(1001, true, "HVX1", "Q"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointRowQualifies(c.row), c.qualifies)
            << c.row.breederNumber.toString().toStdString() << " " << c.row.hasDate << " " << c.row.judge.toStdString()
            << " " << c.row.klasse.toStdString();

    // The scan stops at the first qualifying record and counts what it saw before.
    const PointScan stopped =
        scanPointRows({row(0, false, "", "D"), row(1001, true, "HVX1", "A"), row(0, false, "", "A")});
    EXPECT_TRUE(stopped.found);
    // The qualifying record is itself counted, which gives 2. The third row also lacks a breeder
    // but withoutBreeder stays at 1, so it was not looked at.
    EXPECT_EQ(stopped.seen, 2);
    EXPECT_EQ(stopped.withoutBreeder, 1);

    // One row can count under several headings. The first lacks breeder, date and judge; the
    // second adds a breeder, the third a date and the fourth a judge, which makes 2 of each.
    const PointScan none = scanPointRows({row(0, false, "", "D"), row(QVariant(), true, "HVX1", "A"),
                                          row(1001, false, "HVX1", "Q"), row(1001, true, "", "K")});
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.seen, 4);
    EXPECT_EQ(none.withoutBreeder, 2);
    EXPECT_EQ(none.withoutDate, 2);
    EXPECT_EQ(none.withoutJudge, 2);
    EXPECT_EQ(none.outsideClasses, 2); // A and K are not among D, E, G, I, M, Q
    EXPECT_EQ(noPointsWarning(none),
              QStringLiteral("Der findes ingen dyr/point (4) til overførsel.\r\n\r\nMulige årsager:\r\n"
                             "Har du foretaget præmieberegning?\r\n"
                             "Er der angivet dommer (2) og point dato (2) på hvert dyr?\r\n"
                             "Er der angivet avlernummer (2) på hvert dyr?\r\n"
                             "Findes der dyr som ikke er i klasse \"DEGIMQ\" (2)"));

    // Every animal in class D: the class count is 0.
    EXPECT_EQ(scanPointRows({row(1001, true, "HVX1", "D"), row(1002, true, "HVX1", "D")}).outsideClasses, 0);
}

TEST(MemberTakeOver, FetchedValuesAsTheRegisterStoresThem)
{
    // The postal text is split at its first run of blanks: "  5000   Odense C " gives "5000" and
    // "Odense C". Text without a blank goes whole into postnr, so "Odense" leaves the town empty.
    // The mobile number is preferred, and the landline is used when the mobile is blank. A null
    // breeder number becomes 0.
    struct Case
    {
        QVariant number;
        const char *postBy, *mobile, *landline;
        int avlernr;
        const char *postnr, *by, *telefon;
    } cases[] = {
        {1001, "5000 Odense C", "20304050", "66112233", 1001, "5000", "Odense C", "20304050"},
        {1002, "  5000   Odense C ", "", "66112233", 1002, "5000", "Odense C", "66112233"},
        {1003, "Odense", "  ", " 66112233 ", 1003, "Odense", "", "66112233"},
        {1004, "", "", "", 1004, "", "", ""},
        {0, "5000 Odense", "1", "2", 0, "5000", "Odense", "1"},
        {QVariant(), "5000 Odense", "1", "2", 0, "5000", "Odense", "1"},
    };
    for (const Case& c : cases) {
        // The other texts are the same padded ones in each case, so every row also checks that
        // blanks around them are trimmed.
        const OnlineMember m =
            onlineMember(c.number, QStringLiteral(" Hansen "), QStringLiteral(" Jens "), QStringLiteral(" Vej 1 "),
                         QString::fromUtf8(c.postBy), QStringLiteral(" a@b.dk "), QString::fromUtf8(c.mobile),
                         QString::fromUtf8(c.landline));
        SCOPED_TRACE(c.postBy);
        EXPECT_EQ(m.avlernr, c.avlernr);
        EXPECT_EQ(m.postnr, QString::fromUtf8(c.postnr));
        EXPECT_EQ(m.by, QString::fromUtf8(c.by));
        EXPECT_EQ(m.telefon, QString::fromUtf8(c.telefon));
        EXPECT_EQ(m.efternavn, QStringLiteral("Hansen"));
        EXPECT_EQ(m.fornavn, QStringLiteral("Jens"));
        EXPECT_EQ(m.adresse, QStringLiteral("Vej 1"));
        EXPECT_EQ(m.eMail, QStringLiteral("a@b.dk"));
    }
}

// ------------------------------------------------------------------------------------------------ on a show

// The whole member register as the database holds it, by breeder number.
QMap<int, QStringList> memberDump(TdmMain& dm)
{
    // Sorted by breeder number, so two dumps compare equal whatever order the rows were read in.
    // Rows with the same number would share one entry, the later one replacing the earlier.
    QMap<int, QStringList> dump;
    Data::Dataset& m = dm.cdsMedlem;
    for (int row = 0; row < m.recordCount(); ++row) {
        QStringList values;
        for (int f = 0; f < m.fieldCount(); ++f)
            values << m.value(row, f).toString();
        dump.insert(m.value(row, m.fieldIndex(QStringLiteral("Avlernr"))).toInt(), values);
    }
    return dump;
}

class MemberRegister : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogSeam::enable();
        show.open();
        // A member who has more here than the herd book knows.
        Data::Dataset& m = dm().cdsMedlem;
        // The scope appends a row and makes it the current one, so the fields set below belong to
        // it. It is posted before the second scope starts a row of its own.
        Data::EditScope row(m, Data::EditScope::Append);
        m.field(QStringLiteral("Avlernr")).setValue(1001);
        m.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Gammel"));
        m.field(QStringLiteral("Hjemmeside")).setValue(QStringLiteral("https://kanin.example"));
        m.field(QStringLiteral("Ungdomsmedlem")).setValue(QStringLiteral("T"));
        m.field(QStringLiteral("Telefon")).setValue(QStringLiteral("99999999"));
        row.post();
        Data::EditScope other(m, Data::EditScope::Append);
        // A number the tests do not fetch from the herd book, to show that members unknown there
        // are left alone.
        m.field(QStringLiteral("Avlernr")).setValue(77);
        m.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Lokal"));
        other.post();
    }
    void TearDown() override
    {
        show.close();
        DialogSeam::disable();
    }
    TdmMain& dm() { return show.dm(); }
    ShowFixture show;
};

// Passes no mobile number, so the landline 66112233 is what should land in the register's Telefon.
OnlineMember member(int number, const QString& last, const QString& postBy = QStringLiteral("5000 Odense C"))
{
    return onlineMember(number, last, QStringLiteral("Jens"), QStringLiteral("Vej 1"), postBy,
                        QStringLiteral("jens@example.org"), QString(), QStringLiteral("66112233"));
}

TEST_F(MemberRegister, TakeOverUpdatesByBreederNumberAndKeepsTheRest)
{
    takeOverMembers(dm(), {member(1001, QStringLiteral("Hansen")), member(1002, QStringLiteral("Nielsen"))});
    // Closed and opened again so that the checks see what reached the database, not what the
    // dataset still holds in memory.
    show.close();
    show.open();
    const QMap<int, QStringList> after = memberDump(dm());
    ASSERT_EQ(after.size(), 3); // nothing deleted, one added
    Data::Dataset& m = dm().cdsMedlem;
    ASSERT_TRUE(m.locate({QStringLiteral("Avlernr")}, {1001}));
    EXPECT_EQ(m.field(QStringLiteral("Efternavn")).asString(), QStringLiteral("Hansen"));
    EXPECT_EQ(m.field(QStringLiteral("Postnr")).asString(), QStringLiteral("5000"));
    EXPECT_EQ(m.field(QStringLiteral("By")).asString(), QStringLiteral("Odense C"));
    // Telefon was 99999999 and is replaced, because the herd book supplies it. Hjemmeside and
    // Ungdomsmedlem are no part of a fetched member and stay as they were.
    EXPECT_EQ(m.field(QStringLiteral("Telefon")).asString(), QStringLiteral("66112233"));
    EXPECT_EQ(m.field(QStringLiteral("Hjemmeside")).asString(), QStringLiteral("https://kanin.example"));
    EXPECT_EQ(m.field(QStringLiteral("Ungdomsmedlem")).asString(), QStringLiteral("T"));
    ASSERT_TRUE(m.locate({QStringLiteral("Avlernr")}, {77}));
    EXPECT_EQ(m.field(QStringLiteral("Efternavn")).asString(), QStringLiteral("Lokal"));
    ASSERT_TRUE(m.locate({QStringLiteral("Avlernr")}, {1002}));
    EXPECT_EQ(m.field(QStringLiteral("Efternavn")).asString(), QStringLiteral("Nielsen"));
}

TEST_F(MemberRegister, AMemberTheRegisterRefusesStopsTheTakeOverBeforeAnyWrite)
{
    const QMap<int, QStringList> before = memberDump(dm());
    // Good members before and after the bad one: none of them is written either. Values too long for the
    // register or outside Latin-1 are made fit instead of refused (test_fetchedtext); a member without a last
    // name is still refused.
    const QList<OnlineMember> members = {
        member(1001, QStringLiteral("Hansen")),
        member(1003, QString(50, QLatin1Char('x'))), // the herd book's 50 characters, the register's 30
        member(1004, QStringLiteral("Ok"), QStringLiteral("5000 ") + QString(41, QLatin1Char('b'))),
        member(1005, QStringLiteral("Łukasz")), // no Latin-1
        member(1006, QStringLiteral("  ")),     // no last name
        member(1007, QStringLiteral("Sidst")),
    };
    // The error is expected: ADD_FAILURE is reached only if the call returns. The checks on the
    // text sit in the handler, and the comparison of the register comes after it.
    try {
        takeOverMembers(dm(), members);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        const QString text = e.message();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Medlemmerne er ikke ajourført; intet er ændret.")))
            << text.toStdString();
        // Each refused member gets a line that begins with its number, so a count of 1 means a
        // single refusal.
        EXPECT_EQ(text.count(QStringLiteral("\r\nAvlernr ")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Avlernr 1006")) && text.contains(QStringLiteral("efternavn")));
        for (const char* fitted : {"Avlernr 1003", "Avlernr 1004", "Avlernr 1005", "Avlernr 1007"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(fitted))) << fitted;
    }
    show.close();
    show.open();
    // Compared after reopening, so even the two members that already fit the register must not
    // have been written.
    EXPECT_EQ(memberDump(dm()), before);
}

// ------------------------------------------------------------------------------------------------ the simulator

// What a failure looks like from the flows: the answer the simulator is told to give, or the wrong password.
struct Fault
{
    const char* name;
    json fault; // without "path"; empty: the wrong password
};

const std::vector<Fault>& faults()
{
    // A null entry stands for the wrong password, since that is spoilt on the client's side and
    // not scripted in the simulator. The last three are answers that do arrive but must not pass
    // for success: a body cut off after its first brace, a status other than ok, and an id of 0.
    static const std::vector<Fault> list = {
        {"wrong password", json()},    {"401", {{"status", 401}}},
        {"500", {{"status", 500}}},    {"400 with a message", {{"message", "Skuen findes allerede"}}},
        {"bad body", {{"body", "{"}}}, {"status not ok", {{"statusValue", "fejl"}}},
        {"id 0", {{"id", 0}}},
    };
    return list;
}

class ExchangeFlows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(sim.load(&error)) << error.toStdString();
        // Forgets what earlier tests created. The tests on updating count on the ids starting
        // afresh.
        sim.reset();
        DialogSeam::enable();
        TdmMain& d = show.open();
        Tools::ShowPlan plan;
        plan.exhibitors = 4;
        plan.animals = 14;
        plan.points = true;
        // A fixed seed gives the same show on each run, so a failure can be repeated. The points
        // are asked for because the upload tests need records that qualify.
        plan.seed = 5;
        Tools::fillShow(d, plan);
        // The tests begin on data read back from the database, not on what the generator left in
        // memory.
        show.close();
        show.open();
        set(QStringLiteral("WebSynlig"), QDate(2026, 10, 1));
        useSimulator();
    }
    void TearDown() override
    {
        show.close();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }
    void useSimulator()
    {
        // These settings are global to the program. Web clients made by the flows or by the tests
        // themselves pick them up, so the call has to come before the first request.
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = sim.value("CA_FILE");
        s.Username = sim.value("USERNAME");
        s.Password = sim.value("PASSWORD");
    }
    TdmMain& dm() { return show.dm(); }
    void set(const QString& field, const QVariant& value)
    {
        // Edits the current show record and posts at once, so the value is in the database and
        // survives the reopening in showDump.
        Data::EditScope row(dm().cdsSkue);
        dm().cdsSkue.field(field).setValue(value);
        row.post();
    }
    void setStep(int step) { dm().UpdateSynchronizeStep(step); }
    // The show record and the step as the database holds them.
    QStringList showDump()
    {
        // Reopens the show, so a dataset reference taken before the call must not be used after
        // it.
        show.close();
        show.open();
        // The step is put in front of the fields of the record, so a single comparison covers
        // both.
        QStringList values{QString::number(dm().GetSynchronizeStep())};
        for (int f = 0; f < dm().cdsSkue.fieldCount(); ++f)
            values << dm().cdsSkue.field(f).asString();
        return values;
    }
    // A fresh simulator, `prepare` run against it, then the fault scripted for the path (or the password
    // spoilt for the wrong-password case).
    void script(const Fault& f, const QString& path, const std::function<void()>& prepare = {})
    {
        sim.reset();
        // Puts the right password back after a wrong-password case, before prepare has to log in.
        useSimulator();
        if (prepare)
            prepare();
        if (f.fault.is_null()) {
            uGlobal::Settings().Password = QStringLiteral("forkert");
            return;
        }
        // A copy, because the list of faults is shared by the tests and each of them adds its own
        // path.
        json fault = f.fault;
        fault["path"] = path.toStdString();
        sim.fault(fault);
    }
    int requestsTo(const std::string& path)
    {
        int n = 0;
        // Counts by path alone, whatever the method, so creating a show and updating it are told
        // apart by the id in the path.
        for (const json& r : sim.requests())
            n += r.at("path") == path ? 1 : 0;
        return n;
    }

    Simulator sim;
    ShowFixture show;
};

// The warning of a failure says what failed, with the result and the reason.
void expectWarning(const QList<DialogSeam::Shown>& shown, const QString& start)
{
    ASSERT_FALSE(shown.isEmpty());
    // The questions are recorded before it, so the warning is the last dialog.
    const DialogSeam::Shown& last = shown.last();
    EXPECT_EQ(last.kind, Dialogs::dkWarning) << last.text.toStdString();
    EXPECT_TRUE(last.text.startsWith(start)) << last.text.toStdString();
    const QStringList lines = last.text.split(QStringLiteral("\r\n"));
    // The first line holds the message with the result and the second the reason. A failed ASSERT
    // leaves only this helper; the test that called it goes on.
    ASSERT_GE(lines.size(), 2) << last.text.toStdString();
    EXPECT_FALSE(lines[1].trimmed().isEmpty()) << "no reason: " << last.text.toStdString();
}

TEST_F(ExchangeFlows, TheShowIsCreatedOnceAndThenUpdated)
{
    // Creating a show moves the step to 4, and that is possible from 3 alone.
    setStep(3);
    for (int i = 0; i < 3; ++i)
        DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Created);
    QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    // Three questions, which use up the three answers, and a closing message that needs none.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Har du synkroniseret gruppe-race-point-variant med online databasen (stambog)?"));
    EXPECT_EQ(shown[1].text,
              QStringLiteral("Har du hentet tilmeldinger til denne skue ? (SYNKRONISER knap i DELTAGER vindue)"));
    EXPECT_EQ(shown[2].text, QStringLiteral("Vil du oprette denne skue på 127.0.0.1 ?"));
    EXPECT_EQ(shown[3].text, QStringLiteral("Skue er oprettet i 127.0.0.1"));

    const json state = sim.control("GET", QStringLiteral("/state"));
    ASSERT_EQ(state.at("shows").size(), 1u);
    const int id = state.at("shows")[0].at("id").get<int>();
    EXPECT_EQ(state.at("shows")[0].at("document").at("ReferenceNoegle"),
              dm().cdsSkue.field(QStringLiteral("Uniquekey")).asString().toStdString());
    show.close();
    show.open();
    // Read after reopening, so the id and the step are known to be in the database.
    EXPECT_EQ(dm().cdsSkue.field(QStringLiteral("StambogID")).asInteger(), id);
    EXPECT_EQ(dm().GetSynchronizeStep(), 4);

    // With the id the show is updated, and the step moves from 5 to 6 only.
    set(QStringLiteral("NavnPaaSkue"), QStringLiteral("Ny titel"));
    setStep(5);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    // Two answers are enough now. A show with an id is not asked about the fetched entries, and
    // the question about creating gives way to the one about updating.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Updated);
    shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].text, QStringLiteral("Vil ajourføre oplysninger fra denne skue (du tidligere har overført) til "
                                            "127.0.0.1 ?"));
    EXPECT_EQ(shown[2].text, QStringLiteral("Skue er ajourført i 127.0.0.1"));
    EXPECT_EQ(dm().GetSynchronizeStep(), 6);
    const json after = sim.control("GET", QStringLiteral("/state"));
    // Still one show in the herd book: the update changed it in place and did not create another.
    ASSERT_EQ(after.at("shows").size(), 1u);
    EXPECT_EQ(after.at("shows")[0].at("document").at("NavnPaaSkue"), "Ny titel");
}

TEST_F(ExchangeFlows, CreatingAtAnotherStepStoresTheIdAndLeavesTheStep)
{
    setStep(2);
    for (int i = 0; i < 3; ++i)
        DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Created);
    EXPECT_FALSE(dm().cdsSkue.field(QStringLiteral("StambogID")).isNull());
    // The step does not hinder the creation itself. It stays at 2 because a move to 4 is allowed
    // from 3 only.
    EXPECT_EQ(dm().GetSynchronizeStep(), 2);
}

TEST_F(ExchangeFlows, MissingFieldsStopBeforeTheQuestionsAboutCreating)
{
    struct Case
    {
        const char* field;
        const char* warning;
    } cases[] = {{"WebSynlig", "Der mangler angivelse af synlig dato."},
                 {"AflevTilKl", "Der mangler afleverings dato eller tidsrum."},
                 {"AflevFraKl", "Der mangler afleverings dato eller tidsrum."},
                 {"AflevDato", "Der mangler afleverings dato eller tidsrum."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Put back at the end of the round, so that each case lacks just its own field.
        const QVariant old = dm().cdsSkue.field(QString::fromLatin1(c.field)).value();
        set(QString::fromLatin1(c.field), QVariant());
        DialogSeam::pushAnswer(Dialogs::mrYes);
        EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Stopped);
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        // The question about synchronising comes before the check of the fields, so one answer is
        // used and the warning follows it.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(shown[1].kind, Dialogs::dkWarning);
        set(QString::fromLatin1(c.field), old);
    }
    // Asked once after the loop: a request sent in any of the rounds would show here.
    EXPECT_EQ(requestsTo("/api/Exhibition"), 0);
}

TEST_F(ExchangeFlows, AFailedCreationChangesNothing)
{
    // Set once for all rounds, because the step lives in the show's database and resetting the
    // simulator does not touch it.
    setStep(3);
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.name);
        script(f, QStringLiteral("/api/Exhibition"));
        const QStringList before = showDump();
        for (int i = 0; i < 3; ++i)
            DialogSeam::pushAnswer(Dialogs::mrYes);
        EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Failed);
        expectWarning(DialogSeam::takeShown(), QStringLiteral("Oprettelse fejlede. Value="));
        // The dump reads the database again, so neither an id nor a new step may have been stored
        // on the way to the failure.
        EXPECT_EQ(showDump(), before);
    }
}

// A creation that failed sends nothing by itself; the user's second try sends the same reference key, by which
// the herd book can know the show again.
TEST_F(ExchangeFlows, ASecondCreationSendsTheSameReferenceKey)
{
    setStep(3);
    // The fault is spent after one request, so the second try reaches a herd book that works.
    sim.fault({{"path", "/api/Exhibition"}, {"status", 500}, {"times", 1}});
    for (int i = 0; i < 3; ++i)
        DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Failed);
    // Exactly one request: the failed creation was not sent again behind the user's back.
    EXPECT_EQ(requestsTo("/api/Exhibition"), 1);
    for (int i = 0; i < 3; ++i)
        DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Created);
    std::vector<json> keys;
    for (const json& r : sim.requests()) {
        if (r.at("path") == "/api/Exhibition")
            keys.push_back(json::parse(r.at("body").get<std::string>()).at("ReferenceNoegle"));
    }
    // One key from the request that failed and one from the request that succeeded.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], keys[1]);
    // The key is the one stored with the show and not made up for each try, which is why the two
    // requests can agree.
    EXPECT_EQ(keys[0], dm().cdsSkue.field(QStringLiteral("Uniquekey")).asString().toStdString());
}

TEST_F(ExchangeFlows, AFailedUpdateChangesNothing)
{
    setStep(5);
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.name);
        int id = 0;
        // The herd book has the show, so that only the fault can make the update fail.
        const auto createShow = [&] {
            // Goes straight to the herd book, without questions and without touching the step or
            // the local record.
            auto c = Web::CreateWebClient();
            id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(dm()));
        };
        script(f, QStringLiteral("/api/Exhibition/101"), createShow);
        // The fault is scripted for 101, the id a fresh simulator gives its first show. Another id
        // would let the update slip past the fault, so the test stops here.
        ASSERT_EQ(id, 101) << Web::LastWebError.toStdString();
        set(QStringLiteral("StambogID"), id);
        // Taken after the id is stored, so the failed update is expected to leave that id in
        // place.
        const QStringList before = showDump();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        DialogSeam::pushAnswer(Dialogs::mrYes);
        EXPECT_EQ(synchronizeShow(dm()), ShowUploadOutcome::Failed);
        expectWarning(DialogSeam::takeShown(), QStringLiteral("Oprettelse fejlede. Value="));
        EXPECT_EQ(showDump(), before);
    }
}

TEST_F(ExchangeFlows, AnIdThatCannotBeStoredIsNamedInTheError)
{
    setStep(3);
    // The show record refuses every post from now on, as a database that cannot take the row would.
    dm().cdsSkue.beforePost = [](Data::Dataset&) { throw Error(QStringLiteral("Databasen afviste rækken.")); };
    for (int i = 0; i < 3; ++i)
        DialogSeam::pushAnswer(Dialogs::mrYes);
    try {
        synchronizeShow(dm());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The show does exist in the herd book although its id could not be stored here. The error
        // therefore has to name the id and give the database's own reason.
        const json state = sim.control("GET", QStringLiteral("/state"));
        ASSERT_EQ(state.at("shows").size(), 1u);
        const std::string id = std::to_string(state.at("shows")[0].at("id").get<int>());
        EXPECT_TRUE(e.message().contains(QStringLiteral("med id ") + QString::fromStdString(id)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Databasen afviste rækken."))) << e.message().toStdString();
    }
    // The step stays at 3, so the failed storing of the id also holds back the move to 4.
    EXPECT_EQ(dm().GetSynchronizeStep(), 3);
}

// The show as the herd book knows it, with its id stored and the step where the points go up.
class PointUpload : public ExchangeFlows
{
protected:
    void SetUp() override
    {
        ExchangeFlows::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so it is asked
        // about here before the simulator is used.
        if (HasFatalFailure())
            return;
        createInHerdBook();
        // A finished upload moves the step to 11, which is possible from 10 alone.
        setStep(10);
    }
    void createInHerdBook()
    {
        auto c = Web::CreateWebClient();
        m_id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(dm()));
        // Ends this function before an id of 0 or less is stored. As it also runs as the prepare
        // step of script, the record gets the id anew after each reset.
        ASSERT_GT(m_id, 0) << Web::LastWebError.toStdString();
        set(QStringLiteral("StambogID"), m_id);
    }
    int m_id = 0;
};

TEST_F(PointUpload, ThePointsGoUpAndTheStepMoves)
{
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(uploadShowPoints(dm()), PointUploadOutcome::Uploaded);
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    // The question and the closing message.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("Overfør point til 127.0.0.1 ?"));
    EXPECT_EQ(shown[1].text, QStringLiteral("127.0.0.1 er ajourført 1\r\n"));
    EXPECT_EQ(dm().GetSynchronizeStep(), 11);
    const json state = sim.control("GET", QStringLiteral("/state"));
    // The document is built again from the same data and passed through text, so that both sides
    // are values of the same JSON type.
    EXPECT_EQ(state.at("shows")[0].at("points"),
              json::parse(Json::toJson(HerdBook::PointDocument(dm())).toStdString()));
}

TEST_F(PointUpload, AFailedUploadLeavesTheStep)
{
    const QString path = QStringLiteral("/api/Exhibition/%1/Point").arg(m_id);
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.name);
        // The herd book has the show (under the same id after each reset), so that only the fault fails.
        script(f, path, [this] { createInHerdBook(); });
        const QStringList before = showDump();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        EXPECT_EQ(uploadShowPoints(dm()), PointUploadOutcome::Failed);
        expectWarning(DialogSeam::takeShown(), QStringLiteral("Pointene blev ikke overført til 127.0.0.1. Værdi="));
        EXPECT_EQ(showDump(), before);
        EXPECT_EQ(dm().GetSynchronizeStep(), 10);
    }
}

TEST_F(PointUpload, NoQualifyingRecordGivesTheWarningAndSendsNothing)
{
    // Every exhibitor without a breeder number.
    Data::Dataset& ex = dm().cdsUdstiller;
    // The scope edits the row the loop stands on, and each row is posted before next moves away
    // from it.
    for (ex.first(); !ex.eof(); ex.next()) {
        Data::EditScope row(ex);
        ex.field(QStringLiteral("Avlernr")).clear();
        row.post();
    }
    const int points = dm().cdsPoint.recordCount();
    // No answer is queued, because the records are scanned before the question is asked.
    EXPECT_EQ(uploadShowPoints(dm()), PointUploadOutcome::Stopped);
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, Dialogs::dkWarning);
    // Without breeder numbers no record qualifies, so the scan runs to the end. Both the total and
    // the count of records without a breeder then equal the number of point records.
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Der findes ingen dyr/point (%1) til overførsel.").arg(points)))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("avlernummer (%1)").arg(points)));
    EXPECT_EQ(requestsTo(QStringLiteral("/api/Exhibition/%1/Point").arg(m_id).toStdString()), 0);
    EXPECT_EQ(dm().GetSynchronizeStep(), 10);
}

TEST_F(ExchangeFlows, MembersAreFetchedAndTakenOver)
{
    Data::Dataset cdsTemp(QStringLiteral("cdsTemp"));
    EXPECT_GT(fetchOnlineMembers(cdsTemp), 0) << Web::LastWebError.toStdString();
    ASSERT_TRUE(cdsTemp.active());
    const json online = sim.control("GET", QStringLiteral("/state")).at("members");
    // The row count is compared with the simulator's own member list, so no member is lost or
    // doubled in the reading.
    EXPECT_EQ(cdsTemp.recordCount(), int(online.size()));
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_TRUE(synchronizeMembers(dm(), cdsTemp));
    EXPECT_TRUE(DialogSeam::takeShown().size() == 1); // the question only: no message after
    show.close();
    show.open();
    Data::Dataset& m = dm().cdsMedlem;
    for (const json& o : online) {
        const int number = o.at("avlernummer").get<int>();
        ASSERT_TRUE(m.locate({QStringLiteral("Avlernr")}, {number})) << number;
        EXPECT_EQ(m.field(QStringLiteral("Efternavn")).asString().toStdString(), o.at("efternavn").get<std::string>());
        const std::string mobile = o.at("mobiltlf").get<std::string>();
        // The same choice as in onlineMember: the mobile number if there is one, otherwise the
        // landline.
        EXPECT_EQ(m.field(QStringLiteral("Telefon")).asString().toStdString(),
                  mobile.empty() ? o.at("fasttlf").get<std::string>() : mobile);
    }
}

TEST_F(ExchangeFlows, AFailedMemberFetchLeavesNothingToTakeOver)
{
    const QMap<int, QStringList> before = memberDump(dm());
    for (const Fault& f : faults()) {
        // contains gives false on the null entry, so the wrong-password case is not skipped.
        if (f.fault.contains("statusValue") || f.fault.contains("id"))
            continue; // an object with members: a fetch reads it as a row
        SCOPED_TRACE(f.name);
        script(f, QStringLiteral("/api/user"));
        Data::Dataset cdsTemp(QStringLiteral("cdsTemp"));
        EXPECT_LE(fetchOnlineMembers(cdsTemp), 0);
        // The dataset stays closed after a failed fetch. synchronizeMembers then returns false
        // without asking anything, as the checks below show.
        EXPECT_FALSE(cdsTemp.active());
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("value="))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("/api/user"))) << shown[0].text.toStdString();
        EXPECT_FALSE(synchronizeMembers(dm(), cdsTemp));
        EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
    }
    // Compared once at the end, as no round may have changed the register.
    EXPECT_EQ(memberDump(dm()), before);
}

} // namespace
