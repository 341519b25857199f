// The data module on copies of the shipped data files: opening, default records, the data rules and saving.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/uGlobal.h"
#include "data/ShowClasses.h"
#include "data/dmMainDb.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using DbTest::Connection;

namespace {

// Both characters of a Windows line end, despite the short name. It splits stored texts and builds
// expected messages, so a lone line feed in either would make the comparison fail.
const QString CR = QStringLiteral("\r\n");

// Gives each test its own copies of the three databases in a temporary folder, so that tests may
// delete rows, change tables and break rules freely. SetUp only lays out the files. Each test
// calls open() itself, which lets it first write a defaults file or alter a database. The helpers
// work on the current rows: an animal goes to the exhibitor the cursor is on.
class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on copies
        // that have no folder.
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        // The program path lies inside the temporary folder, whose "prog" folder was made just
        // above. The settings are reset as well because they are global and would otherwise carry
        // over from the test before.
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        m_standard = DbTest::copyShipped(m_dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        m_member = DbTest::copyShipped(m_dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        m_show = DbTest::copyShipped(m_dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        // Taking the recorded dialogs empties the record, which is shared by the tests of the
        // process. Without this a message from an earlier test could be counted in this one.
        DialogSeam::takeShown();
    }
    void TearDown() override
    {
        // The module goes first, so that dialogs shown while it is taken down are swept away by
        // the next line and the files are released before their folder is removed.
        dm.reset();
        DialogSeam::takeShown();
    }

    // Makes a new module, tells its store where the three databases are and only then opens them.
    // A test that already has a module resets it first: the assignment alone would build the new
    // one while the old one is still alive.
    void open()
    {
        dm = std::make_unique<TdmMain>();
        dm->store.configure(m_standard, m_member, m_show, DbTest::params());
        dm->OpenDatabase();
        // Retries run on a clock that jumps, so that ten seconds pass in no time.
        m_now = 0;
        // The wait function moves the very clock that the first function reads, so a wait of 500
        // ms adds 500 to m_now and returns at once. Tests read m_now afterwards: 0 means that
        // nothing was retried. The third function returns a fixed number, which keeps runs
        // repeatable.
        dm->setRetryEnvironment({[this] { return m_now; }, [this](int ms) { m_now += ms; }, [](int) { return 7; }});
    }
    void reopen()
    {
        dm.reset();
        open();
    }

    // Finds a breed's key by its name, relying on the key being the first column of the row. An
    // unknown name gives an empty string rather than an error, so a test that depends on the breed
    // should check for that.
    QString breed(const QString& name) const
    {
        const RecordPtr r = dm->cdsRacer.lookup(QStringLiteral("Race"), name);
        return r ? r->values.value(0).toString() : QString();
    }
    // Works as breed() does, but on the list of variants. This list key is what an animal stores
    // in its Variant field.
    QString variety(const QString& name) const
    {
        const RecordPtr r = dm->cdsVarlist.lookup(QStringLiteral("Variant"), name);
        return r ? r->values.value(0).toString() : QString();
    }

    // Posts an exhibitor and leaves the cursor on it, so that the next addAnimal() belongs to it.
    // The first name is fixed, and the returned key, which is not set here, comes from the module.
    // Tests keep it to find the exhibitor again after adding others.
    QString addExhibitor(const QString& surname, bool youth = false)
    {
        Dataset& u = dm->cdsUdstiller;
        u.append();
        u.field(QStringLiteral("Efternavn")).setValue(surname);
        u.field(QStringLiteral("Fornavn")).setValue(QStringLiteral("Anne"));
        u.field(QStringLiteral("Ungdomsmedlem")).setBoolean(youth);
        u.post();
        return u.field(QStringLiteral("Uniquekey")).asString();
    }

    // A valid animal of the current exhibitor with the given changes; posts it.
    void addAnimal(const QList<QPair<QString, QVariant>>& values = {})
    {
        Dataset& d = dm->cdsDyr;
        d.append();
        d.field(QStringLiteral("RaceUQ")).setValue(breed(QStringLiteral("Belgisk Kæmpe")));
        d.field(QStringLiteral("Variant")).setValue(variety(QStringLiteral("Vildtgrå")));
        d.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
        d.field(QStringLiteral("Koen")).setValue(QStringLiteral("1,0"));
        // The changes come after the defaults, so they win: {"Klasse", "K"} replaces "A", and an
        // empty QVariant removes a default to test a missing value.
        for (const auto& [name, value] : values)
            d.field(name).setValue(value);
        // When a rule refuses the animal this throws and leaves the dataset in Insert with the
        // typed values. The caller must then cancel or put the animal right before adding another.
        d.post();
    }

    // Sets the date the age check measures against. A test that skips this gets the check against
    // the zero date, as AgeCheckWithoutAShowDate expects.
    void setShowStart(const QDate& date)
    {
        dm->cdsSkue.edit();
        dm->cdsSkue.field(QStringLiteral("FraDato")).setValue(date);
        dm->cdsSkue.post();
    }

    // Declared before the module, so it is destroyed after it: the folder with the database files
    // outlives whatever has them open.
    QTemporaryDir m_dir;
    QString m_standard, m_member, m_show;
    std::unique_ptr<TdmMain> dm;
    // The pretend clock in milliseconds, set back to 0 by open() and moved only by the module's
    // waits.
    qint64 m_now = 0;
};

} // namespace

TEST_F(DataModuleTest, DefaultRecordsAreCreatedOnceFromTheDefaults)
{
    open();
    // Fatal, because the lines below read fields of the current record and need one to be there.
    ASSERT_EQ(dm->cdsForening.recordCount(), 1);
    EXPECT_EQ(dm->cdsForening.field(QStringLiteral("Forening")).asString(), QStringLiteral("Havreholm"));
    EXPECT_EQ(dm->cdsForening.field(QStringLiteral("Hjemmeside")).asString(),
              uGlobal::Settings().AssociationWebAddress);
    EXPECT_EQ(dm->cdsForening.field(QStringLiteral("Logo")).asString(), QStringLiteral("hv-logo.jpg"));
    ASSERT_EQ(dm->cdsSkue.recordCount(), 1);
    EXPECT_EQ(dm->cdsSkue.field(QStringLiteral("Skue")).asString(), QStringLiteral("Ny"));
    EXPECT_EQ(dm->cdsSkue.field(QStringLiteral("Sortering")).asString(), QStringLiteral("A-Z"));
    // Two parts mean exactly one line end in the default front page text.
    EXPECT_EQ(dm->cdsSkue.field(QStringLiteral("Forside2")).asString().split(CR).size(), 2);
    // Null, not false: a class nobody has decided on is different from one that was closed.
    EXPECT_TRUE(dm->cdsSkue.field(QStringLiteral("KlasseS")).isNull());
    EXPECT_TRUE(dm->cdsSkue.field(QStringLiteral("Uniquekey")).asString().endsWith(QStringLiteral("HVXZZZ")));
    // The second opening must find the records made by the first and add none. The count over a
    // separate connection then confirms it in the database itself and not just in the module's
    // rows.
    reopen();
    EXPECT_EQ(dm->cdsForening.recordCount(), 1);
    EXPECT_EQ(dm->cdsSkue.recordCount(), 1);
    Connection c(m_show);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from \"Skue\"")), QStringLiteral("1"));
}

