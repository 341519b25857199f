// Catalogue numbers: the collating sequence made from the show's order text, the comparison of exhibitors, and
// the numbering run on a small show of a real database.

#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "entries/CatalogueNumbering.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Entries;

namespace {

// These 21 characters open the expected sequence in every case below, whatever the order text
// says. They take the ranks 1 to 21, which is why digits start at rank 22 and why a blank or a
// comma sorts before any digit or listed letter.
const QString kPrefix = QStringLiteral(" ,.;:+-_/{}()[]'\"&#!@");
const QString kDigits = QStringLiteral("0123456789");
// Accented letters stand directly after their base letter, so a range such as A-B also takes in Á,
// Ä and Ã. The ten digits must stay in front, because kLetters is cut from place 10 on.
const QString kTable = QStringLiteral("0123456789AÁÄÃBCDEÉËFGHIÍÏJKLMNOÓÖÕPQRSTUÚÜVWXYZÆØÅ");
const QString kLetters = kTable.mid(10);
// The letters from C on, and the five before it.
const QString kFromC = kLetters.mid(kLetters.indexOf(QLatin1Char('C')));
// Together with kFromC this must hold each letter of the table exactly once; the rotation cases
// join the two as kFromC + kToB and expect nothing lost or doubled.
const QString kToB = QStringLiteral("AÁÄÃB");

// One order text and the sequence it must give. The letters field also holds the digits, since
// everything after the fixed prefix is compared.
struct SequenceCase
{
    const char* order;
    QString letters; // the sequence after the punctuation prefix
    const char* why;
};

// The cases pin down three rules: listed items come in the order written, digits not listed go in
// front of them, and letters not listed follow in table order. For "A-Z,5" that gives 012346789,
// then A to Z with the accented letters between, then 5, then ÆØÅ.
TEST(CollatingSequence, IsBuiltFromTheShowsOrderText)
{
    // Takes s by value, so the shared constants stay whole while the copy loses every character of
    // gone. It builds the tail of letters that an order text left out.
    const auto without = [](QString s, const QString& gone) {
        for (const QChar c : gone)
            s.remove(c);
        return s;
    };
    const SequenceCase cases[] = {
        {"A-Z", kTable, "A to Z runs over the accented letters in table order; Æ, Ø, Å are appended"},
        {"A-Å", kTable, "the whole table"},
        {"", kTable, "nothing given: the table"},
        {"C-Å,A-B", kDigits + kFromC + kToB, "a rotation: Berg after Carlsen"},
        {"Å-C,B-A", kDigits + kFromC + kToB, "a range written backwards is the same range"},
        {"c-å,a-b", kDigits + kFromC + kToB, "lower case is upper-cased, æ, ø and å too"},
        {" C-Å A-B ", kDigits + kFromC + kToB, "blanks separate and are trimmed"},
        {"C-Å;A-B", kDigits + kFromC + kToB, "semicolon"},
        {"C-Å/A-B", kDigits + kFromC + kToB, "slash"},
        {"C-Å:A-B.", kDigits + kFromC + kToB, "colon and full stop"},
        {"Z,A-B", kDigits + QStringLiteral("Z") + kToB + without(kLetters, QStringLiteral("ZAÁÄÃB")),
         "a range as the last item is still a range"},
        {"M-Å,A-L",
         kDigits + kLetters.mid(kLetters.indexOf(QLatin1Char('M'))) + kLetters.left(kLetters.indexOf(QLatin1Char('M'))),
         "another rotation"},
        {"A-Ç,B", kDigits + QStringLiteral("B") + without(kLetters, QStringLiteral("B")),
         "a range whose end is outside the table adds nothing"},
        {"Ç,B", kDigits + QStringLiteral("B") + without(kLetters, QStringLiteral("B")),
         "a single character outside the table adds nothing"},
        {"-B", kDigits + QStringLiteral("B") + without(kLetters, QStringLiteral("B")),
         "a hyphen after no letter is skipped"},
        {"A-Z,5",
         QStringLiteral("012346789") + kLetters.left(kLetters.indexOf(QChar(u'Æ'))) + QStringLiteral("5") +
             QStringLiteral("ÆØÅ"),
         "digits not given go in front; a given digit stays where it was put"},
        {"Æ-Å,A-Z", kDigits + QStringLiteral("ÆØÅ") + kLetters.left(kLetters.indexOf(QChar(u'Æ'))), "Æ, Ø and Å first"},
    };
    for (const SequenceCase& c : cases) {
        // The order texts are narrow literals with Danish letters in them, so they must be decoded
        // as UTF-8; a Latin-1 conversion would turn Å into two other characters and the ranges
        // would no longer match the table.
        const CollatingSequence sequence(QString::fromUtf8(c.order));
        EXPECT_EQ(sequence.text(), kPrefix + c.letters) << c.order << ": " << c.why;
    }
}

// A rank is the place in the sequence counted from 1, which leaves 0 free for characters that are
// not in it. Unknown characters therefore sort before everything listed, even the blank.
TEST(CollatingSequence, RanksArePlacesAndUnknownCharactersRankZero)
{
    const CollatingSequence sequence(QStringLiteral("A-Z"));
    EXPECT_EQ(sequence.rank(QLatin1Char(' ')), 1);
    EXPECT_EQ(sequence.rank(QLatin1Char(',')), 2);
    EXPECT_EQ(sequence.rank(QLatin1Char('-')), 7);
    // The 21 prefix characters come first, so 0 has rank 22. The ten digits fill 22 to 31 and A
    // follows at 32.
    EXPECT_EQ(sequence.rank(QLatin1Char('0')), 22);
    EXPECT_EQ(sequence.rank(QLatin1Char('A')), 32);
    // Å is the last of the 41 letters: 21 + 10 + 41 = 72.
    EXPECT_EQ(sequence.rank(QChar(u'Å')), 72);
    // The sequence holds capitals only and rank() does not fold case, so even a plain "a" gives 0
    // here. Folding a-z is left to the comparison of exhibitors.
    for (const QChar c : QStringLiteral("aæé<ß\u20AC"))
        EXPECT_EQ(sequence.rank(c), 0) << QString(c).toStdString();
}

// The expected value carries more than a sign: its size is the place, counted from 1, of the first
// character where the texts differ, and it is negative when a comes first. Equal texts give 0.
struct CompareCase
{
    const char* order;
    const char* a;
    const char* b;
    int expected;
    const char* why;
};

// Only a-z are folded to capitals before ranking; ø and é in lower case stay as they are and rank
// 0. In "Søren" against "Sanne" the S is equal, then ø ranks 0 against 32 for the folded a, which
// gives -2. When one text ends first, the place after its end counts: "Berg" against "Berg, A"
// gives -5.
TEST(ExhibitorComparison, FollowsTheSequence)
{
    const CompareCase cases[] = {
        {"A-Å", "Berg, Bo", "Berg, Bo", 0, "equal texts"},
        {"A-Å", "Andersen", "Berg", -1, "A before B, seen at the first character"},
        {"A-Å", "Åberg, Ib", "Zeuthen, Ib", 1, "Å after Z"},
        {"A-Å", "Ærø, Ib", "Østergaard, Ib", -1, "Æ before Ø"},
        {"A-Å", "Østergaard, Ib", "Åberg, Ib", -1, "Ø before Å"},
        {"A-Å", "Zink, Ib", "Æbelø, Ib", -1, "Z before Æ"},
        {"A-Å", "Éric", "Erik", 1, "É after E in the table"},
        {"A-Å", "Éric", "Fabricius", -1, "É before F"},
        {"A-Å", "Öberg", "Olsen", 1, "Ö after O"},
        {"A-Å", "Öberg", "Petersen", -1, "Ö before P"},
        {"A-Å", "Holm Jensen, Ib", "Holm, Ib", -5, "a blank before a comma"},
        {"A-Å", "Holm, Ib", "Holm-Nielsen, Ib", -5, "a comma before a hyphen"},
        {"A-Å", "Berg, Bo", "Bergmann, Al", -5, "a shorter last name first: the comma ranks low"},
        {"A-Å", "berg, bo", "Berg, Bo", 0, "a-z are folded"},
        {"A-Å", "Søren", "Sanne", -2, "a lower-case ø ranks 0, before every listed character"},
        {"A-Å", "éric", "Erik", -1, "a lower-case é is not folded: rank 0"},
        {"A-Å", "<ukendt> [[K]]", "Andersen, Ib[[K]]", -1, "< is outside the sequence"},
        {"A-Å", "Berg", "Berg, A", -5, "the shorter text ended first"},
        {"A-Å", "Berg, A", "Berg", 5, "the other way round"},
        {"C-Å,A-B", "Berg", "Andersen", 1, "B after A in this order"},
        {"C-Å,A-B", "Carlsen", "Andersen", -1, "C first in this order"},
        {"C-Å,A-B", "Åberg", "Andersen", -1, "Å before A in this order"},
    };
    for (const CompareCase& c : cases) {
        const CollatingSequence sequence(QString::fromUtf8(c.order));
        // The exact value is compared, not just its sign, so a comparison that gets the order
        // right but stops at another character fails too.
        EXPECT_EQ(compareExhibitorEntries(QString::fromUtf8(c.a), QString::fromUtf8(c.b), sequence), c.expected)
            << c.a << " / " << c.b << " (" << c.order << "): " << c.why;
    }
}

// The key travels at the end of the display text as "[[key]]" and also in a field of its own. One
// exhibitor's name contains "[[Nord]]" so that a key taken from the first "[[" in the text would
// be found out.
TEST(ExhibitorComparison, EqualNamesGoByKeyAndEachEntryKeepsItsKey)
{
    const CollatingSequence sequence(QStringLiteral("A-Å"));
    std::vector<ExhibitorEntry> entries = {
        knownExhibitorEntry(QStringLiteral("Hansen"), QStringLiteral("Ib"), QStringLiteral("HVX2")),
        knownExhibitorEntry(QStringLiteral("Holm [[Nord]]"), QStringLiteral("Bo"), QStringLiteral("HVX9")),
        unknownExhibitorEntry(QStringLiteral("HVX5")),
        knownExhibitorEntry(QStringLiteral("Hansen"), QStringLiteral("Ib"), QStringLiteral("HVX1")),
    };
    // The two Hansens are put in with HVX2 before HVX1, so a sort that merely kept the order of
    // equal names would fail.
    sortExhibitorEntries(entries, sequence);
    QStringList keys;
    for (const ExhibitorEntry& e : entries)
        keys << e.key;
    // The unknown exhibitor's "<" ranks 0; the two Hansens by their keys; the name holding "[[" keeps its key.
    EXPECT_EQ(keys, QStringList({"HVX5", "HVX1", "HVX2", "HVX9"}));
    // An unknown exhibitor has a blank before the key and a known one has none, as the next check
    // shows.
    EXPECT_EQ(entries[0].text, QStringLiteral("<ukendt> [[HVX5]]"));
    EXPECT_EQ(entries[1].text, QStringLiteral("Hansen, Ib[[HVX1]]"));
}

// ------------------------------------------------------------------------------------------- the run

// Records what the run shows in the wait window.
class RecordingProgress : public ImportProgress
{
public:
    // The three captions go into one flat list, so a second begin() in the same run would show up
    // as six entries.
    void begin(const QString& a, const QString& b, const QString& c) override { captions << a << b << c; }
    void step(const QString& a, const QString& b, const QString& c, int percent) override
    {
        // Group, breed and variant are joined into one string, so a test can look for a whole step
        // with a single comparison.
        steps << a + QLatin1Char('/') + b + QLatin1Char('/') + c;
        percents << percent;
    }
    // Counts the calls instead of setting a flag, so the tests can tell a wait window closed
    // exactly once from one closed twice or not at all, also when the run ends in an exception.
    void end() override { ++ended; }

