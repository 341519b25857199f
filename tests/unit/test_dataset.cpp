/*
 * Checks how a Dataset orders, filters, edits, logs and announces its rows, and which values its
 * fields accept. The tests build their datasets in memory: fields are set, rows are loaded where
 * needed, and the dataset is opened before it is used. The tests on row behaviour share six
 * animals, and their expected key lists follow from the owner, sort number and name of those rows.
 * Edits go through append or edit, then a Field, then post. A clone works on the same record store
 * as its source, so several tests change one view and look at the other. The last part runs a
 * table of limit values through one parametrised test.
 */
#include "common/Errors.h"
#include "data/dataset/Dataset.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

// The order of this list is a contract: row() fills its values by position, and tests read the
// change log by number, with 0 for Uniquekey and 3 for Navn. Navn holds 10 characters, which the
// length checks rely on, and UdstillerUQ is the one required field.
QVector<FieldDef> animalFields()
{
    QVector<FieldDef> fields = {
        defineField(QStringLiteral("Uniquekey"), FieldType::String, 20),
        defineField(QStringLiteral("UdstillerUQ"), FieldType::String, 20, true),
        defineField(QStringLiteral("Sortering"), FieldType::Integer),
        defineField(QStringLiteral("Navn"), FieldType::String, 10),
        defineField(QStringLiteral("Ankommet"), FieldType::Boolean, 1),
        defineField(QStringLiteral("Min"), FieldType::Float),
    };
    // Position 5 is Min, so a field inserted before it would move the format to the wrong column.
    fields[5].displayFormat = QStringLiteral("#.0");
    return fields;
}

// Builds a record directly, past the checks a Field makes, so the values must already fit
// animalFields() in order and type. Ankommet is set to "T" and Min is left null.
RecordPtr row(const QString& key, const QString& owner, int sort, const QString& name)
{
    auto r = std::make_shared<Record>();
    r->values = {key, owner, sort, name, QStringLiteral("T"), QVariant()};
    return r;
}

// Six animals of two exhibitors, read in a mixed order.
void fill(Dataset& ds)
{
    ds.setFields(animalFields());
    // The rows are mixed so that reading order, name order and owner order give three different
    // key lists. A test that expects one of them cannot pass by accident on another.
    ds.loadRecords({row("k3", "B", 1, "Bella"), row("k1", "A", 2, "Ærø"), row("k2", "A", 1, "anton"),
                    row("k4", "B", 2, "Zorro"), row("k5", "A", 3, "Åse"), row("k6", "B", 3, "Øjvind")});
    ds.open();
}

// Reads by row number in the view's present order, range and filter, without a call that moves the
// cursor. The master-detail test needs this, as it checks the current row right after listing a
// column.
QStringList column(Dataset& ds, const QString& name)
{
    QStringList values;
    const int f = ds.fieldIndex(name);
    // recordCount() counts the rows this view shows, so rows of another master or outside a filter
    // are left out.
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.value(r, f).toString();
    return values;
}

} // namespace

TEST(Dataset, OrdersFollowDanishAlphabetWithoutRegardToCase)
{
    Dataset ds(QStringLiteral("cdsDyr"));
    fill(ds);
    EXPECT_EQ(column(ds, "Uniquekey"), (QStringList{"k3", "k1", "k2", "k4", "k5", "k6"})); // as read
    ds.setOrder({QStringLiteral("Navn")});
    // Æ, Ø and Å come after Z, in that order. Plain character codes would put "Bella" before
    // "anton" and Å before Æ, so this list fails if the collation is lost.
    EXPECT_EQ(column(ds, "Navn"), (QStringList{"anton", "Bella", "Zorro", "Ærø", "Øjvind", "Åse"}));
    ds.addIndex(QStringLiteral("byOwner"), {QStringLiteral("UdstillerUQ"), QStringLiteral("Sortering")});
    ds.setIndexName(QStringLiteral("byOwner"));
    // Owner A comes first with sort numbers 1, 2, 3 (k2, k1, k5), then owner B with 1, 2, 3 (k3,
    // k4, k6).
    EXPECT_EQ(column(ds, "Uniquekey"), (QStringList{"k2", "k1", "k5", "k3", "k4", "k6"}));
    // The key values follow the fields of the active index, so owner B with sort number 2 leads to
    // k4, Zorro. An order by Navn would give these two values no meaning.
    EXPECT_TRUE(ds.findKey({QStringLiteral("B"), 2}));
    EXPECT_EQ(ds.field(QStringLiteral("Navn")).asString(), QStringLiteral("Zorro"));
    // A key may name just the leading field of the index. No animal belongs to C, so the search
    // reports false.
    EXPECT_FALSE(ds.findKey({QStringLiteral("C")}));
}