TEST_F(DataModuleTest, ShowDefaultsComeFromTheDefaultsFile)
{
    {
        // The inner block ends the IniFile's life before open() reads the defaults, so the values
        // are there when the records are made.
        IniFile ini(uGlobal::Folders().DefaultsFile);
        ini.writeString(QStringLiteral("Forening"), QStringLiteral("Forening"), QStringLiteral("Fyns Kaninavlere"));
        ini.writeBool(QStringLiteral("Skue"), QStringLiteral("KlasseB"), true);
        ini.writeString(QStringLiteral("Skue"), QStringLiteral("PrioB"), QStringLiteral("3"));
        ini.writeString(QStringLiteral("Skue"), QStringLiteral("MinB"), QStringLiteral("95.00"));
        ini.writeString(QStringLiteral("Skue"), QStringLiteral("MinBUA"), QString());
        // The key in the file is StadepengeA, but the field it fills is Stadepenge. The file uses
        // a decimal point, and "25.50" is read as 2550 cents.
        ini.writeString(QStringLiteral("Skue"), QStringLiteral("StadepengeA"), QStringLiteral("25.50"));
        ini.writeString(QStringLiteral("Katalog"), QStringLiteral("Forside2"), QStringLiteral("a<crlf>b<crlf>c"));
    }
    open();
    Dataset& s = dm->cdsSkue;
    EXPECT_EQ(dm->cdsForening.field(QStringLiteral("Forening")).asString(), QStringLiteral("Fyns Kaninavlere"));
    EXPECT_TRUE(s.field(QStringLiteral("KlasseB")).asBoolean());
    EXPECT_FALSE(s.field(QStringLiteral("KlasseC")).asBoolean());
    EXPECT_EQ(s.field(QStringLiteral("PrioB")).asInteger(), 3);
    EXPECT_DOUBLE_EQ(s.field(QStringLiteral("MinB")).asFloat(), 95.0);
    // The value comes from "95.00" with a point and is shown with a comma and one decimal.
    EXPECT_EQ(s.field(QStringLiteral("MinB")).displayText(), QStringLiteral("95,0"));
    EXPECT_TRUE(s.field(QStringLiteral("MinBUA")).isNull()); // empty stays empty, not 0
    EXPECT_EQ(s.field(QStringLiteral("Stadepenge")).asCents(), 2550);
    // The file keeps one line per value, so line ends are written as <crlf> and turned into real
    // ones on reading.
    EXPECT_EQ(s.field(QStringLiteral("Forside2")).asString(), QStringLiteral("a\r\nb\r\nc"));
}

TEST_F(DataModuleTest, AnimalCheckMessages)
{
    open();
    // The age rows count from this date. Born on 1 October, an animal is one month old on 1
    // November, before the show, and passes. Born on 2 October it reaches one month on 2 November,
    // the first day itself, and is refused.
    setShowStart(QDate(2024, 11, 2));
    addExhibitor(QStringLiteral("Jensen"));
    const QString belgian = breed(QStringLiteral("Belgisk Kæmpe"));
    const QString stampe = breed(QStringLiteral("Stampekanin korthåret"));
    // An empty key would make the rows below fail as "no breed" and hide the real cause, so the
    // test stops here instead.
    ASSERT_FALSE(belgian.isEmpty());
    ASSERT_FALSE(stampe.isEmpty());
    const struct
    {
        const char* why;
        QList<QPair<QString, QVariant>> values;
        QString message; // empty: accepted
        // The value dyrStep must have after the post, accepted or refused. It tells apart what the
        // text cannot, namely which check stopped the animal. The accepted rows all end at 18.
        int step;
    } cases[] = {
        {"no breed", {{"RaceUQ", QVariant()}}, "Du skal vælge en race og en variant", 1},
        {"unknown breed", {{"RaceUQ", "UKENDT"}}, "Du skal vælge en race og en variant", 1},
        {"no variant", {{"Variant", QVariant()}}, "Du skal vælge en race og en variant", 1},
        {"no class", {{"Klasse", QVariant()}}, "Du skal vælge en klasse", 2},
        {"K without other classes", {{"Klasse", "K"}}, "Du skal vælge en anden-klasse", 3},
        {"Q breed outside Q", {{"RaceUQ", stampe}}, "Du skal vælge en RACE der benyttes i klasse Q.", 7},
        {"ordinary breed in Q", {{"Klasse", "Q"}}, "Du skal vælge en RACE der IKKE benyttes i klasse Q.", 8},
        // One month after birth is the show's first day: too young.
        {"too young",
         {{"Foeddato", QDate(2024, 10, 2)}},
         "Fødsels-dato 02-10-2024 er ikke mindst 1 måned før skues-dato 02-11-2024",
         14},
        {"old enough", {{"Foeddato", QDate(2024, 10, 1)}}, "", 18},
        {"K has no age check", {{"Klasse", "K"}, {"Andreklasser", "A"}, {"Foeddato", QDate(2024, 11, 1)}}, "", 18},
        {"Q breed in Q", {{"RaceUQ", stampe}, {"Klasse", "Q"}}, "", 18},
    };
    for (const auto& c : cases) {
        DialogSeam::takeShown();
        try {
            addAnimal(c.values);
            EXPECT_TRUE(c.message.isEmpty()) << c.why << ": accepted";
        } catch (const SilentAbort&) {
            const QStringList texts = DialogSeam::takeTexts();
            // Exactly one message: the first broken rule ends the check, so a second dialog would
            // fail the comparison too.
            EXPECT_EQ(texts, QStringList{c.message}) << c.why;
            EXPECT_EQ(dm->cdsDyr.state(), DatasetState::Insert) << c.why;
            // Drops the refused animal. Otherwise it would still be under edit when the next row
            // appends its own.
            dm->cdsDyr.cancel();
        }
        // Checked outside the try block, so it covers accepted and refused rows alike.
        EXPECT_EQ(dm->dyrStep, c.step) << c.why;
    }
}

// The class is stored trimmed and must be a class of the show, its letter in either case (a lower-case "s" is a
// class of its own to the numbering, so the case is kept). Before any class is opened (participants are fetched
// before the show is set up) any of the fourteen letters is taken.
TEST_F(DataModuleTest, ClassMustBeAClassOfTheShow)
{
    open();
    addExhibitor(QStringLiteral("Jensen"));
    // The letters a refusal names when no class is open. J is missing on purpose, and one of the
    // rows below tries it.
    const QString all = QStringLiteral("(A, B, C, D, E, F, G, H, I, K, L, M, Q, S).");
    const struct
    {
        const char* why;
        bool openAB; // classes A and B open, the rest closed; otherwise none open
        QString typed;
        QString stored;  // empty: refused
        QString message; // the refusal's text
    } cases[] = {
        {"blanks around the letter go", false, " A ", "A", ""},
        {"a lower-case letter is kept as typed", false, "s", "s", ""},
        {"no such class", false, "X", "", "Klassen \"X\" er ikke en af skuets klasser " + all},
        {"two letters", false, "AB", "", "Klassen \"AB\" er ikke en af skuets klasser " + all},
        {"J is no class", false, "J", "", "Klassen \"J\" er ikke en af skuets klasser " + all},
        {"an open class", true, "B", "B", ""},
        {"an open class in lower case", true, "b ", "b", ""},
        {"a closed class", true, "C", "", "Klassen \"C\" er ikke en af skuets klasser (A, B)."},
        {"the sale class closed", true, "S", "", "Klassen \"S\" er ikke en af skuets klasser (A, B)."},
    };
    for (const auto& c : cases) {
        // The classes are set anew for each row, since those of the row before are still stored in
        // the show. With openAB the fields KlasseA and KlasseB become true and the others false.
        // Without it all are false, which the check takes as "not set up yet" and not as
        // "everything closed".
        dm->cdsSkue.edit();
        for (const QString& k : Data::showClassLetters())
            dm->cdsSkue.field(QStringLiteral("Klasse") + k).setBoolean(c.openAB && (k == "A" || k == "B"));
        dm->cdsSkue.post();
        DialogSeam::takeShown();
        try {
            addAnimal({{"Klasse", c.typed}});
            // Read back after the post, so it shows what was stored: " A" has become "A", while
            // "s" is still lower case.
            EXPECT_EQ(dm->cdsDyr.field(QStringLiteral("Klasse")).asString(), c.stored) << c.why;
        } catch (const SilentAbort&) {
            // A refusal is right only for rows that expect nothing to be stored. The reverse, a
            // bad class that is accepted, is caught by the comparison with the empty string above.
            EXPECT_TRUE(c.stored.isEmpty()) << c.why << ": refused";
            EXPECT_EQ(DialogSeam::takeTexts(), QStringList{c.message}) << c.why;
            EXPECT_EQ(dm->cdsDyr.state(), DatasetState::Insert) << c.why;
            dm->cdsDyr.cancel();
        }
    }
}