    QStringList captions, steps;
    QList<int> percents;
    int ended = 0;
};

// Runs the numbering against a real show opened by ShowFixture, with the dialogs answered by the
// test. A test fills the show with makeShow(), queues its answers, runs, and reads the result by
// the short animal names through numbers().
class NumberingRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogSeam::enable();
        // Drops dialogs left over from earlier tests, because the tests count the shown dialogs
        // exactly.
        DialogSeam::takeShown();
        show.open();
    }
    void TearDown() override { DialogSeam::takeShown(); }

    TdmMain& dm() { return show.dm(); }

    // Gives the key an animal stores for its breed, or an empty string when no breed has the name.
    // A misspelt name therefore does not stop the test here, but leaves the animal without a
    // breed.
    QString breedKey(const QString& name)
    {
        const RecordPtr r = dm().cdsRacer.lookup(QStringLiteral("Race"), name);
        return r ? r->values.value(dm().cdsRacer.fieldIndex("Uniquekey")).toString() : QString();
    }
    // The key comes from the list of variant names, not from the variants of one breed. That is
    // how makeShow() can give an animal a variant its breed does not have.
    QString listKey(const QString& variant)
    {
        const RecordPtr r = dm().cdsVarlist.lookup(QStringLiteral("Variant"), variant);
        return r ? r->values.value(dm().cdsVarlist.fieldIndex("Uniquekey")).toString() : QString();
    }
    QString addExhibitor(const QString& last, const QString& first)
    {
        Dataset& ds = dm().cdsUdstiller;
        ds.append();
        ds.field(QStringLiteral("Efternavn")).setValue(last);
        ds.field(QStringLiteral("Fornavn")).setValue(first);
        // The key is never set here; the new row already has it before the post, and the animals
        // are tied to the exhibitor through it.
        const QString key = ds.field(QStringLiteral("Uniquekey")).asString();
        ds.post();
        return key;
    }
    // An animal of the exhibitor; `owner` replaces the exhibitor's key (a key no exhibitor has).
    QString addAnimal(const QString& exhibitor, const QString& breed, const QString& variant, const QString& klasse,
                      int sortering, QVariant number = QVariant(), const QString& owner = QString())
    {
        // The animal's exhibitor is not set below unless owner is given, so the new row depends on
        // the exhibitor dataset standing on the right record. A failed locate must stop the test,
        // or the animal would land with another exhibitor.
        require(dm().cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {exhibitor}));
        Dataset& ds = dm().cdsDyr;
        ds.append();
        ds.field(QStringLiteral("RaceUQ")).setValue(breedKey(breed));
        ds.field(QStringLiteral("Variant")).setValue(listKey(variant));
        ds.field(QStringLiteral("Klasse")).setValue(klasse);
        ds.field(QStringLiteral("Koen")).setValue(QStringLiteral("1,0"));
        ds.field(QStringLiteral("Sortering")).setValue(sortering);
        // An invalid QVariant, the default, leaves the animal without a number, which numbers()
        // reports as -1.
        ds.field(QStringLiteral("Katalognr")).setValue(number);
        // Set after the append, so that it replaces the exhibitor taken from the current record.
        if (!owner.isEmpty())
            ds.field(QStringLiteral("UdstillerUQ")).setValue(owner);
        const QString key = ds.field(QStringLiteral("Uniquekey")).asString();
        ds.post();
        return key;
    }
    // Throws instead of using ASSERT_TRUE, because that macro returns without a value and cannot
    // be used in a function returning a QString such as addAnimal().
    static void require(bool ok)
    {
        if (!ok)
            throw Error(QStringLiteral("fixture"));
    }
    // The Sortering of the show is the order text for exhibitors; the field of the same name on an
    // animal is its place among the exhibitor's animals.
    void setOrder(const QString& order)
    {
        Dataset& skue = dm().cdsSkue;
        skue.first();
        skue.edit();
        skue.field(QStringLiteral("Sortering")).setValue(order);
        skue.post();
    }
    // Every animal's number by its name in the fixture.
    QMap<QString, int> numbers()
    {
        // Animals are looked up by key, so the result does not depend on the order or the current
        // row of any dataset, both of which a run changes.
        QMap<QString, int> result;
        const int number = dm().cdsDyr.fieldIndex("Katalognr");
        for (auto it = animals.constBegin(); it != animals.constEnd(); ++it) {
            const RecordPtr r = dm().cdsDyr.lookup(QStringLiteral("Uniquekey"), it.value());
            // A missing animal and an animal without a number both give -1, a value no run hands
            // out.
            result.insert(it.key(), r && r->values.value(number).isValid() ? r->values.value(number).toInt() : -1);
        }
        return result;
    }
    bool run(RecordingProgress* progress = nullptr, NumberingOutcome* outcome = nullptr)
    {
        // Queues one Yes, which is enough for a show without points. Once points are entered there
        // is a second question, and that test queues its own answers.
        DialogSeam::pushAnswer(Dialogs::mrYes);
        return assignCatalogueNumbers(dm(), progress, outcome);
    }

    // Three exhibitors, two breeds, classes S and "s", an exhibitor in two variants of a breed, an animal whose
    // exhibitor key has no exhibitor, and one whose variant is not one of its breed's. Andersen's animals are
    // registered out of order (10 before 9), and Carlsen's name holds "[[" and "]]".
    void makeShow()
    {
        const QString andersen = addExhibitor(QStringLiteral("Andersen"), QStringLiteral("Anna"));
        const QString berg = addExhibitor(QStringLiteral("Berg"), QStringLiteral("Bo"));
        const QString carlsen = addExhibitor(QStringLiteral("Carlsen [[Fyn]]"), QStringLiteral("Carl"));
        const QString giant = QStringLiteral("Belgisk Kæmpe");
        const QString ermine = QStringLiteral("Hermelin");
        const QString grey = QStringLiteral("Vildtgrå");
        animals[QStringLiteral("A10")] = addAnimal(andersen, giant, grey, QStringLiteral("A"), 10);
        // The lower-case "s" is not the sale class: only "S" exactly is held back for the last
        // numbers. This animal must therefore come among Andersen's others, before number 10.
        animals[QStringLiteral("A9s")] = addAnimal(andersen, giant, grey, QStringLiteral("s"), 9);
        animals[QStringLiteral("AS")] = addAnimal(andersen, giant, grey, QStringLiteral("S"), 11);
        animals[QStringLiteral("B1")] = addAnimal(berg, giant, grey, QStringLiteral("B"), 1);
        animals[QStringLiteral("B2")] = addAnimal(berg, ermine, QStringLiteral("Sort"), QStringLiteral("A"), 2);
        animals[QStringLiteral("C1")] = addAnimal(carlsen, giant, grey, QStringLiteral("A"), 1);
        // The same exhibitor and breed in another variant. Variants are finished one at a time, so
        // C2 does not follow C1 directly when other exhibitors still have animals in Vildtgrå.
        animals[QStringLiteral("C2")] = addAnimal(carlsen, giant, QStringLiteral("Mørkgrå"), QStringLiteral("A"), 2);
        animals[QStringLiteral("G")] =
            addAnimal(berg, giant, grey, QStringLiteral("C"), 5, QVariant(), QStringLiteral("HVXGHOSTZZZZZZZZZZZZ"));
        // Havana is not a variant of the giant: the run cannot reach this animal.
        animals[QStringLiteral("X")] = addAnimal(berg, giant, QStringLiteral("Havana"), QStringLiteral("A"), 3, 2);
        // Forgets any dialog shown while the animals were entered, so that the tests count only
        // those of the run.
        DialogSeam::takeShown();
    }

    ShowFixture show;
    QMap<QString, QString> animals;
};