TEST(Dataset, MasterDetailRangeAndFilter)
{
    Dataset owners(QStringLiteral("cdsUdstiller"));
    owners.setFields({defineField(QStringLiteral("Uniquekey"), FieldType::String, 20)});
    owners.loadRecords({std::make_shared<Record>(Record{{QStringLiteral("A")}}),
                        std::make_shared<Record>(Record{{QStringLiteral("B")}})});
    owners.open();

    Dataset animals(QStringLiteral("cdsDyr"));
    fill(animals);
    animals.setOrder({QStringLiteral("UdstillerUQ"), QStringLiteral("Sortering")});
    // The two lists are paired by position: the master's Uniquekey must equal the detail's
    // UdstillerUQ. The master stands on A after opening, so the animals of A are shown at once.
    animals.setMaster(&owners, {QStringLiteral("Uniquekey")}, {QStringLiteral("UdstillerUQ")});
    EXPECT_EQ(column(animals, "Uniquekey"), (QStringList{"k2", "k1", "k5"}));
    owners.next();
    // Both owners have three animals, so the count alone would not reveal a detail view that
    // failed to follow. The keys on the next line do.
    EXPECT_EQ(animals.recordCount(), 3);
    EXPECT_EQ(column(animals, "Uniquekey"), (QStringList{"k3", "k4", "k6"}));

    // A new detail row belongs to the current master row and lands in order.
    animals.append();
    // Nothing has been written to this field yet: append itself took B from the current master
    // row.
    EXPECT_EQ(animals.field(QStringLiteral("UdstillerUQ")).asString(), QStringLiteral("B"));
    animals.field(QStringLiteral("Uniquekey")).setValue(QStringLiteral("k7"));
    // Zero sorts before the 1 of k3, so the posted row must become the first of the four.
    animals.field(QStringLiteral("Sortering")).setValue(0);
    animals.post();
    EXPECT_EQ(column(animals, "Uniquekey"), (QStringList{"k7", "k3", "k4", "k6"}));
    // The cursor stays on the row just posted, although its place was decided by the order.
    EXPECT_EQ(animals.field(QStringLiteral("Uniquekey")).asString(), QStringLiteral("k7"));

    Dataset clone(QStringLiteral("cdsDyrList"));
    clone.cloneCursor(&animals);
    // The count is the six loaded rows plus k7, while animals itself shows the four of owner B.
    EXPECT_EQ(clone.recordCount(), 7); // a clone has no master
    clone.setOrder({QStringLiteral("Sortering")});
    // Both ends of the range count. The sort numbers are 1, 2, 1, 2, 3, 3 and 0 for k7, so 2 to 3
    // takes k1, k4, k5 and k6.
    clone.setRange({2}, {3});
    EXPECT_EQ(clone.recordCount(), 4);
    clone.cancelRange();
    // The row k7 was posted without a name and drops out, which leaves 6 of 7.
    clone.setFilterText(QStringLiteral("(Navn <> '')"));
    EXPECT_EQ(clone.recordCount(), 6);
    clone.setFilterText(QStringLiteral("UdstillerUQ = 'A'"));
    EXPECT_EQ(clone.recordCount(), 3);
    // An expression the filter does not understand raises an Error when it is set, so the caller
    // learns of it instead of seeing wrong rows.
    EXPECT_THROW(clone.setFilterText(QStringLiteral("Navn like 'x%'")), Error);
}