// Animals stored before the check (or past it) are named in the prize run's log, in catalogue order.
TEST_F(DataModuleTest, AnimalsOutsideTheClassesAreListed)
{
    open();
    addExhibitor(QStringLiteral("Jensen"));
    // Without the handler nothing trims or refuses the class, so " A" and "X" reach the table just
    // as they are typed here.
    dm->cdsDyr.beforePost = nullptr; // as an older version stored them
    addAnimal({{"Klasse", " A"}, {"Katalognr", 7}});
    addAnimal({{"Klasse", "X"}, {"Katalognr", 3}});
    addAnimal({{"Klasse", "A"}, {"Katalognr", 1}});
    addAnimal({{"Klasse", "C"}, {"Katalognr", 2}});
    // The animals were added as 7, 3, 1, 2 and must be listed as 2, 3, 7. Number 1 has a valid
    // class and is left out. " A" would be valid once trimmed, so its message speaks of the blank
    // instead of the class.
    EXPECT_EQ(Data::animalsOutsideTheClasses(dm->cdsDyr, {"A", "B"}),
              (QStringList{"Katalognr 2: Klassen \"C\" er ikke en af skuets klasser (A, B). Dyret får ingen præmie.",
                           "Katalognr 3: Klassen \"X\" er ikke en af skuets klasser (A, B). Dyret får ingen præmie.",
                           "Katalognr 7: Klassen \" A\" indeholder mellemrum. Dyret får ingen præmie."}));
}

TEST_F(DataModuleTest, AgeCheckWithoutAShowDate)
{
    open();
    addExhibitor(QStringLiteral("Jensen"));
    // An empty show date counts as day zero, so a birth date in 2020 lies after it and is refused.
    // The animal stays in Insert until the cancel below.
    EXPECT_THROW(addAnimal({{"Foeddato", QDate(2020, 1, 1)}}), SilentAbort); // against 30-12-1899
    // value(0) gives an empty string when no dialog was shown, so a missing message fails the
    // comparison instead of crashing the test.
    EXPECT_EQ(DialogSeam::takeTexts().value(0),
              QStringLiteral("Fødsels-dato 01-01-2020 er ikke mindst 1 måned før skues-dato 30-12-1899"));
    dm->cdsDyr.cancel();
    addAnimal(); // without a birth date nothing is checked
}

TEST_F(DataModuleTest, LeftEarMarksRunInCatalogueOrder)
{
    open();
    const QString jensen = addExhibitor(QStringLiteral("Jensen"));
    // The marks differ in case from here on ("ab12", "AB12", "Ab12") because the check ignores
    // case. A clash needs the same mark, the same exhibitor and the same class together.
    addAnimal({{"Venstreoere", "ab12"}, {"Katalognr", 5}});
    addAnimal({{"Venstreoere", "AB12"}, {"Klasse", "B"}, {"Katalognr", 6}}); // another class may share it
    addExhibitor(QStringLiteral("Hansen"));
    addAnimal({{"Venstreoere", "Ab12"}, {"Katalognr", 7}}); // another exhibitor may share it
    // Adding Hansen moved the cursor, and a new animal belongs to the current exhibitor. Without
    // going back, the next animal would be Hansen's and the test would try another case.
    ASSERT_TRUE(dm->cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {jensen}));
    DialogSeam::takeShown();
    // Jensen again, class A by default and the mark of animal 5 apart from its case, so all three
    // parts agree. The message quotes the mark as it is typed now.
    EXPECT_THROW(addAnimal({{"Venstreoere", "AB12"}}), SilentAbort);
    EXPECT_EQ(DialogSeam::takeTexts(), QStringList{"Et dyr mærket med \"AB12\" i venstre øre findes allerede!"});
    dm->cdsDyr.cancel();
}

// The mark check walks the unbroken run of equal marks in catalogue order from the first of them: a clash
// further down the run is found, one behind an animal with another mark is not reached.
TEST_F(DataModuleTest, LeftEarMarksOnlyTheUnbrokenRunIsChecked)
{
    struct Case
    {
        const char* why;
        const char* mark;
        bool sameMarkBetween; // the animal numbered between the other exhibitor's and ours
        // The three animals take this number and the next two: 5, 6, 7 in the first case and 15,
        // 16, 17 in the second.
        int firstNumber;
        bool refused;
    };
    open();
    // Both cases run in the same open show. Each has its own mark and numbers, so that animals
    // left by the first case cannot decide the second.
    for (const Case c : {Case{"our animal later in the same run", "AB12", true, 5, true},
                         Case{"our animal after one with another mark", "CD34", false, 15, false}}) {
        SCOPED_TRACE(c.why);
        const QString mark = QString::fromLatin1(c.mark);
        addExhibitor(QStringLiteral("Hansen"));
        addAnimal({{"Venstreoere", mark.toLower()}, {"Katalognr", c.firstNumber}});
        // Another class may share the mark, so this one is taken whatever it holds.
        addAnimal({{"Venstreoere", c.sameMarkBetween ? mark : QStringLiteral("XY99")},
                   {"Klasse", "B"},
                   {"Katalognr", c.firstNumber + 1}});
        const QString jensen = addExhibitor(QStringLiteral("Jensen"));
        addAnimal({{"Venstreoere", mark}, {"Katalognr", c.firstNumber + 2}});
        // Uses the key from this round, since the second round adds another exhibitor with the
        // same name.
        ASSERT_TRUE(dm->cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {jensen}));
        DialogSeam::takeShown();
        if (c.refused) {
            // Animals 5, 6 and 7 carry the mark without a break. The walk starts at Hansen's 5,
            // passes 6 and reaches Jensen's own 7, which clashes.
            EXPECT_THROW(addAnimal({{"Venstreoere", mark}}), SilentAbort);
            EXPECT_EQ(DialogSeam::takeTexts(),
                      QStringList{QStringLiteral("Et dyr mærket med \"%1\" i venstre øre findes allerede!").arg(mark)});
            dm->cdsDyr.cancel();
        } else {
            // The run starts at Hansen's 15 and ends at 16, which is marked XY99. Jensen's 17 has
            // the mark but lies beyond the break, so the new animal is taken.
            EXPECT_NO_THROW(addAnimal({{"Venstreoere", mark}}));
        }
    }
}