TEST_F(NumberingRun, NumbersAlongTheStandardByExhibitorOrderWithTheSaleClassLast)
{
    makeShow();
    // A completed run moves the step from 4 to 5. The test with a rotated order starts at 0 and
    // checks that the step is then left alone.
    dm().UpdateSynchronizeStep(4);
    RecordingProgress progress;
    NumberingOutcome outcome;
    ASSERT_TRUE(run(&progress, &outcome));
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    // One question before the run and one message after it; the message appears because X could
    // not be reached and still has a number.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("Ønsker du at tildele dyr katalog-nummer ?"));
    EXPECT_EQ(shown[0].kind, Dialogs::dkConfirmation);
    // The animal the run could not reach keeps its 2, which is given again; the run says so.
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("som nu kan være givet til andre dyr: 2")))
        << shown[1].text.toStdString();

    // Giant/Vildtgrå: the unknown exhibitor first ("<" ranks below every letter), then A, B, C; Andersen's 9
    // before 10, the lower-case "s" with them; then Carlsen's other variant, Berg's ermine, and the class S last.
    const QMap<QString, int> expected = {{"G", 1},  {"A9s", 2}, {"A10", 3}, {"B1", 4}, {"C1", 5},
                                         {"C2", 6}, {"B2", 7},  {"AS", 8},  {"X", 2}};
    // The eight reachable animals get 1 to 8 without gaps. The 2 occurs twice, for A9s and for X,
    // which is exactly what the closing message warns about.
    EXPECT_EQ(numbers(), expected);
    // X is left out of the count, although it is the ninth animal of the show.
    EXPECT_EQ(outcome.numbered, 8);
    EXPECT_EQ(outcome.unreachableNumbers, QList<int>({2}));
    EXPECT_EQ(dm().GetSynchronizeStep(), 5);

    EXPECT_EQ(progress.captions, QStringList({"Gruppe :", "Race :", "Variant :"}));
    EXPECT_EQ(progress.ended, 1);
    EXPECT_TRUE(progress.steps.contains(QStringLiteral("Kæmperacer/Belgisk Kæmpe/Vildtgrå")));
    // The standard starts with this variant, and both passes report variants even when they hold
    // no animal; the count below relies on that. The first pass leaves out class S and the second
    // takes only class S.
    EXPECT_EQ(progress.steps.first(), QStringLiteral("Kæmperacer/Belgisk Kæmpe/Vildtgrå"));
    // Every variant of the standard twice, once per pass.
    EXPECT_EQ(progress.steps.size(), 2 * dm().cdsVariant.store()->count());

    // The list in number order afterwards, read back from the database.
    Dataset& list = dm().cdsDyrList;
    EXPECT_EQ(list.orderFields(), QStringList({"Katalognr", "UdstillerUQ", "Sortering"}));
    EXPECT_EQ(list.recordCount(), 9);
    // The general handlers must be active again after the run, or later edits in the program would
    // pass without them.
    EXPECT_TRUE(dm().GeneralAfterPostActive);
    EXPECT_TRUE(dm().GeneralAfterScrollActive);

    // A second run gives the same numbers, also as stored: the show is read afresh first.
    show.open();
    // Now the animals already have numbers, X's 2 among them, and these must not influence the new
    // ones.
    ASSERT_TRUE(run());
    DialogSeam::takeShown();
    // Opened once more so that numbers() reads what was stored, not what the run left in memory.
    show.open();
    EXPECT_EQ(numbers(), expected);
}