TEST(Dataset, ClonesShareRowsAndChangeLogButNotTheCursor)
{
    Dataset source(QStringLiteral("cdsDyr"));
    fill(source);
    Dataset clone(QStringLiteral("cdsDyrList"));
    clone.cloneCursor(&source);
    clone.last();
    source.first();
    // The clone stands on k6 and the source on k3; a shared cursor would make the two records the
    // same.
    EXPECT_NE(clone.currentRecord(), source.currentRecord());

    // The last argument asks for a search without regard to case, so "ANTON" finds "anton". The
    // check is an ASSERT because the edit below would otherwise change whatever row is current.
    ASSERT_TRUE(clone.locate({QStringLiteral("Navn")}, {QStringLiteral("ANTON")}, true));
    clone.edit();
    clone.field(QStringLiteral("Navn")).setValue(QStringLiteral("Anton"));
    clone.post();
    ASSERT_TRUE(source.locate({QStringLiteral("Uniquekey")}, {QStringLiteral("k2")}));
    EXPECT_EQ(source.field(QStringLiteral("Navn")).asString(), QStringLiteral("Anton"));
    // The edit was posted through the clone but is read from the source's store. The size must be
    // certain before entry 0 is read.
    ASSERT_EQ(source.store()->changes().size(), 1u);
    // Position 3 is Navn. The entry keeps the row as it was before the edit, not the name now
    // stored.
    EXPECT_EQ(source.store()->changes()[0].original.value(3).toString(), QStringLiteral("anton"));

    // The source stands on k2 after the locate above, so this removes the shared row and the clone
    // drops from 6 rows to 5.
    source.deleteRecord();
    EXPECT_EQ(clone.recordCount(), 5);
    EXPECT_EQ(source.lookup(QStringLiteral("Uniquekey"), QStringLiteral("k2")), nullptr);
}

TEST(Dataset, ChangeLogKeepsTheOldIdentityAndUndoesEverything)
{
    Dataset ds(QStringLiteral("cdsDyr"));
    fill(ds);
    RecordStore& store = *ds.store();

    ds.append(); // insert, then modify: still one insert
    ds.field(QStringLiteral("Uniquekey")).setValue(QStringLiteral("k9"));
    ds.field(QStringLiteral("UdstillerUQ")).setValue(QStringLiteral("A"));
    ds.post();
    ds.edit();
    ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Ny"));
    ds.post();
    // The log holds the net change of a row, not its history: append, post, edit and post leave a
    // single entry, still of kind Inserted.
    ASSERT_EQ(store.changes().size(), 1u);
    EXPECT_EQ(store.changes()[0].kind, Change::Kind::Inserted);
    ds.deleteRecord(); // an insert deleted again never reaches the database
    EXPECT_TRUE(store.changes().empty());

    ASSERT_TRUE(ds.locate({QStringLiteral("Uniquekey")}, {QStringLiteral("k1")}));
    ds.edit();
    ds.field(QStringLiteral("Uniquekey")).setValue(QStringLiteral("k1x"));
    ds.post();
    ds.edit();
    ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Anden"));
    ds.post();
    ds.deleteRecord(); // modified, then deleted: found by the key it had when read
    // Changing the key to k1x, changing the name and deleting fold into one entry. It must carry
    // k1, since a delete by k1x would match no row in the database.
    ASSERT_EQ(store.changes().size(), 1u);
    EXPECT_EQ(store.changes()[0].kind, Change::Kind::Deleted);
    EXPECT_EQ(store.changes()[0].original.value(0).toString(), QStringLiteral("k1"));

    // Undoing brings back the deleted k1 with its first key and name, 6 rows again. The k9 row
    // leaves no trace, as its insert and delete had already cancelled out.
    store.cancelUpdates();
    EXPECT_EQ(ds.recordCount(), 6);
    ASSERT_TRUE(ds.locate({QStringLiteral("Uniquekey")}, {QStringLiteral("k1")}));
    EXPECT_EQ(ds.field(QStringLiteral("Navn")).asString(), QStringLiteral("Ærø"));
}