TEST_F(DataModuleTest, RemarkMarkersAreAddedOnce)
{
    open();
    addExhibitor(QStringLiteral("Ung"), true);
    // For a youth member the marker is there as soon as the animal is begun, before anything is
    // posted.
    dm->cdsDyr.append();
    EXPECT_EQ(dm->cdsDyr.field(QStringLiteral("Bem")).asString(), QStringLiteral("UA"));
    dm->cdsDyr.cancel();
    // Setting the remark overwrites the marker from append, so the post has to put it back in
    // front: "flot" becomes "UA flot".
    addAnimal({{"Bem", "flot"}});
    EXPECT_EQ(dm->cdsDyr.field(QStringLiteral("Bem")).asString(), QStringLiteral("UA flot"));
    // A post without any change. The marker must be recognised as present, or each save would add
    // one more "UA".
    dm->cdsDyr.edit();
    dm->cdsDyr.post();
    EXPECT_EQ(dm->cdsDyr.field(QStringLiteral("Bem")).asString(), QStringLiteral("UA flot"));

    addExhibitor(QStringLiteral("Voksen"));
    // An adult gets no "UA", and the "ua" typed by the user stays as it is. The field Opkoebt
    // alone brings the "OD" in front.
    addAnimal({{"Bem", "ua solgt"}, {"Opkoebt", "T"}});
    EXPECT_EQ(dm->cdsDyr.field(QStringLiteral("Bem")).asString(), QStringLiteral("OD ua solgt"));
}

TEST_F(DataModuleTest, RegistrationNumberIsProposedForEditedAnimalsOnly)
{
    open();
    addExhibitor(QStringLiteral("Jensen"));
    // The last part of the registration number equals the left ear mark. That link is what the
    // edit below breaks.
    addAnimal({{"Regnr", "123-45-678"}, {"Venstreoere", "678"}});
    dm->cdsDyr.edit();
    dm->cdsDyr.field(QStringLiteral("Venstreoere")).setValue(QStringLiteral("999"));
    DialogSeam::takeShown();
    // Answers are queued before the post, because the question is asked and answered inside it.
    // The yes replaces the last part only: "123-45-678" becomes "123-45-999".
    DialogSeam::pushAnswer(Dialogs::mrYes);
    dm->cdsDyr.post();
    EXPECT_EQ(DialogSeam::takeTexts(), QStringList{"Skift on-line regnr. fra \"123-45-678\" til \"123-45-999\"?"});
    EXPECT_EQ(dm->cdsDyr.field(QStringLiteral("Regnr")).asString(), QStringLiteral("123-45-999"));

    // A new animal is not offered the number of the animal edited last.
    addAnimal({{"Venstreoere", "111"}});
    EXPECT_TRUE(DialogSeam::takeTexts().isEmpty());
    EXPECT_TRUE(dm->cdsDyr.field(QStringLiteral("Regnr")).isNull());
}

TEST_F(DataModuleTest, SchemeTotalAboveHundredIsRefused)
{
    open();
    Dataset& p = dm->cdsRacePoint;
    ASSERT_FALSE(p.isEmpty());
    p.edit();
    // Together 60 + 20 + 21 = 101, one more than allowed. The other counted fields are cleared
    // below so that the shipped values do not add to the sum.
    p.field(QStringLiteral("Vaegt")).setValue(60);
    p.field(QStringLiteral("Racepraeg")).setValue(20);
    p.field(QStringLiteral("Kondition")).setValue(21);
    for (const char* other : {"Kropsform", "Pelstaet", "Pelskval", "Uldlngd", "Filttendens", "Farve", "Grundfarve",
                              "Farvetegning", "Farvesloer", "Schattegning", "Schatdaek", "Mellembund", "Tegnfarve",
                              "Hovedtegnfarve", "Hovedbrysttf", "Kroptegnfarve", "Tegning", "Oerelngd", "Oerebredde"})
        p.field(QString::fromLatin1(other)).clear();
    // If it were counted, the message would say 151,0 instead of 101,0.
    p.field(QStringLiteral("Manke")).setValue(50); // not counted
    DialogSeam::takeShown();
    EXPECT_THROW(p.post(), SilentAbort);
    const auto shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Total point er mere end 100!\r\nIalt 101,0"));
    EXPECT_EQ(shown[0].kind, int(Dialogs::dkError));
    // The refused post left the record in edit, so one value can be put right and posted again. 60
    // + 20 + 20 = 100 shows that the limit itself is allowed.
    p.field(QStringLiteral("Kondition")).setValue(20);
    p.post();
}

TEST_F(DataModuleTest, DeletingAnExhibitorStopsAtTheFirstNo)
{
    open();
    const QString key = addExhibitor(QStringLiteral("Jensen"));
    for (int i = 1; i <= 3; ++i)
        addAnimal({{"Venstreoere", QStringLiteral("M%1").arg(i)}});
    ASSERT_EQ(dm->cdsDyr.recordCount(), 3);
    DialogSeam::takeShown();
    // The answers are used in order: yes to the exhibitor, yes to the first animal, no to the
    // second. The third animal is never asked about.
    for (const int answer : {Dialogs::mrYes, Dialogs::mrYes, Dialogs::mrNo})
        DialogSeam::pushAnswer(answer);
    // The no stops the deletion but undoes nothing. The first animal is already gone from the
    // database, which is why two of three remain below, and the exhibitor is kept because it goes
    // only after its animals.
    EXPECT_THROW(dm->cdsUdstiller.deleteRecord(), SilentAbort);
    EXPECT_EQ(DialogSeam::takeTexts(),
              (QStringList{"Ønsker du at slette denne Udstiller m. dyr ?", "Ønsker du at slette dette dyr ?",
                           "Ønsker du at slette dette dyr ?"}));
    Connection c(m_show);
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from \"Udstiller\" where \"Uniquekey\" = ?"), {key}),
              QStringLiteral("1"));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from \"Dyr\" where \"UdstillerUQ\" = ?"), {key}),
              QStringLiteral("2"));
}

TEST_F(DataModuleTest, NewAnimalsCountTheExhibitorsAnimals)
{
    open();
    addExhibitor(QStringLiteral("Andersen"));
    addAnimal();
    addExhibitor(QStringLiteral("Bertelsen"));
    addAnimal();
    addAnimal();
    // The new animal is numbered within its exhibitor: Bertelsen's second gets 2 although it is
    // the third in the show.
    EXPECT_EQ(dm->cdsDyr.field(QStringLiteral("Sortering")).asInteger(), 2);
    dm->cdsDyrList.append();
    // Through the list the numbering covers all exhibitors: three animals are stored, so the next
    // one gets 4.
    EXPECT_EQ(dm->cdsDyrList.field(QStringLiteral("Sortering")).asInteger(), 4); // the whole list counts
    dm->cdsDyrList.cancel();
}

TEST_F(DataModuleTest, PostsAreWrittenThroughAtOnce)
{
    open();
    const QString key = addExhibitor(QStringLiteral("Ærø-Østergård"));
    // Nothing waits in the change log after a post, since it was written at once. The query over a
    // second connection sees the row, so it was committed too, with its Danish letters intact.
    EXPECT_FALSE(dm->cdsUdstiller.store()->hasChanges());
    Connection c(m_show);
    EXPECT_EQ(c.scalar(QStringLiteral("select \"Efternavn\" from \"Udstiller\" where \"Uniquekey\" = ?"), {key}),
              QStringLiteral("Ærø-Østergård"));

    // Only the changed columns are written: another user's change to another column stays.
    Fb::Statement::exec(*c.tr, QStringLiteral("update \"Udstiller\" set \"By\" = 'Odense' where \"Uniquekey\" = ?"),
                        {key});
    // Committed before the module writes the same row, so that the two do not meet in an open
    // transaction.
    c.tr->commit();
    dm->cdsUdstiller.edit();
    dm->cdsUdstiller.field(QStringLiteral("Telefon")).setValue(QStringLiteral("12345678"));
    dm->cdsUdstiller.post();
    // Both changes must be there. If the post wrote the whole row, the module's older value of By
    // would replace 'Odense'.
    EXPECT_EQ(c.scalar(QStringLiteral("select \"By\" || '/' || \"Telefon\" from \"Udstiller\" where \"Uniquekey\" = ?"),
                       {key}),
              QStringLiteral("Odense/12345678"));
}

