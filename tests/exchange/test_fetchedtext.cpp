// Texts the services send that our databases cannot hold as they are: typographic punctuation, characters outside
// Latin-1 and texts longer than their columns. Every fetch holds them (cut to its layout), and every write into the
// show or the member register makes them fit and lists what it changed, instead of refusing the whole run.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "exchange/EntrySystem.h"
#include "exchange/FetchedText.h"
#include "exchange/HerdBook.h"
#include "exchange/Json.h"
#include "exchange/MemberSync.h"
#include "exchange/ParticipantExchange.h"
#include "exchange/WebClient.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Exchange;
using json = nlohmann::ordered_json;

namespace {

// The messages and the change report are split at this break below, so the tests address their
// lines by index.
const QString kBreak = QStringLiteral("\r\n");
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x90\x87"); // a rabbit, two UTF-16 units

TEST(FetchedText, PlainFormsQuestionMarksAndCutting)
{
    // Size is the column length the text must fit. The cases with 0 expect the whole text back, so
    // 0 means no cutting.
    struct Case
    {
        const char* name;
        QString text;
        int size;
        QString fitted;
    } cases[] = {
        {"typographic quotes, dashes and the ellipsis",
         QString::fromUtf8("\xE2\x80\x98Skovly\xE2\x80\x99 \xE2\x80\x93 \xE2\x80\x9C"
                           "Fyn\xE2\x80\x9D \xE2\x80\x94 ok"
                           "\xE2\x80\xA6"),
         0, QStringLiteral("'Skovly' - \"Fyn\" - ok...")},
        {"the euro sign has no Latin-1 form", QString::fromUtf8("5 \xE2\x82\xAC"), 0, QStringLiteral("5 ?")},
        // One "?" for the rabbit, not one per UTF-16 unit.
        {"a character outside the basic plane", QStringLiteral("Kanin ") + kEmoji, 0, QStringLiteral("Kanin ?")},
        {"Danish letters stay", QStringLiteral("Æble øre å é"), 0, QStringLiteral("Æble øre å é")},
        {"cut to the column", QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
        // The ellipsis becomes three characters before the text is cut.
        {"the plain form counts when cutting", QString::fromUtf8("ab\xE2\x80\xA6"), 4, QStringLiteral("ab..")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(latin1Fitted(c.text, c.size), c.fitted);
    }
}

TEST(FetchedText, TheReportListsTwentyFiveChangesThenCountsTheRest)
{
    // The column holds five characters: "kort" has four and passes unchanged, while "for lang
    // tekst" has to be cut and so counts as a change in each of the 30 rounds.
    Data::FieldDef column = Data::defineField(QStringLiteral("Navn"), Data::FieldType::String, 5);
    FittedTexts fitted;
    EXPECT_EQ(fitted.fit(QStringLiteral("Række 0"), column, QStringLiteral("kort")), QStringLiteral("kort"));
    // A text that already fits leaves no trace: the report is then an empty string, without even
    // its heading, so a caller can test it for emptiness.
    EXPECT_TRUE(fitted.report().isEmpty());
    for (int i = 1; i <= 30; ++i)
        fitted.fit(QStringLiteral("Række %1").arg(i), column, QStringLiteral("for lang tekst"));
    const QStringList lines = fitted.report().split(kBreak);
    // A heading, 25 listed changes and one closing count make 27 lines. Index 0 is the heading, 1
    // to 25 are the changes in the order they were made, and 26 counts the other 30 - 25 = 5. The
    // assert stops the test before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 1 + 25 + 1);
    EXPECT_EQ(lines[1], QStringLiteral("Række 1: Navn"));
    EXPECT_EQ(lines[25], QStringLiteral("Række 25: Navn"));
    EXPECT_EQ(lines[26], QStringLiteral("… og 5 flere"));
}

// ------------------------------------------------------------------------------------------------ the simulator

class FetchedAnswers : public ::testing::Test
{
public:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.load(&error)) << error.toStdString();
        sim.reset();
        DialogSeam::enable();
        show.open();
        // The fetches below are handed no address or login. They get them from these program-wide
        // settings, which is why the reference is written to directly before a test starts.
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.EntrySystemBaseUrl = sim.value("ENTRY_BASE_URL");
        s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = sim.value("CA_FILE");
        s.Username = sim.value("USERNAME");
        s.Password = sim.value("PASSWORD");
    }
    void TearDown() override
    {
        // The show is closed while the dialog seam is still enabled, and texts that a test left
        // behind are taken out before the seam is switched off.
        show.close();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }
    TdmMain& dm() { return show.dm(); }
    // Answers are queued ahead, so this must run before the call that asks. The number has to
    // match the questions that call puts.
    static void yes(int times)
    {
        for (int i = 0; i < times; ++i)
            DialogSeam::pushAnswer(Dialogs::mrYes);
    }
    // Makes the simulator answer a GET on this path with the given body. The path carries no base
    // address, so entry system and herd book answers are set up the same way.
    void answer(const QString& path, const json& body)
    {
        sim.fault({{"path", path.toStdString()}, {"method", "GET"}, {"body", body.dump()}});
    }
    // The JSON library holds its strings as UTF-8, which is what toStdString delivers.
    static std::string utf8(const QString& text) { return text.toStdString(); }
    // The messages name a field by its display label, so the expected lines take it from the same
    // field definition instead of repeating the wording here.
    QString label(Data::Dataset& ds, const char* field)
    {
        return ds.fieldDef(ds.fieldIndex(QString::fromLatin1(field))).displayLabel();
    }

    Simulator sim;
    ShowFixture show;
};

// An over-long text with a typographic apostrophe, a euro sign and a character outside the basic plane, in one
// member of each kind of answer: the fetch keeps the characters and cuts the text to its layout.
TEST_F(FetchedAnswers, EveryKindOfFetchHoldsTheTextCutToItsLayout)
{
    // The literal is split before "Brien" because B is a hex digit and would otherwise be read as
    // part of the \x99 escape. Up to the first x the text has 13 UTF-16 units, with the rabbit as
    // the 11th and 12th, so even the shortest cut, at 50, leaves its surrogate pair whole. With
    // the 300 x it is 313 units long, more than any of the layouts hold.
    const QString odd = QString::fromUtf8("O\xE2\x80\x99"
                                          "Brien \xE2\x82\xAC ") +
                        kEmoji + QLatin1Char(' ') + QString(300, QLatin1Char('x'));
    struct Kind
    {
        const char* name;
        QString path;
        json body;
        // The first dataset passed is the one the loop checks; the second takes whatever else the
        // fetch fills.
        std::function<int(Web::WebClient&, Data::Dataset&, Data::Dataset&)> fetch;
        const char* field;
        // The length expected of the fetched layout, in UTF-16 units as QString counts them.
        int size;
    };
    // Participants and animal groups come from the same call and the same path. The animal groups
    // case swaps its two parameters, so that the groups land in the checked dataset. The entry
    // system fetches log in first, the herd book ones are called directly.
    const Kind kinds[] = {
        {"show list", QStringLiteral("/oversigtJson.php"), json::array({{{"Titel", utf8(odd)}}}),
         [](Web::WebClient& c, Data::Dataset& ds, Data::Dataset&) {
             Web::LoginEntrySystem(c);
             return EntrySystem::GetEntryShowList(c, ds);
         },
         "Titel", 100},
        {"participants", QStringLiteral("/T1/export/deltagere/"),
         json::array({{{"AutoNrFoerer", "1"}, {"Avlernummer", "5"}, {"Navn", utf8(odd)}}}),
         [](Web::WebClient& c, Data::Dataset& ds, Data::Dataset& groups) {
             Web::LoginEntrySystem(c);
             return EntrySystem::GetEntryParticipants(c, QStringLiteral("T1"), ds, groups);
         },
         "Navn", 100},
        {"animal groups", QStringLiteral("/T1/export/deltagere/"),
         json::array(
             {{{"AutoNrFoerer", "1"},
               {"Avlernummer", "5"},
               {"grupper", json::array({{{"AutoNrFoerer", "1"}, {"AutoNrKanin", "1"}, {"Race", utf8(odd)}}})}}}),
         [](Web::WebClient& c, Data::Dataset& groups, Data::Dataset& participants) {
             Web::LoginEntrySystem(c);
             return EntrySystem::GetEntryParticipants(c, QStringLiteral("T1"), participants, groups);
         },
         "Race", 100},
        {"members", QStringLiteral("/api/user"), json::array({{{"id", 1}, {"navn", utf8(odd)}}}),
         [](Web::WebClient& c, Data::Dataset& ds, Data::Dataset&) { return HerdBook::GetMembers(c, ds); }, "navn", 100},
        {"standard", QStringLiteral("/api/group"), json::array({{{"uniquekey", "G1"}, {"gruppe", utf8(odd)}}}),
         [](Web::WebClient& c, Data::Dataset& ds, Data::Dataset&) { return HerdBook::GetGroups(c, ds); }, "gruppe", 50},
        {"announced animals", QStringLiteral("/api/Exhibition/7/EntryForm"),
         json::array({{{"id", 1}, {"bem", utf8(odd)}}}),
         [](Web::WebClient& c, Data::Dataset& ds, Data::Dataset&) { return HerdBook::GetEntryForms(c, 7, ds); }, "bem",
         200},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Two kinds answer on the same path with different bodies, so each round starts from a
        // reset simulator and sets its own answer after that.
        sim.reset();
        answer(k.path, k.body);
        // Neither dataset is given fields here, so the layout being tested is the one the fetch
        // sets up itself.
        Data::Dataset target{QStringLiteral("target")};
        Data::Dataset other{QStringLiteral("other")};
        const auto client = Web::CreateWebClient();
        EXPECT_GT(k.fetch(*client, target, other), 0) << Web::LastWebError.toStdString();
        ASSERT_TRUE(target.active());
        ASSERT_EQ(target.recordCount(), 1);
        const int field = target.fieldIndex(QString::fromLatin1(k.field));
        ASSERT_GE(field, 0);
        const QString held = target.value(0, field).toString();
        // With size 50, for example, the 13 leading units are followed by 37 x. The typographic
        // characters must still be there: replacing them is left to the later write into the
        // database.
        EXPECT_EQ(held, odd.left(k.size));
        EXPECT_TRUE(held.contains(kEmoji));
    }
}

// The participants import stores the exhibitor with its texts made fit and names the changed fields.
TEST_F(FetchedAnswers, ParticipantsAreImportedWithTheChangedFieldsListed)
{
    // A breed of the local standard outside the class Q groups, with a variant.
    const QList<LocalBreed> breeds = localBreeds(dm());
    const auto breed = std::find_if(breeds.begin(), breeds.end(),
                                    [](const LocalBreed& b) { return !b.classQGroup && !b.variants.isEmpty(); });
    // The iterator is dereferenced for the breed name and its first variant below, so a standard
    // without such a breed has to end the test here.
    ASSERT_NE(breed, breeds.end());
    // The name is expected to be split into Fornavn and Efternavn, and the postcode to be
    // separated from the town. "Søren" fits as it is, so Fornavn must not show up among the
    // changed fields. The group repeats AutoNrFoerer 1 of its participant.
    const json participant = {
        {"AutoNrFoerer", "1"},
        {"Avlernummer", "4242"},
        {"Navn", "Søren O\xE2\x80\x99"
                 "Brien"},
        {"Adresse", "Gl. Landevej \xE2\x80\x93 " + std::string(40, 'x')},
        {"PostBy", "5000 Odense \xE2\x82\xAC"},
        {"MobilTlf", "12 34 56 78 " + utf8(kEmoji)},
        {"grupper", json::array({{{"AutoNrFoerer", "1"},
                                  {"AutoNrKanin", "1"},
                                  {"Race", utf8(breed->name)},
                                  {"Klasse", "A"},
                                  {"Variant", utf8(breed->variants.first().first)},
                                  {"Antal", 2}}})},
    };
    answer(QStringLiteral("/T1/export/deltagere/"), json::array({participant}));
    Data::Dataset participants{QStringLiteral("cdsTempDeltagere")};
    Data::Dataset groups{QStringLiteral("cdsTempDyrGruppe")};
    yes(1);
    // The streamed texts are evaluated only when the assertion fails, so on success the dialogs of
    // the fetch are still waiting.
    ASSERT_TRUE(fetchParticipants(QStringLiteral("T1"), QStringLiteral("T1"), participants, groups))
        << DialogSeam::takeTexts().join(kBreak).toStdString();
    // Drops the dialogs of the fetch, so that the count of two below covers the import alone.
    DialogSeam::takeShown();
    yes(1);
    EXPECT_EQ(importParticipants(dm(), QStringLiteral("T1"), participants, groups), ImportOutcome::Imported);
    const QStringList texts = DialogSeam::takeTexts();
    ASSERT_EQ(texts.size(), 2);
    Data::Dataset& ex = dm().cdsUdstiller;
    // The message names the exhibitor with the typographic apostrophe as fetched, although the
    // register gets the plain one.
    const QString who = QString::fromUtf8("Deltager 1 (Søren O\xE2\x80\x99"
                                          "Brien): ");
    const QStringList lines = texts[1].split(kBreak);
    EXPECT_EQ(lines.value(0), QStringLiteral("Tilmeldingerne er indlæst."));
    // Comparing the whole rest of the list also proves that no other field is reported. The
    // address is both converted and cut, yet gives one line.
    EXPECT_EQ(lines.mid(2), (QStringList{who + label(ex, "Efternavn"), who + label(ex, "Adresse"),
                                         who + label(ex, "By"), who + label(ex, "Telefon")}))
        << texts[1].toStdString();

    // Closing and reopening makes the checks below read what was really stored, not what the
    // datasets still held in memory.
    show.close();
    show.open();
    ASSERT_TRUE(dm().cdsUdstiller.locate({QStringLiteral("Avlernr")}, {4242}));
    // Reads from the current record, so a successful locate has to come first.
    const auto stored = [&](const char* f) { return dm().cdsUdstiller.field(QString::fromLatin1(f)).asString(); };
    EXPECT_EQ(stored("Fornavn"), QStringLiteral("Søren"));
    EXPECT_EQ(stored("Efternavn"), QStringLiteral("O'Brien"));
    // "Gl. Landevej - " takes 15 characters, which leaves 25 of the 40 x in the column of 40.
    EXPECT_EQ(stored("Adresse"), (QStringLiteral("Gl. Landevej - ") + QString(40, QLatin1Char('x'))).left(40));
    EXPECT_EQ(stored("By"), QStringLiteral("Odense ?"));
    EXPECT_EQ(stored("Telefon"), QStringLiteral("12 34 56 78 ?"));
    // The group announced Antal 2, which becomes two animal records.
    EXPECT_EQ(dm().cdsDyr.recordCount(), 2);
    EXPECT_EQ(dm().GetSynchronizeStep(), 0); // the step moves from 2 only
}

// The member take-over stores the members with their texts made fit and names the changed fields.
TEST_F(FetchedAnswers, MembersAreTakenOverWithTheChangedFieldsListed)
{
    // Breeder 1002 has nothing to convert or cut. It shows that a member whose texts fit is stored
    // without adding a line to the report.
    answer(QStringLiteral("/api/user"),
           json::array({{{"id", 1},
                         {"avlernummer", 1001},
                         {"navn", "Søren O\xE2\x80\x99"
                                  "Brien"},
                         {"fornavn", "Søren"},
                         {"efternavn", "O\xE2\x80\x99"
                                       "Brien"},
                         {"adresse", "Gl. Landevej \xE2\x80\x93 " + std::string(40, 'x')},
                         {"postBy", "5000 Odense \xE2\x82\xAC"},
                         {"mobiltlf", "12 34 56 78 " + utf8(kEmoji)}},
                        {{"id", 2}, {"avlernummer", 1002}, {"efternavn", "Hansen"}, {"postBy", "5000 Odense C"}}}));
    Data::Dataset temp{QStringLiteral("cdsTemp")};
    ASSERT_GT(fetchOnlineMembers(temp), 0) << DialogSeam::takeTexts().join(kBreak).toStdString();
    yes(1);
    EXPECT_TRUE(synchronizeMembers(dm(), temp));
    // Nothing was taken out after the fetch, so the count of two also shows that a successful
    // fetch puts up no dialog of its own.
    const QStringList texts = DialogSeam::takeTexts();
    ASSERT_EQ(texts.size(), 2);
    Data::Dataset& m = dm().cdsMedlem;
    const QString who = QString::fromUtf8("Avlernr 1001 (Søren O\xE2\x80\x99"
                                          "Brien): ");
    const QStringList lines = texts[1].split(kBreak);
    EXPECT_EQ(lines.value(0), QStringLiteral("Medlemmerne er ajourført."));
    EXPECT_EQ(lines.mid(2), (QStringList{who + label(m, "Efternavn"), who + label(m, "Adresse"), who + label(m, "By"),
                                         who + label(m, "Telefon")}))
        << texts[1].toStdString();

    show.close();
    show.open();
    ASSERT_TRUE(dm().cdsMedlem.locate({QStringLiteral("Avlernr")}, {1001}));
    const auto stored = [&](const char* f) { return dm().cdsMedlem.field(QString::fromLatin1(f)).asString(); };
    EXPECT_EQ(stored("Efternavn"), QStringLiteral("O'Brien"));
    EXPECT_EQ(stored("Adresse"), (QStringLiteral("Gl. Landevej - ") + QString(40, QLatin1Char('x'))).left(40));
    EXPECT_EQ(stored("By"), QStringLiteral("Odense ?"));
    EXPECT_EQ(stored("Telefon"), QStringLiteral("12 34 56 78 ?"));
    // Moves the current record, so the same lambda now reads the second member.
    ASSERT_TRUE(dm().cdsMedlem.locate({QStringLiteral("Avlernr")}, {1002}));
    EXPECT_EQ(stored("Efternavn"), QStringLiteral("Hansen"));
}

// The take-over on the show day: an exhibitor's remark with typographic punctuation, longer than the column and
// with the youth marker still to go in front of it, a right ear too long and a rabbit's name with a character
// outside Latin-1 are stored made fit, and the closing message names them.
TEST_F(FetchedAnswers, AnnouncedAnimalsAreTakenOverWithTheChangedFieldsListed)
{
    Tools::ShowPlan plan;
    plan.exhibitors = 3;
    plan.animals = 9;
    plan.seed = 3;
    Tools::fillShow(dm(), plan);
    show.close();
    show.open();
    // The take-over is expected to move the step on from 7 to 8, which the last check of this test
    // relies on.
    dm().UpdateSynchronizeStep(7);
    {
        Data::EditScope row(dm().cdsSkue);
        // This number goes into the request path, so it must agree with the 7 in the answer's path
        // and in its skueID.
        dm().cdsSkue.field(QStringLiteral("StambogID")).setValue(7);
        row.post();
    }
    // Animal 1 with its exhibitor current; the exhibitor a youth member without breeder number.
    Data::Dataset& list = dm().cdsDyrList;
    // The list row supplies the exhibitor's key. Without this step the edit below would change
    // whichever exhibitor happened to be current.
    ASSERT_TRUE(list.locate({QStringLiteral("Katalognr")}, {1}));
    ASSERT_TRUE(
        dm().cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {list.field(QStringLiteral("UdstillerUQ")).value()}));
    {
        Data::EditScope row(dm().cdsUdstiller);
        // An empty QVariant clears the breeder number. Together with the youth mark this is what
        // brings "UA " in front of the remark.
        dm().cdsUdstiller.field(QStringLiteral("Avlernr")).setValue(QVariant());
        dm().cdsUdstiller.field(QStringLiteral("Ungdomsmedlem")).setValue(QStringLiteral("T"));
        row.post();
    }
    // The race and variant keys are read from this dataset below, so it needs its own move to
    // animal 1.
    ASSERT_TRUE(dm().cdsDyr.locate({QStringLiteral("Katalognr")}, {1}));
    // Translates a local key into the OnlineUQ the service uses, because the answer has to carry
    // online keys. A key without a record gives an empty string.
    const auto online = [&](Data::Dataset& ds, const QString& key) {
        const Data::RecordPtr r = ds.lookup(QStringLiteral("Uniquekey"), key);
        return r ? ds.valueOf(*r, ds.fieldIndex(QStringLiteral("OnlineUQ"))).toString() : QString();
    };
    const QString race = online(dm().cdsRacer, dm().cdsDyr.field(QStringLiteral("RaceUQ")).asString());
    const QString variant = online(dm().cdsVarlist, dm().cdsDyr.field(QStringLiteral("Variant")).asString());
    answer(QStringLiteral("/api/Exhibition/7/EntryForm"),
           json::array({{{"id", 1},
                         {"skueID", 7},
                         {"katalognr", 1},
                         {"raceUQ", utf8(race)},
                         {"varlistUQ", utf8(variant)},
                         {"bem", "\xE2\x80\x98"
                                 "Flot\xE2\x80\x99 \xE2\x80\x93 \xE2\x80\x9Crolig\xE2\x80\x9D "
                                 "\xE2\x80\xA6 " +
                                     std::string(60, 'b')},
                         {"hojreoere", "1234567"},
                         {"kaninNavn", "Trofast " + utf8(kEmoji)}}}));
    Data::Dataset temp{QStringLiteral("cdsTempDyr")};
    yes(1);
    // This call fills temp with the announced animals, and the take-over then works from it, so
    // the two cannot change places.
    ASSERT_EQ(checkOrUploadEntries(dm(), temp), CheckOutcome::AnimalsOnline)
        << DialogSeam::takeTexts().join(kBreak).toStdString();
    DialogSeam::takeShown();
    yes(1);
    ASSERT_EQ(takeOverAnnouncedAnimals(dm(), temp), TakeOverOutcome::TakenOver)
        << DialogSeam::takeTexts().join(kBreak).toStdString();
    const QStringList texts = DialogSeam::takeTexts();
    ASSERT_EQ(texts.size(), 2);
    Data::Dataset& animals = dm().cdsDyr;
    const QString who = QStringLiteral("Katalognr \"1\": ");
    const QStringList lines = texts[1].split(kBreak);
    EXPECT_EQ(lines.value(0), QStringLiteral("Dyr ajourført."));
    // The order is that of the report, not of the answer: the right ear comes before the remark
    // although the answer sends bem first.
    EXPECT_EQ(lines.mid(2), (QStringList{who + label(animals, "Hojreoere"), who + label(animals, "Bem"),
                                         who + label(animals, "KaninNavn")}))
        << texts[1].toStdString();

    show.close();
    show.open();
    ASSERT_TRUE(dm().cdsDyrList.locate({QStringLiteral("Katalognr")}, {1}));
    const auto stored = [&](const char* f) { return dm().cdsDyrList.field(QString::fromLatin1(f)).asString(); };
    // The plain remark cut so that "UA " still fits in front of it within the 50 characters.
    const QString plain = QStringLiteral("'Flot' - \"rolig\" ... ") + QString(60, QLatin1Char('b'));
    // The plain form is 21 characters before the first b, two more than the text sent, because the
    // ellipsis became three dots. The cut at 47 therefore keeps 26 b, and the three characters of
    // "UA " fill the column to exactly 50.
    EXPECT_EQ(stored("Bem"), QStringLiteral("UA ") + plain.left(47));
    // Seven digits were sent and the column holds six, so the last one is dropped.
    EXPECT_EQ(stored("Hojreoere"), QStringLiteral("123456"));
    EXPECT_EQ(stored("KaninNavn"), QStringLiteral("Trofast ?"));
    EXPECT_EQ(dm().GetSynchronizeStep(), 8);
}

} // namespace