TEST(Dataset, RefusedChecksLeaveTheEditOpen)
{
    Dataset ds(QStringLiteral("cdsDyr"));
    fill(ds);
    int posts = 0;
    // Throwing from this handler is how a check stops a post. It runs before the test for required
    // fields: the first post below lacks both Navn and UdstillerUQ, yet ends in SilentAbort.
    ds.beforePost = [](Dataset& d) {
        if (d.field(QStringLiteral("Navn")).asString().isEmpty())
            throw SilentAbort();
    };
    // Counts the posts that went through. Three are refused below before one succeeds, so the
    // final count of 1 shows that a refused post does not get as far as this handler.
    ds.afterPost = [&](Dataset&) { ++posts; };
    ds.append();
    ds.field(QStringLiteral("Uniquekey")).setValue(QStringLiteral("k8"));
    EXPECT_THROW(ds.post(), SilentAbort);
    // The row is still being inserted and keeps what was entered, so the user can correct it and
    // post again.
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    EXPECT_EQ(ds.field(QStringLiteral("Uniquekey")).asString(), QStringLiteral("k8"));

    ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Ok"));
    // Navn now passes the handler, so the post gets as far as the required UdstillerUQ, which is
    // still null.
    EXPECT_THROW(ds.post(), Error) << "UdstillerUQ is required";
    ds.field(QStringLiteral("UdstillerUQ")).setValue(QStringLiteral("A"));
    // The length, 5 of 10 characters, is fine, so setValue takes the text; the character set is
    // not checked until post.
    ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Łucja")); // not Latin-1: refused, nothing stored
    try {
        ds.post();
        FAIL() << "text outside Latin-1 was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Navn"))) << e.message().toStdString();
    }
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    // Longer than the column: refused when it is set, never cut.
    try {
        ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Lucja med et meget langt navn"));
        FAIL() << "a text longer than the column was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Navn\""))) << e.message().toStdString();
    }
    // The refused text of 29 characters left the earlier value in place, even though that value
    // cannot be posted either.
    EXPECT_EQ(ds.field(QStringLiteral("Navn")).asString(), QStringLiteral("Łucja"));
    // Exactly 10 characters with the closing blank, so it just fits, and the check after post
    // shows that the blank is not trimmed.
    ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Lucja med "));
    ds.post();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(ds.field(QStringLiteral("Navn")).asString(), QStringLiteral("Lucja med "));

    // A throwing beforeDelete keeps the row: six loaded and one posted still make 7.
    ds.beforeDelete = [](Dataset&) { throw SilentAbort(); };
    EXPECT_THROW(ds.deleteRecord(), SilentAbort);
    EXPECT_EQ(ds.recordCount(), 7);
}