TEST_F(DataModuleTest, ARowDeletedByAnotherUserCannotBeSaved)
{
    open();
    const QString key = addExhibitor(QStringLiteral("Jensen"));
    {
        // The block closes this connection after the commit, so the row is truly gone and no lock
        // is left when the module tries to write.
        Connection c(m_show);
        Fb::Statement::exec(*c.tr, QStringLiteral("delete from \"Udstiller\" where \"Uniquekey\" = ?"), {key});
        c.tr->commit();
    }
    dm->cdsUdstiller.edit();
    dm->cdsUdstiller.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Jensen-Bo"));
    try {
        dm->cdsUdstiller.post();
        FAIL() << "the write should fail";
    } catch (const Error& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Kunne ikke gemme data.\r\nDer opstod 1 fejl under skrivning til databasen for dataset "
                           "cdsUdstiller\r\nEn anden bruger har rettet disse data. Dine ændringer vil derfor ikke "
                           "blive gemt.\r\nKontroller venligst de opdaterede data og lav evt. ændringer igen."));
    }
    // The time comes from the pretend clock, so the test itself does not wait.
    EXPECT_GE(m_now, 10000); // retried for the whole window
    // Here the change is given up and the row shows the stored name again. An insert that the
    // database refuses is kept instead, as AnInsertTheDatabaseRefusesKeepsTheChangeAndSaysWhy
    // checks.
    EXPECT_FALSE(dm->cdsUdstiller.store()->hasChanges());
    EXPECT_EQ(dm->cdsUdstiller.field(QStringLiteral("Efternavn")).asString(), QStringLiteral("Jensen"));
}

TEST_F(DataModuleTest, WritingWorksAfterClosingAndReopening)
{
    open();
    const QString first = addExhibitor(QStringLiteral("Før"));
    // Closes and opens the same module, unlike reopen(), which makes a new one. The paths given to
    // the store and the writing of changes must therefore survive the close.
    dm->CloseDatabase();
    dm->OpenDatabase(); // as the print and prize windows do
    ASSERT_TRUE(dm->cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {first}));
    // One change to a row that was read again and one new row, because updates and inserts both
    // have to work after the reopening.
    dm->cdsUdstiller.edit();
    dm->cdsUdstiller.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Efter"));
    dm->cdsUdstiller.post();
    addExhibitor(QStringLiteral("Ny"));
    Connection c(m_show);
    EXPECT_EQ(c.column(QStringLiteral("select \"Efternavn\" from \"Udstiller\" order by 1")),
              (QStringList{"Efter", "Ny"}));
}

TEST_F(DataModuleTest, WithoutWriteThroughClosingWritesTheLog)
{
    open();
    // With this off a post only records the change in the dataset's log. The row is visible in the
    // program, but another connection still counts 0 rows until CloseDatabase() writes the log.
    dm->GeneralAfterPostActive = false;
    const QString key = addExhibitor(QStringLiteral("Senere"));
    EXPECT_TRUE(dm->cdsUdstiller.store()->hasChanges());
    {
        Connection c(m_show);
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from \"Udstiller\"")), QStringLiteral("0"));
    }
    dm->CloseDatabase();
    // A new connection after the close, so that the query starts after the log has been written.
    Connection c(m_show);
    EXPECT_EQ(c.scalar(QStringLiteral("select \"Efternavn\" from \"Udstiller\" where \"Uniquekey\" = ?"), {key}),
              QStringLiteral("Senere"));
}

// Closing with write-through off (as after the print and prize windows): the first dataset holds an edit the
// rules refuse, the exhibitors a change of a row another user has deleted, and later datasets of all three
// databases plain changes. Those are written all the same, and the show stays open with the rest.
TEST_F(DataModuleTest, ClosingWritesEveryDatasetItCanAndKeepsTheShowOpenWithTheRest)
{
    open();
    // Added while posts are still written through, so the row exists in the database and the other
    // connection can really delete it.
    const QString gone = addExhibitor(QStringLiteral("Jensen"));
    {
        Connection c(m_show);
        Fb::Statement::exec(*c.tr, QStringLiteral("delete from \"Udstiller\" where \"Uniquekey\" = ?"), {gone});
        c.tr->commit();
    }
    // From here on posts stay in the logs, and it is the close that has to write them.
    dm->GeneralAfterPostActive = false;
    Dataset& exhibitors = dm->cdsUdstiller;
    exhibitors.edit();
    exhibitors.field(QStringLiteral("Telefon")).setValue(QStringLiteral("12345678"));
    exhibitors.post();
    dm->cdsDommere.append();
    dm->cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Hansen"));
    dm->cdsDommere.post();
    dm->cdsMedlem.append();
    dm->cdsMedlem.field(QStringLiteral("Avlernr")).setValue(4711);
    dm->cdsMedlem.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Madsen"));
    dm->cdsMedlem.post();
    Dataset& animals = dm->cdsDyr;
    // Left in Insert without a post. The close has to post it first, and that is where the missing
    // class is refused.
    animals.append(); // no class: the animal check refuses it
    animals.field(QStringLiteral("RaceUQ")).setValue(breed(QStringLiteral("Belgisk Kæmpe")));
    animals.field(QStringLiteral("Variant")).setValue(variety(QStringLiteral("Vildtgrå")));
    animals.field(QStringLiteral("Venstreoere")).setValue(QStringLiteral("V17"));
    DialogSeam::takeShown();

    try {
        dm->CloseDatabase();
        FAIL() << "closing should report what it could not write";
    } catch (const Error& e) {
        // One heading and then a line for each dataset that could not be written. The failure in
        // cdsDyr did not stop the run, or the line for cdsUdstiller would be missing. Comparing as
        // std::string keeps the text readable when the test fails.
        EXPECT_EQ(e.message().toStdString(),
                  (QStringLiteral("Ikke alle ændringer kunne gemmes, så skuet er stadig åbent:") + CR +
                   QStringLiteral("cdsDyr: Posten, der er under redigering, blev afvist.") + CR +
                   QStringLiteral("cdsUdstiller: Posten findes ikke længere i databasen (rettet "
                                  "eller slettet af en anden bruger)."))
                      .toStdString());
    }
    EXPECT_EQ(DialogSeam::takeTexts(), QStringList{"Du skal vælge en klasse"}); // the rule's own message
    // The later datasets were written, in the show, the standard and the member databases alike.
    EXPECT_EQ(Connection(m_show).scalar(QStringLiteral("select \"Navn\" from \"Dommere\"")), QStringLiteral("Hansen"));
    EXPECT_EQ(
        Connection(m_member).scalar(QStringLiteral("select \"Efternavn\" from \"Medlem\" where \"Avlernr\" = 4711")),
        QStringLiteral("Madsen"));
    EXPECT_FALSE(dm->cdsDommere.store()->hasChanges());
    EXPECT_FALSE(dm->cdsMedlem.store()->hasChanges());

    // Nothing was closed and nothing of the rest is lost: the refused animal is still being typed, the
    // exhibitor's change still waits in the log.
    EXPECT_TRUE(dm->isOpen());
    // Datasets beyond the two that failed must still be open as well. Closing some before the
    // failure was known would leave the windows without data.
    for (Dataset* ds : {&dm->cdsDyrList, &dm->cdsUdstilSrch, &dm->cdsPointSrch, &dm->cdsSkue, &dm->cdsVarSrch,
                        &dm->cdsRaceSrch, &dm->cdsMedlem})
        EXPECT_TRUE(ds->active()) << ds->objectName().toStdString();
    EXPECT_EQ(animals.state(), DatasetState::Insert);
    EXPECT_EQ(animals.field(QStringLiteral("Venstreoere")).asString(), QStringLiteral("V17"));
    EXPECT_TRUE(dm->holdsUnwrittenWork(dm->cdsDyrList)); // the clone shares the edited rows
    ASSERT_TRUE(exhibitors.store()->hasChanges());
    EXPECT_EQ(exhibitors.field(QStringLiteral("Telefon")).asString(), QStringLiteral("12345678"));

    // The animal put right is written by the next close, which still names the exhibitor.
    animals.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
    // Still in Insert from the first try, the animal now passes the check and is written. The
    // close throws all the same, because the exhibitor's row no longer exists to be updated.
    EXPECT_THROW(dm->CloseDatabase(), Error);
    EXPECT_EQ(Connection(m_show).scalar(QStringLiteral("select \"Venstreoere\" from \"Dyr\"")), QStringLiteral("V17"));
    EXPECT_TRUE(dm->isOpen());

    // Giving up what is left closes everything; the exhibitor stays as the other user left it.
    dm->discardAndClose();
    EXPECT_FALSE(dm->isOpen());
    EXPECT_FALSE(exhibitors.active());
    EXPECT_FALSE(exhibitors.store()->hasChanges());
    EXPECT_EQ(Connection(m_show).scalar(QStringLiteral("select count(*) from \"Udstiller\"")), QStringLiteral("0"));
}