TEST_F(NumberingRun, TheShowsOrderRotatesTheExhibitors)
{
    makeShow();
    setOrder(QStringLiteral("C-Å,A-B"));
    ASSERT_TRUE(run());
    // Carlsen first and Berg last among the known exhibitors of the variant; the step stays where it was.
    const QMap<QString, int> expected = {{"G", 1},  {"C1", 2}, {"A9s", 3}, {"A10", 4}, {"B1", 5},
                                         {"C2", 6}, {"B2", 7}, {"AS", 8},  {"X", 2}};
    // Within Vildtgrå Carlsen now gets 2, Andersen 3 and 4, and Berg 5. The unknown exhibitor
    // keeps 1, because "<" has rank 0 in whatever order the show gives.
    EXPECT_EQ(numbers(), expected);
    EXPECT_EQ(dm().GetSynchronizeStep(), 0);
}

TEST_F(NumberingRun, ShowWithoutAnimalsDoesNotAsk)
{
    // Passing nullptr for the progress is allowed; the run then reports to no window.
    EXPECT_FALSE(assignCatalogueNumbers(dm(), nullptr));
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

TEST_F(NumberingRun, AnswersOtherThanYesChangeNothing)
{
    makeShow();
    const QMap<QString, int> before = numbers();
    // The refusal comes at the first question, so one dialog is shown and X keeps its 2 while the
    // others remain without a number.
    DialogSeam::pushAnswer(Dialogs::mrNo);
    EXPECT_FALSE(assignCatalogueNumbers(dm(), nullptr));
    EXPECT_EQ(DialogSeam::takeShown().size(), 1);
    EXPECT_EQ(numbers(), before);
}

TEST_F(NumberingRun, WithPointsEnteredItAsksAgainDefaultingToNo)
{
    makeShow();
    // Two rows with different catalogue numbers, which the second question reports as points from
    // 2 cards.
    for (const int n : {1, 4}) {
        Dataset& points = dm().cdsPoint;
        points.append();
        points.field(QStringLiteral("Katalognr")).setValue(n);
        points.post();
    }
    DialogSeam::takeShown();
    const QMap<QString, int> before = numbers();
    // Answers are used in the order they are queued: Yes to the numbering itself, then No to going
    // on despite the points.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    DialogSeam::pushAnswer(Dialogs::mrNo);
    EXPECT_FALSE(assignCatalogueNumbers(dm(), nullptr));
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, Dialogs::dkConfirmation);
    EXPECT_EQ(shown[1].defaultButton, Dialogs::mrNo);
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Der er allerede indtastet point fra 2 bedømmelseskort.")))
        << shown[1].text.toStdString();
    EXPECT_EQ(numbers(), before);

    // Yes to both numbers the show.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_TRUE(assignCatalogueNumbers(dm(), nullptr));
    // AS gets the last number of the run, so an 8 here shows that both passes went through.
    EXPECT_EQ(numbers().value(QStringLiteral("AS")), 8);
}