TEST(Dataset, FlagsFormatsAndTypedText)
{
    for (const char* yes : {"T", "t", "Y", "y", "True"})
        EXPECT_TRUE(flagIsTrue(QString::fromLatin1(yes))) << yes;
    // The digit "1" does not count as yes, neither here nor when a flag is written below.
    for (const char* no : {"F", "", "N", "1"})
        EXPECT_FALSE(flagIsTrue(QString::fromLatin1(no))) << no;
    EXPECT_FALSE(flagIsTrue(QVariant()));

    // Whatever a writer hands a flag, it is stored as "T" or "F"; a null stays null.
    {
        Dataset flags(QStringLiteral("flags"));
        flags.setFields({defineField(QStringLiteral("Ankommet"), FieldType::Boolean, 1)});
        flags.open();
        const struct
        {
            QVariant written;
            QVariant stored;
        } cases[] = {{QStringLiteral("Y"), QStringLiteral("T")}, {QStringLiteral("y"), QStringLiteral("T")},
                     {QStringLiteral("t"), QStringLiteral("T")}, {QStringLiteral("N"), QStringLiteral("F")},
                     {QStringLiteral(""), QStringLiteral("F")},  {QStringLiteral("1"), QStringLiteral("F")},
                     {true, QStringLiteral("T")},                 {false, QStringLiteral("F")},
                     {QVariant(), QVariant()}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.written.toString().toStdString());
            // A new row for each case keeps the previous flag from passing for the result of this
            // one.
            flags.append();
            flags.field(QStringLiteral("Ankommet")).setValue(c.written);
            flags.post();
            EXPECT_EQ(flags.field(QStringLiteral("Ankommet")).value(), c.stored);
        }
    }

    FieldDef minimum = defineField(QStringLiteral("MinA"), FieldType::Float);
    // One decimal is always shown, but no zero is forced before the comma: 95 gives "95,0" and 0.5
    // gives ",5". A null gives no text at all.
    minimum.displayFormat = QStringLiteral("#.0");
    EXPECT_EQ(Dataset::formatDisplay(minimum, 95.0), QStringLiteral("95,0"));
    EXPECT_EQ(Dataset::formatDisplay(minimum, 0.5), QStringLiteral(",5"));
    EXPECT_EQ(Dataset::formatDisplay(minimum, QVariant()), QString());
    FieldDef time = defineField(QStringLiteral("AflevFraKl"), FieldType::Time);
    // Here nn stands for minutes, and the seconds are dropped rather than rounded: 07:05:30 shows
    // as 07:05.
    time.displayFormat = QStringLiteral("hh:nn");
    EXPECT_EQ(Dataset::formatDisplay(time, QTime(7, 5, 30)), QStringLiteral("07:05"));
    // Money is held as a whole number of øre, so 123456 is 1234 kroner and 56 øre. It gets its
    // separators without a displayFormat.
    EXPECT_EQ(Dataset::formatDisplay(defineField(QStringLiteral("Pris"), FieldType::Currency), qlonglong(123456)),
              QStringLiteral("1.234,56"));

    Dataset ds(QStringLiteral("t"));
    ds.setFields(
        {defineField(QStringLiteral("D"), FieldType::Date), defineField(QStringLiteral("C"), FieldType::Currency),
         defineField(QStringLiteral("I"), FieldType::SmallInt), defineField(QStringLiteral("F"), FieldType::Float),
         defineField(QStringLiteral("K"), FieldType::Time)});
    ds.open();
    ds.append();
    // In a money text with a comma, the points group thousands: "1.234,5" is 123450 øre. A lone
    // point can be the decimal sign: "0.1" is 10 øre. Dates are read day first or year first, and
    // a day that does not exist is refused rather than moved to the next month.
    const struct
    {
        const char* field;
        const char* text;
        QVariant expected; // invalid: refused
    } cases[] = {
        {"D", "24-12-2024", QDate(2024, 12, 24)},
        {"D", "2024-12-24", QDate(2024, 12, 24)},
        {"D", "31-02-2024", QVariant()},
        {"C", "12,50", qlonglong(1250)},
        {"C", "1.234,5", qlonglong(123450)},
        {"C", "0.1", qlonglong(10)},
        {"C", "tolv", QVariant()},
        {"I", "32767", 32767},
        {"I", "32768", QVariant()},
        {"F", "94,5", 94.5},
        {"F", "94.5", 94.5},
        {"K", "8:30", QTime(8, 30)},
        {"K", "25:00", QVariant()},
    };
    for (const auto& c : cases) {
        Field f = ds.field(QString::fromLatin1(c.field));
        // Emptied first, so that a null after a refusal proves the text wrote nothing; otherwise
        // the value of the case before could remain and hide it.
        f.clear();
        if (c.expected.isValid()) {
            f.setText(QString::fromUtf8(c.text));
            EXPECT_EQ(f.value(), c.expected) << c.field << " " << c.text;
        } else {
            EXPECT_THROW(f.setText(QString::fromUtf8(c.text)), Error) << c.field << " " << c.text;
            EXPECT_TRUE(f.isNull()) << "a refused text keeps the old value";
        }
    }
}