// Writing and reading again in place of closing and opening: the pending work is written, another user's
// changes are read, every cursor is on its first row; a write that fails reads nothing and keeps the work.
TEST_F(DataModuleTest, WriteAndRereadWritesEverythingThenReadsWhatOthersChanged)
{
    open();
    // Bertelsen is added first, but Andersen comes first in the sort order. This lets the check at
    // the end tell "first row" from "row last worked on".
    const QString mine = addExhibitor(QStringLiteral("Bertelsen"));
    addExhibitor(QStringLiteral("Andersen"));
    dm->GeneralAfterPostActive = false;
    Dataset& exhibitors = dm->cdsUdstiller;
    // Adding Andersen left the cursor there, and the change has to go to Bertelsen.
    ASSERT_TRUE(exhibitors.locate({QStringLiteral("Uniquekey")}, {mine}));
    exhibitors.edit();
    exhibitors.field(QStringLiteral("Telefon")).setValue(QStringLiteral("11223344"));
    exhibitors.post();
    dm->cdsDommere.append();
    dm->cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Hansen")); // left in edit
    {
        Connection c(m_show);
        // Changes a row the module has in memory but has not touched itself, so the new name can
        // only get there by reading again.
        Fb::Statement::exec(*c.tr, QStringLiteral("update \"Udstiller\" set \"Fornavn\" = 'Ida' "
                                                  "where \"Efternavn\" = 'Andersen'"));
        c.tr->commit();
    }

    dm->WriteAndReread();
    EXPECT_TRUE(dm->isOpen());
    EXPECT_FALSE(exhibitors.store()->hasChanges());
    // The judge was never posted by the test. Browse shows that WriteAndReread() posted the open
    // edit before it wrote.
    EXPECT_EQ(dm->cdsDommere.state(), DatasetState::Browse);
    Connection c(m_show);
    EXPECT_EQ(c.scalar(QStringLiteral("select \"Telefon\" from \"Udstiller\" where \"Uniquekey\" = ?"), {mine}),
              QStringLiteral("11223344"));
    EXPECT_EQ(c.scalar(QStringLiteral("select \"Navn\" from \"Dommere\"")), QStringLiteral("Hansen"));
    // Rows are numbered from 0. The cursor has left Bertelsen for the first row, and "Ida" in
    // place of "Anne" shows that the row was read anew.
    EXPECT_EQ(exhibitors.recNo(), 0);
    EXPECT_EQ(exhibitors.field(QStringLiteral("Efternavn")).asString(), QStringLiteral("Andersen"));
    EXPECT_EQ(exhibitors.field(QStringLiteral("Fornavn")).asString(), QStringLiteral("Ida"));

    // A row another user deleted cannot be written: the error names it and the change stays in the log.
    {
        Fb::Statement::exec(*c.tr, QStringLiteral("delete from \"Udstiller\" where \"Uniquekey\" = ?"), {mine});
        c.tr->commit();
    }
    // The row is gone from the database but still in memory, as nothing has been read since. That
    // is why it can be found and edited here.
    ASSERT_TRUE(exhibitors.locate({QStringLiteral("Uniquekey")}, {mine}));
    exhibitors.edit();
    exhibitors.field(QStringLiteral("Telefon")).setValue(QStringLiteral("99"));
    exhibitors.post();
    // Reading after the failed write would have thrown the change away, so the log and the typed
    // "99" must both still be there.
    EXPECT_THROW(dm->WriteAndReread(), Error);
    EXPECT_TRUE(exhibitors.store()->hasChanges());
    EXPECT_EQ(exhibitors.field(QStringLiteral("Telefon")).asString(), QStringLiteral("99"));
}

TEST_F(DataModuleTest, AFailedCommitKeepsTheChange)
{
    {
        // A commit trigger that refuses any transaction leaving a judge named FAIL behind.
        open();
        // The module lets go of the show before its database gets an exception and a trigger. The
        // exception is committed on its own first, since the trigger refers to it.
        dm.reset();
        Connection c(m_show);
        Fb::Statement::exec(*c.tr, QStringLiteral("create exception E_COMMIT 'Commit afvist'"));
        c.tr->commit();
        // It fires at the commit and not at the insert. The row is thus written without complaint
        // and the failure comes at the very last step, after which the module must not believe
        // that the change was saved.
        Fb::Statement::exec(*c.tr, QStringLiteral("create trigger T_COMMIT on transaction commit as begin "
                                                  "if (exists(select 1 from \"Dommere\" where \"Navn\" = 'FAIL')) then "
                                                  "exception E_COMMIT; end"));
        c.tr->commit();
    }
    open();
    Dataset& j = dm->cdsDommere;
    j.append();
    j.field(QStringLiteral("Navn")).setValue(QStringLiteral("FAIL"));
    try {
        j.post();
        FAIL() << "the commit should fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ApplyUpdates Exception: "))) << e.message().toStdString();
    }
    EXPECT_TRUE(j.store()->hasChanges());
    EXPECT_EQ(j.field(QStringLiteral("Navn")).asString(), QStringLiteral("FAIL"));
    // Edits a row whose insert still waits in the log. The new name must become part of that
    // insert: an update alone would find no row in the database to change.
    j.edit();
    j.field(QStringLiteral("Navn")).setValue(QStringLiteral("Hansen"));
    j.post(); // the kept insert goes through with its new value
    EXPECT_FALSE(j.store()->hasChanges());
    Connection c(m_show);
    EXPECT_EQ(c.scalar(QStringLiteral("select \"Navn\" from \"Dommere\"")), QStringLiteral("Hansen"));
}