TEST_F(NumberingRun, MoreAnimalsThanSixteenBitNumbersAreRefusedBeforeAnything)
{
    makeShow();
    // Rows in memory only, outside the change log: enough to pass the limit without writing 32,768 animals.
    RecordStore& rows = *dm().cdsDyr.store();
    // With the log off the copies do not count as changes, so hasChanges() below can show that the
    // refused run itself changed nothing.
    rows.setLogChanges(false);
    const RecordPtr model = dm().cdsDyr.lookup(QStringLiteral("Uniquekey"), animals.value(QStringLiteral("B1")));
    const int key = rows.fieldIndex(QStringLiteral("Uniquekey"));
    for (int i = 0; i < kMaxCatalogueNumber; ++i) {
        // Each row needs a record of its own; inserting the same shared pointer again would make
        // all rows change key together.
        auto r = std::make_shared<Record>(*model);
        // The number is padded with zeros to 13 digits, giving HVXBULK0000000000000,
        // HVXBULK0000000000001 and so on, so each copy has a key of its own.
        r->values[key] = QStringLiteral("HVXBULK%1").arg(i, 13, 10, QLatin1Char('0'));
        rows.insert(r);
    }
    rows.setLogChanges(true);
    const QMap<QString, int> before = numbers();
    EXPECT_FALSE(assignCatalogueNumbers(dm(), nullptr));
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1); // no question first
    EXPECT_EQ(shown[0].kind, Dialogs::dkError);
    // The 32775 is the 8 animals the run can reach plus 32,767 copies of B1. X is not counted,
    // while the row count further down includes it and is one higher.
    EXPECT_TRUE(
        shown[0].text.startsWith(QStringLiteral("Skuet har 32775 dyr, men katalognumre kan højst gå til 32767.")))
        << shown[0].text.toStdString();
    EXPECT_EQ(numbers(), before);
    // Nothing was changed, written or read again: the rows in memory only are still there.
    EXPECT_FALSE(rows.hasChanges());
    EXPECT_EQ(rows.count(), 9 + kMaxCatalogueNumber);
}