TEST(Dataset, NotificationsFollowTheRows)
{
    Dataset ds(QStringLiteral("cdsDyr"));
    fill(ds);
    ds.setOrder({QStringLiteral("Navn")});
    // The spies are connected after loading and ordering, so the counts below cover the edits
    // alone.
    QSignalSpy inserted(&ds, &Dataset::rowInserted);
    QSignalSpy removed(&ds, &Dataset::rowRemoved);
    QSignalSpy changed(&ds, &Dataset::rowChanged);
    QSignalSpy reset(&ds, &Dataset::modelReset);

    ASSERT_TRUE(ds.locate({QStringLiteral("Navn")}, {QStringLiteral("Bella")}));
    ds.edit();
    // Between "anton" and "Zorro" as before, so views need a repaint of the row and no move.
    ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Bente")); // same place in the order
    ds.post();
    // At least one, since the number of change signals during an edit is not part of the rule;
    // that no row is removed is.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(removed.count(), 0);

    ds.edit();
    // The name passes Zorro, Ærø and Øjvind and stops before Åse, from row 1 to row 4. A move is
    // announced as one removal and one insertion.
    ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Østen")); // moves down
    ds.post();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("Navn")).asString(), QStringLiteral("Østen")); // the cursor follows

    ds.disableControls();
    ds.deleteRecord();
    // Still the 1 from the move above: with controls disabled, the delete sends no signal of its
    // own.
    EXPECT_EQ(removed.count(), 1);
    ds.enableControls();
    // Enabling the controls makes up for the silent delete with a single reset. The count also
    // shows that the earlier edits did not cause one.
    EXPECT_EQ(reset.count(), 1);
}

// Without an order the rows stay as read: a changed row keeps its place, in this view and in an ordered clone
// it moves as usual.
TEST(Dataset, RowsInReadingOrderKeepTheirPlaceWhenChanged)
{
    Dataset ds(QStringLiteral("cdsDyr"));
    fill(ds);
    Dataset sorted(QStringLiteral("cdsDyrList"));
    sorted.cloneCursor(&ds);
    sorted.setOrder({QStringLiteral("Navn")});
    for (int row = 0; row < ds.recordCount(); ++row) {
        ds.moveTo(row);
        ds.edit();
        // The names fall from Z9 to Z4 while the row number rises. If this view sorted by name,
        // the edited row would leave its place and recNo() would differ from row.
        ds.field(QStringLiteral("Navn")).setValue(QStringLiteral("Z%1").arg(9 - row));
        ds.post();
        EXPECT_EQ(ds.recNo(), row);
    }
    EXPECT_EQ(column(ds, QStringLiteral("Navn")), (QStringList{"Z9", "Z8", "Z7", "Z6", "Z5", "Z4"}));
    // The clone sees the same edits through the shared rows but sorts them, so its list is the
    // exact reverse.
    EXPECT_EQ(column(sorted, QStringLiteral("Navn")), (QStringList{"Z4", "Z5", "Z6", "Z7", "Z8", "Z9"}));
}