// A new judge the database refuses for a reason no retry can change: the message says what the database said,
// at once and not as another user's doing, and the judge stays in the log and on the screen until put right.
TEST_F(DataModuleTest, AnInsertTheDatabaseRefusesKeepsTheChangeAndSaysWhy)
{
    struct Case
    {
        const char* name;
        QStringList ddl; // run before the module opens
        QString refused; // the judge's name as typed
        QString reason;  // a part of the database's message
        QString fixed;   // a name the database takes; empty: the row cannot be put right in the program
    };
    // The rows share one show, so what an earlier row adds still holds for the later ones. The row
    // with the required column has to come last, because after it no new judge from the program
    // can be stored.
    const Case cases[] = {
        {"a check constraint",
         {QStringLiteral("alter table \"Dommere\" add constraint NAVN_OK check (\"Navn\" <> 'Nej')")},
         QStringLiteral("Nej"),
         QStringLiteral("NAVN_OK"),
         QStringLiteral("Hansen")},
        // Another unique column than the key: the row keeps its key, since a new one would not help.
        {"a unique name",
         {QStringLiteral("create unique index DOMMER_NAVN on \"Dommere\" (\"Navn\")"),
          QStringLiteral("insert into \"Dommere\" (\"Uniquekey\", \"Navn\") values ('00000000000000HVXZZZ', 'Berg')")},
         QStringLiteral("Berg"),
         QStringLiteral("DOMMER_NAVN"),
         QStringLiteral("Berg 2")},
        {"a column the program leaves empty",
         {QStringLiteral("delete from \"Dommere\""),
          QStringLiteral("alter table \"Dommere\" add \"Kreds\" varchar(10) not null")},
         QStringLiteral("Jensen"),
         QStringLiteral("Kreds"),
         QString()},
    };
    open(); // brings the show to the current version before it is altered
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the module before the tables are altered. open() makes a new one afterwards,
        // which reads the changed tables and sets the clock back to 0.
        dm.reset();
        {
            Connection db(m_show);
            for (const QString& sql : c.ddl) {
                Fb::Statement::exec(*db.tr, sql);
                db.tr->commit();
            }
        }
        open();
        Dataset& j = dm->cdsDommere;
        j.append();
        j.field(QStringLiteral("Navn")).setValue(c.refused);
        try {
            j.post();
            ADD_FAILURE() << "the database should refuse the judge";
        } catch (const Error& e) {
            const QString head =
                QStringLiteral("Kunne ikke gemme data.") + CR +
                QStringLiteral("Der opstod 1 fejl under skrivning til databasen for dataset cdsDommere") + CR;
            // Three things are checked: the usual heading, the database's own reason, and that
            // another user is not blamed. The whole text is not compared because part of it is the
            // database's wording.
            EXPECT_TRUE(e.message().startsWith(head)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("En anden bruger"))) << e.message().toStdString();
        }
        EXPECT_EQ(m_now, 0); // no retries: waiting would not change the answer
        ASSERT_TRUE(j.store()->hasChanges());
        // Still an insert. Turned into an update, it would find no row when the judge is put
        // right.
        EXPECT_EQ(j.store()->changes().front().kind, Change::Kind::Inserted);
        EXPECT_EQ(j.field(QStringLiteral("Navn")).asString(), c.refused);
        // Read before the correction and used for the query after it, so the test also shows that
        // the judge was stored under its first key.
        const QString key = j.field(QStringLiteral("Uniquekey")).asString();
        // Nothing the user types can fill this column, so the insert is left waiting and the
        // module is taken down with it.
        if (c.fixed.isEmpty())
            continue;
        j.edit();
        j.field(QStringLiteral("Navn")).setValue(c.fixed);
        j.post(); // the kept insert goes through as put right
        EXPECT_FALSE(j.store()->hasChanges());
        EXPECT_EQ(Connection(m_show).scalar(QStringLiteral("select \"Navn\" from \"Dommere\" where \"Uniquekey\" = ?"),
                                            {key}),
                  c.fixed);
    }
}

TEST_F(DataModuleTest, OrphanVariantsDisappearAtOpening)
{
    {
        Connection c(m_standard);
        // Put into the standard database before the module opens it, since the clean-up is part of
        // opening. Its VariantUQ points to no entry in the list.
        Fb::Statement::exec(*c.tr, QStringLiteral("insert into \"Variant\" (\"Uniquekey\", \"RaceUQ\", \"VariantUQ\") "
                                                  "values ('ORPHAN', 'X', 'NO-SUCH-ENTRY')"));
        c.tr->commit();
    }
    open();
    EXPECT_EQ(dm->cdsVariant.lookup(QStringLiteral("Uniquekey"), QStringLiteral("ORPHAN")), nullptr);
    // Every variant row carries its list entry's name.
    dm->cdsRacer.locate({QStringLiteral("Race")}, {QStringLiteral("Belgisk Kæmpe")});
    // The variants follow the current breed, so the locate above decides which rows are counted.
    // Fatal, because the next line reads the first of them.
    ASSERT_GT(dm->cdsVariant.recordCount(), 0);
    EXPECT_EQ(dm->cdsVariant.field(QStringLiteral("Variant")).asString(), QStringLiteral("Vildtgrå"));
}

TEST_F(DataModuleTest, TrophiesAreNumberedInTensFromTheLastOne)
{
    open();
    Dataset& p = dm->cdsPokal;
    ASSERT_TRUE(p.isEmpty());
    // Reads the number between insert and post, which makes it the module's own proposal. Each
    // trophy is posted, so the next one can build on it.
    const auto addTrophy = [&p](const QString& name) {
        p.insert();
        const int number = p.field(QStringLiteral("Sortering")).asInteger();
        p.field(QStringLiteral("PokalNavn")).setValue(name);
        p.post();
        return number;
    };
    EXPECT_EQ(addTrophy(QStringLiteral("Bedste dyr")), 10); // none yet: 0 + 10
    EXPECT_EQ(addTrophy(QStringLiteral("Bedste han")), 20);
    EXPECT_EQ(addTrophy(QStringLiteral("Bedste hun")), 30);
    // Numbered from the last trophy in number order, not from the count or from where the cursor was.
    p.first();
    // The trophy numbered 10 becomes 45, which leaves 20, 30 and 45. The last one gives 45 + 10 =
    // 55. Counting the three trophies would give 40, and starting from the cursor, now on 20,
    // would give 30.
    p.edit();
    p.field(QStringLiteral("Sortering")).setValue(45);
    p.post();
    p.first();
    EXPECT_EQ(addTrophy(QStringLiteral("Bedste ungdyr")), 55);
    // Keeps the number the proposal was based on, not the one that was proposed.
    EXPECT_EQ(dm->sortnr, 45);
    Connection c(m_show);
    EXPECT_EQ(c.column(QStringLiteral("select \"Sortering\" from \"Pokal\" order by 1")),
              (QStringList{"20", "30", "45", "55"}));
}

TEST_F(DataModuleTest, SkippedQuestionsDeleteAnExhibitorWithAnimalsSilently)
{
    open();
    const QString key = addExhibitor(QStringLiteral("Jensen"));
    for (int i = 1; i <= 3; ++i)
        addAnimal({{"Venstreoere", QStringLiteral("M%1").arg(i)}});
    // A second exhibitor with an animal shows that the deletion takes only the animals of the
    // chosen one. Adding it moved the cursor, hence the locate below.
    const QString other = addExhibitor(QStringLiteral("Hansen"));
    addAnimal();
    ASSERT_TRUE(dm->cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {key}));
    DialogSeam::takeShown();
    // Replaces the queued answers of the other deletion tests: no question is asked, and the three
    // animals go before their exhibitor.
    dm->skipDeleteQuestions = true;
    dm->cdsUdstiller.deleteRecord();
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
    EXPECT_EQ(dm->cdsDyrList.recordCount(), 1);
    Connection c(m_show);
    EXPECT_EQ(c.column(QStringLiteral("select \"Uniquekey\" from \"Udstiller\"")), QStringList{other});
    EXPECT_EQ(c.column(QStringLiteral("select \"UdstillerUQ\" from \"Dyr\"")), QStringList{other});
}