TEST_F(NumberingRun, AFailedPostEndsTheRunAfterTheClosingSteps)
{
    makeShow();
    dm().UpdateSynchronizeStep(4);
    // A rule of the data layer refuses the third number.
    dm().cdsDyrList.beforePost = [](Dataset& ds) {
        // Numbers are given in the order G, A9s, A10, so the refusal hits A10 after two animals
        // have been posted.
        if (ds.field(QStringLiteral("Katalognr")).asInteger() == 3)
            throw Error(QStringLiteral("Afvist"));
    };
    RecordingProgress progress;
    DialogSeam::pushAnswer(Dialogs::mrYes);
    // The error must reach the caller; the checks that follow show that the closing steps were
    // still carried out on the way out.
    EXPECT_THROW(assignCatalogueNumbers(dm(), &progress), Error);
    dm().cdsDyrList.beforePost = nullptr;
    // Everything is back on, the step stays; the numbers given before the refusal are stored, the rest as they
    // were.
    EXPECT_EQ(progress.ended, 1);
    EXPECT_TRUE(dm().GeneralAfterPostActive);
    EXPECT_TRUE(dm().GeneralAfterScrollActive);
    EXPECT_FALSE(dm().cdsDyrList.controlsDisabled());
    EXPECT_EQ(dm().cdsDyrList.orderFields(), QStringList({"Katalognr", "UdstillerUQ", "Sortering"}));
    // A completed run would have moved the step to 5, so the 4 marks the numbering as not done.
    EXPECT_EQ(dm().GetSynchronizeStep(), 4);
    // Reading the show afresh proves that 1 and 2 were really stored before the refusal, and that
    // A10 got nothing.
    show.open();
    const QMap<QString, int> numbered = numbers();
    EXPECT_EQ(numbered.value(QStringLiteral("G")), 1);
    EXPECT_EQ(numbered.value(QStringLiteral("A9s")), 2);
    EXPECT_EQ(numbered.value(QStringLiteral("A10")), -1);
}

TEST(UnreachableMessage, ListsTheKeptNumbers)
{
    // Without kept numbers and without unnumbered animals there is nothing to tell, and the text
    // is empty.
    EXPECT_TRUE(unreachableMessage({}, 0).isEmpty());
    // The list holds the numbers kept by animals the run could not reach; the second argument
    // counts those unreachable animals that have no number at all.
    const QString text = unreachableMessage({2, 17}, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("givet til andre dyr: 2, 17"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 af dem har intet katalognummer."))) << text.toStdString();
}

} // namespace