// Money is shown, edited and read back to the øre, also where a double would lose the last digits.
TEST(Dataset, MoneyKeepsEveryDigitShownAndEdited)
{
    Dataset ds(QStringLiteral("t"));
    ds.setFields({defineField(QStringLiteral("Stadepenge"), FieldType::Currency)});
    ds.open();
    ds.append();
    Field fee = ds.field(QStringLiteral("Stadepenge"));
    // The first two amounts have 18 digits, more than a double can hold exactly. The -5 guards the
    // sign: its kroner part is 0, so a minus taken from that part would be lost.
    const struct
    {
        qlonglong cents;
        const char *shown, *edited, *plain;
    } cases[] = {
        {999999999999999999LL, "9.999.999.999.999.999,99", "9999999999999999,99", "9999999999999999.99"},
        {-123456789012345678LL, "-1.234.567.890.123.456,78", "-1234567890123456,78", "-1234567890123456.78"},
        {-5, "-0,05", "-0,05", "-0.05"},
        {100000, "1.000,00", "1000,00", "1000.00"},
    };
    for (const auto& c : cases) {
        fee.setValue(c.cents);
        // The three texts differ on purpose: displayText groups the thousands, editText leaves the
        // grouping out, and asString uses a point as decimal sign.
        EXPECT_EQ(fee.displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(fee.editText(), QString::fromLatin1(c.edited));
        EXPECT_EQ(fee.asString(), QString::fromLatin1(c.plain));
        // Cleared so that the comparison below rests on the typed text and not on the value set
        // above.
        fee.clear();
        fee.setText(QString::fromLatin1(c.edited));
        EXPECT_EQ(fee.value(), QVariant(c.cents)) << c.edited;
    }
}

namespace {

// One value for one field, given as a value (setValue) or typed (setText): what the field then holds, or a
// refusal.
struct LimitCase
{
    const char* why;
    FieldType type;
    int size; // characters of a text field
    bool typedIn;
    QVariant given;
    QVariant expected; // invalid: refused
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// LimitCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.why; }

class FieldLimitsTable : public ::testing::TestWithParam<LimitCase>
{
};

// Builds a case that goes through setValue. The size comes last with 0 as default because only the
// text columns need one.
LimitCase value(const char* why, FieldType type, const QVariant& given, const QVariant& expected, int size = 0)
{
    return {why, type, size, false, given, expected};
}
// Builds a case that goes through setText, as if typed in an editor. The text is read as UTF-8 so
// that Danish letters arrive as single characters.
LimitCase text(const char* why, FieldType type, const char* given, const QVariant& expected, int size = 0)
{
    return {why, type, size, true, QString::fromUtf8(given), expected};
}
QVariant utf8(const char* text) { return QString::fromUtf8(text); }

// An invalid QVariant marks a refusal, which is what the test looks for with isValid(). A case can
// therefore not expect a null to be stored.
const QVariant refused;
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
// The largest float widened to a double, which is exact, so the highest value can be compared
// without rounding.
constexpr double floatMax = double(std::numeric_limits<float>::max());

} // namespace

// Every column's limit is kept when a value is set, typed or given: the last value that fits is stored as it is,
// one step beyond is refused with a message naming the field, and the field keeps what it held.
TEST_P(FieldLimitsTable, HoldsUpToTheLimitAndRefusesOneBeyond)
{
    const LimitCase& c = GetParam();
    FieldDef def = defineField(QStringLiteral("Sortering"), c.type, c.size);
    // The label differs from the field name so that the test can tell which of them the message
    // uses: the user must see Nummer, not Sortering.
    def.label = QStringLiteral("Nummer");
    Dataset ds(QStringLiteral("t"));
    ds.setFields({def});
    ds.open();
    ds.append();
    Field f = ds.field(QStringLiteral("Sortering"));
    const auto set = [&] { c.typedIn ? f.setText(c.given.toString()) : f.setValue(c.given); };
    if (c.expected.isValid()) {
        set();
        EXPECT_EQ(f.value(), c.expected);
        // QVariant compares numbers by value across types, so 12.0 would pass for 12. Comparing
        // the types as well proves that a double given to a SMALLINT is held as an int.
        EXPECT_EQ(f.value().metaType(), c.expected.metaType()) << "held in the field type's own form";
        return;
    }
    try {
        set();
        FAIL() << "accepted " << f.value().toString().toStdString();
    } catch (const Error& e) {
        // The label may stand in quotes or in parentheses, as the wording depends on the kind of
        // refusal.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Nummer\"")) ||
                    e.message().contains(QStringLiteral("(Nummer)")))
            << e.message().toStdString();
    }
    // The row is new and nothing was set before, so the value the field must keep is null.
    EXPECT_TRUE(f.isNull()) << "a refused value leaves the field as it was";
}

// Cases come in pairs at each limit, the last that fits and the first that does not. Money is
// rounded before its limit is checked: 9999999999999999,995 becomes 10000000000000000,00, one
// digit too many, while -0,005 becomes -1 øre. The lowest int is written as -2147483647 - 1
// because 2147483648 does not fit an int before the minus is applied. "Ærø Kjærsø" has 10
// characters but 14 bytes in UTF-8, so a size counted in bytes would refuse it.
INSTANTIATE_TEST_SUITE_P(
    Types, FieldLimitsTable,
    ::testing::Values(
        // SMALLINT: -32768 to 32767. A file's Nummer of 40000 was once stored as -25536.
        value("smallint lowest", FieldType::SmallInt, -32768, -32768),
        value("smallint highest", FieldType::SmallInt, 32767, 32767),
        value("smallint below", FieldType::SmallInt, -32769, refused),
        value("smallint above", FieldType::SmallInt, 32768, refused),
        value("smallint far above", FieldType::SmallInt, 40000, refused),
        text("smallint typed lowest", FieldType::SmallInt, "-32768", -32768),
        text("smallint typed highest", FieldType::SmallInt, " 32767 ", 32767),
        text("smallint typed below", FieldType::SmallInt, "-32769", refused),
        text("smallint typed above", FieldType::SmallInt, "32768", refused),
        value("a whole double is a whole number", FieldType::SmallInt, 12.0, 12),
        value("a fraction is no whole number", FieldType::SmallInt, 12.5, refused),
        value("a number as text is read", FieldType::SmallInt, utf8("12"), 12),
        // INTEGER
        value("integer lowest", FieldType::Integer, qlonglong(-2147483648LL), int(-2147483647 - 1)),
        value("integer highest", FieldType::Integer, qlonglong(2147483647LL), 2147483647),
        value("integer below", FieldType::Integer, qlonglong(-2147483649LL), refused),
        value("integer above", FieldType::Integer, qlonglong(2147483648LL), refused),
        value("integer above, unsigned", FieldType::Integer, 2147483648U, refused),
        text("integer typed lowest", FieldType::Integer, "-2147483648", int(-2147483647 - 1)),
        text("integer typed highest", FieldType::Integer, "+2147483647", 2147483647),
        text("integer typed below", FieldType::Integer, "-2147483649", refused),
        text("integer typed above", FieldType::Integer, "2147483648", refused),
        // BIGINT: one beyond is no qint64, so it comes unsigned, as a double or typed.
        value("bigint lowest", FieldType::LargeInt, qlonglong(int64Min), qlonglong(int64Min)),
        value("bigint highest", FieldType::LargeInt, qlonglong(int64Max), qlonglong(int64Max)),
        value("bigint above, unsigned", FieldType::LargeInt, qulonglong(int64Max) + 1, refused),
        value("bigint below, as a double", FieldType::LargeInt, -1e19, refused),
        text("bigint typed lowest", FieldType::LargeInt, "-9223372036854775808", qlonglong(int64Min)),
        text("bigint typed highest", FieldType::LargeInt, "9223372036854775807", qlonglong(int64Max)),
        text("bigint typed below", FieldType::LargeInt, "-9223372036854775809", refused),
        text("bigint typed above", FieldType::LargeInt, "9223372036854775808", refused),
        // NUMERIC(18,2), held in øre: 18 digits at most, every one of them kept.
        value("money highest", FieldType::Currency, qlonglong(999999999999999999LL), qlonglong(999999999999999999LL)),
        value("money lowest", FieldType::Currency, qlonglong(-999999999999999999LL), qlonglong(-999999999999999999LL)),
        value("money above", FieldType::Currency, qlonglong(1000000000000000000LL), refused),
        value("money below", FieldType::Currency, qlonglong(-1000000000000000000LL), refused),
        text("money typed highest", FieldType::Currency, "9.999.999.999.999.999,99", qlonglong(999999999999999999LL)),
        text("money typed lowest", FieldType::Currency, "-9999999999999999,99", qlonglong(-999999999999999999LL)),
        text("money typed above", FieldType::Currency, "10.000.000.000.000.000,00", refused),
        text("money typed below", FieldType::Currency, "-10000000000000000", refused),
        text("money rounded up beyond the limit", FieldType::Currency, "9999999999999999,995", refused),
        text("a huge fee is refused, not turned negative", FieldType::Currency, "99999999999999999999999", refused),
        text("money rounds half away from zero", FieldType::Currency, "-0,005", qlonglong(-1)),
        // FLOAT
        value("float highest", FieldType::Float, floatMax, floatMax),
        value("float above", FieldType::Float, 1e39, refused), value("float below", FieldType::Float, -1e39, refused),
        value("float not a number", FieldType::Float, std::nan(""), refused),
        text("float typed as an editor shows it", FieldType::Float, "1,5e+20", 1.5e20),
        text("float typed above", FieldType::Float, "1e+39", refused),
        text("float typed beyond a double", FieldType::Float, "-1e400", refused),
        // VARCHAR(10), counted in characters
        value("text at its size", FieldType::String, utf8("Ærø Kjærsø"), utf8("Ærø Kjærsø"), 10),
        value("text one beyond", FieldType::String, utf8("Ærø Kjærsøe"), refused, 10),
        text("text typed at its size", FieldType::String, "Ærø Kjærsø", utf8("Ærø Kjærsø"), 10),
        text("text typed one beyond", FieldType::String, "Ærø Kjærsøe", refused, 10)));