TEST_F(DataModuleTest, DeletingAGroupAsksForEachBreedAndCascades)
{
    open();
    // The breeds follow the current group, so this must succeed before they are read below.
    ASSERT_TRUE(dm->cdsGruppe.locate({QStringLiteral("Gruppe")}, {QStringLiteral("Stampekaniner")}));
    const QString group = dm->cdsGruppe.field(QStringLiteral("Uniquekey")).asString();
    QStringList breeds;
    // The keys are collected while the breeds still exist, and by row number, which leaves the
    // cursor where it is. The order matters: breeds[0] is the first one the cascade asks about.
    for (int row = 0; row < dm->cdsRacer.recordCount(); ++row)
        breeds << dm->cdsRacer.value(row, dm->cdsRacer.fieldIndex(QStringLiteral("Uniquekey"))).toString();
    ASSERT_EQ(breeds.size(), 3);
    // Opens a new connection for each count, so it sees what is stored at that moment and not what
    // the module holds in memory.
    const auto countIn = [this](const QString& table, const QString& column, const QString& key) {
        Connection c(m_standard);
        return c.scalar(QStringLiteral("select count(*) from \"%1\" where \"%2\" = ?").arg(table, column), {key})
            .toInt();
    };
    // Without variants at the start, the later count of 0 would prove nothing about the cascade.
    ASSERT_GT(countIn(QStringLiteral("Variant"), QStringLiteral("RaceUQ"), breeds[0]), 0);
    const QString group_q = QStringLiteral("Ønsker du at slette denne Gruppe m. Racer ?");
    const QString breed_q = QStringLiteral("Ønsker du at slette denne Race ?");

    // A no to the third breed ends the cascade: the first two breeds are gone with their variants, the third
    // breed and the group stay.
    DialogSeam::takeShown();
    // One yes for the group and one each for the first two breeds, then the no. Variants are
    // deleted with their breed without a question of their own, so they need no answer here.
    for (const int answer : {Dialogs::mrYes, Dialogs::mrYes, Dialogs::mrYes, Dialogs::mrNo})
        DialogSeam::pushAnswer(answer);
    EXPECT_THROW(dm->cdsGruppe.deleteRecord(), SilentAbort);
    EXPECT_EQ(DialogSeam::takeTexts(), (QStringList{group_q, breed_q, breed_q, breed_q}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(countIn(QStringLiteral("Racer"), QStringLiteral("Uniquekey"), breeds[i]), 0) << i;
        EXPECT_EQ(countIn(QStringLiteral("Variant"), QStringLiteral("RaceUQ"), breeds[i]), 0) << i;
    }
    EXPECT_EQ(countIn(QStringLiteral("Racer"), QStringLiteral("Uniquekey"), breeds[2]), 1);
    EXPECT_GT(countIn(QStringLiteral("Variant"), QStringLiteral("RaceUQ"), breeds[2]), 0);
    EXPECT_EQ(countIn(QStringLiteral("Gruppe"), QStringLiteral("Uniquekey"), group), 1);

    // Yes throughout: the group goes with its last breed.
    for (const int answer : {Dialogs::mrYes, Dialogs::mrYes})
        DialogSeam::pushAnswer(answer);
    dm->cdsGruppe.deleteRecord();
    EXPECT_EQ(DialogSeam::takeTexts(), (QStringList{group_q, breed_q}));
    EXPECT_EQ(countIn(QStringLiteral("Racer"), QStringLiteral("GruppeUQ"), group), 0);
    EXPECT_EQ(countIn(QStringLiteral("Variant"), QStringLiteral("RaceUQ"), breeds[2]), 0);
    EXPECT_EQ(countIn(QStringLiteral("Gruppe"), QStringLiteral("Uniquekey"), group), 0);
}

TEST_F(DataModuleTest, DerivedFieldsOfAnimals)
{
    open();
    addExhibitor(QStringLiteral("Østergård"));
    const QString belgian = breed(QStringLiteral("Belgisk Kæmpe"));
    // Each row gives a breed and a variant and the two texts derived from them. An unknown variant
    // leaves the breed's name alone without a comma, while an unknown breed leaves both texts
    // empty even though the variant exists.
    const struct
    {
        const char* why;
        QVariant race, variant;
        QString raceVariant, tfh;
    } cases[] = {
        // The variant list's flags decide: marked before coloured, white when neither.
        {"coloured", belgian, variety(QStringLiteral("Vildtgrå")), "Belgisk Kæmpe, Vildtgrå", "F"},
        {"marked", belgian, variety(QStringLiteral("Russertegnet sort")), "Belgisk Kæmpe, Russertegnet sort", "T"},
        {"white", belgian, variety(QStringLiteral("Hvid rødøjet")), "Belgisk Kæmpe, Hvid rødøjet", "H"},
        {"variant not in the list", belgian, "UKENDT", "Belgisk Kæmpe", ""},
        {"no variant", belgian, QVariant(), "Belgisk Kæmpe", ""},
        {"unknown breed", "UKENDT", variety(QStringLiteral("Vildtgrå")), "", ""},
    };
    Dataset& d = dm->cdsDyr;
    for (const auto& c : cases) {
        d.append();
        d.field(QStringLiteral("RaceUQ")).setValue(c.race);
        d.field(QStringLiteral("Variant")).setValue(c.variant);
        // Computed from the edit buffer as it is typed, and from the row once stored.
        EXPECT_EQ(d.field(QStringLiteral("RaceVariant")).asString(), c.raceVariant) << c.why;
        EXPECT_EQ(d.field(QStringLiteral("TFH")).asString(), c.tfh) << c.why;
        // Never posted, so the animal check does not run. Rows with an unknown breed or no variant
        // would not get past it.
        d.cancel();
    }
    addAnimal();
    EXPECT_EQ(d.field(QStringLiteral("RaceVariant")).asString(), QStringLiteral("Belgisk Kæmpe, Vildtgrå"));
    Dataset& list = dm->cdsDyrList;
    ASSERT_EQ(list.recordCount(), 1);
    list.first();
    EXPECT_EQ(list.field(QStringLiteral("RaceVariant")).asString(), QStringLiteral("Belgisk Kæmpe, Vildtgrå"));
    // Surname, comma and first name. "Anne" is the fixed first name from addExhibitor().
    EXPECT_EQ(list.field(QStringLiteral("Udstiller")).asString(), QStringLiteral("Østergård, Anne"));
    EXPECT_EQ(dm->cdsUdstiller.field(QStringLiteral("Udstiller")).asString(), QStringLiteral("Østergård, Anne"));
    // An animal whose exhibitor is not found shows no owner.
    list.edit();
    // Breaks the link to the owner on purpose. The derived name must become empty and not keep the
    // one computed before.
    list.field(QStringLiteral("UdstillerUQ")).setValue(QStringLiteral("UKENDT"));
    list.post();
    EXPECT_EQ(list.field(QStringLiteral("Udstiller")).asString(), QString());
}
