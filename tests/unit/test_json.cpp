/*
 * Checks the conversion between dataset fields and JSON in both directions, the loading of whole
 * answers into a temporary dataset, and the reader and writer beneath them. The first tables run
 * single values through a dataset with one field; the later ones build a small layout, load an
 * answer and compare the rows as text. Three outcomes are kept apart throughout: a value that
 * cannot be read leaves the field as it was, a value the column cannot hold raises an error, and a
 * text that is not JSON gives false and no rows.
 */
#include "common/Errors.h"
#include "exchange/Json.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Json;

namespace {

// One field of `type`, appended and holding `value`, in a dataset of its own.
std::unique_ptr<Dataset> oneField(FieldType type, const QVariant& value, int size = 0)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("cdsTest"));
    ds->setFields({defineField(QStringLiteral("Felt"), type, size)});
    ds->loadRecords({});
    ds->open();
    // The row is appended but not posted, so callers read and write the field while the row is
    // still being edited.
    ds->append();
    ds->field(0).setValue(value);
    return ds;
}

// Stores the field as the only member, "k", of a new object and gives back the object's whole
// text, so that quotes and number spelling are compared exactly.
QString stored(FieldType type, const QVariant& value, TypeOverride override = std::nullopt, int size = 0)
{
    auto ds = oneField(type, value, size);
    Value object = Value::object();
    // The field is kept in a local variable because storeFieldValueToJSON takes a pointer, where
    // nullptr stands for a column that was not found.
    const Field field = ds->field(0);
    storeFieldValueToJSON(object, &field, QStringLiteral("k"), override);
    return QString::fromLatin1(toJson(object));
}

// Wraps the given text in an object under "k", so that a case can be any JSON value, and returns
// that value. If the text cannot be parsed, the failure is recorded and an empty Value returned,
// so the table goes on to its next case.
Value member(const char* json)
{
    const auto document = parse(QByteArray("{\"k\":") + json + "}");
    EXPECT_TRUE(document.has_value()) << json;
    return document ? document->members().front().value : Value();
}

// Sets the field to `before`, loads the JSON over it and returns what the field then holds. A
// value in `before` shows whether the load left the field alone or cleared it, which a field that
// starts as null could not show.
QVariant loaded(FieldType type, const char* json, const QVariant& before = QVariant(),
                TypeOverride override = std::nullopt, int size = 0)
{
    auto ds = oneField(type, before, size);
    loadFieldValueFromJSON(member(json), ds->field(0), override);
    return ds->field(0).value();
}

QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

} // namespace

// ------------------------------------------------------------------------------------------ field to JSON

TEST(JsonStore, EachTypeGivesItsValue)
{
    // With this override the start of a text decides: T and yes give true, while F, Ja and empty
    // text give false. Null is not taken for false but stays null.
    const auto B = TypeOverride(FieldType::Boolean);
    const struct
    {
        const char* why;
        FieldType type;
        // Dates with a day count of 1 or less go out as empty text, counted from 30 December 1899
        // as day 0. So 31 December 1899 is empty and 1 January 1900, day 2, is written. In a
        // date-time the time of day counts too: one millisecond past day 1 is enough to be
        // written. A time field has no such limit, and midnight goes out as a time.
        QVariant value;
        // Left empty, the field's own type decides the form. An override picks another one, so the
        // same date-time can go out as its date alone or its time alone.
        TypeOverride override;
        const char* expected; // the member's value as written
    } cases[] = {
        {"text as text", FieldType::String, "Skovly", {}, "\"Skovly\""},
        {"null text is JSON null", FieldType::String, QVariant(), {}, "null"},
        {"memo, a line break escaped", FieldType::Memo, "a\nb", {}, "\"a\\u000Ab\""},
        {"16-bit number", FieldType::SmallInt, -7, {}, "-7"},
        {"32-bit number", FieldType::Integer, 2147483647, {}, "2147483647"},
        // 2^53 + 1 has no double: it must not pass through one.
        {"64-bit number, every digit", FieldType::LargeInt, qlonglong(9007199254740993LL), {}, "9007199254740993"},
        {"flag T is the string true", FieldType::Boolean, "T", {}, "\"true\""},
        {"flag F is the string false", FieldType::Boolean, "F", {}, "\"false\""},
        {"flag y counts as true", FieldType::Boolean, "y", {}, "\"true\""},
        {"override: text T", FieldType::String, "T", B, "\"true\""},
        {"override: text F", FieldType::String, "F", B, "\"false\""},
        {"override: empty text", FieldType::String, "", B, "\"false\""},
        {"override: yes starts with y", FieldType::String, "yes", B, "\"true\""},
        {"override: Ja starts with J", FieldType::String, "Ja", B, "\"false\""},
        {"override: null stays null", FieldType::String, QVariant(), B, "null"},
        // A FLOAT column gives back 9.30000019073486; the shortest text of that float is 9.3.
        {"FLOAT 9,3 as read back", FieldType::Float, double(9.3f), {}, "9.3"},
        {"FLOAT 9,3 as typed", FieldType::Float, 9.3, {}, "9.3"},
        {"FLOAT 0,1", FieldType::Float, 0.1, {}, "0.1"},
        {"FLOAT whole", FieldType::Float, 3.0, {}, "3"},
        {"FLOAT negative", FieldType::Float, -2.5, {}, "-2.5"},
        {"FLOAT large", FieldType::Float, 1e20, {}, "1e+20"},
        {"amount 12,50 from hundredths", FieldType::Currency, "12,50", {}, "12.5"},
        {"amount with every digit", FieldType::Currency, "1234567,89", {}, "1234567.89"},
        {"amount zero", FieldType::Currency, "0", {}, "0"},
        {"null date is JSON null", FieldType::Date, QVariant(), {}, "null"},
        {"day 0 is empty", FieldType::Date, QDate(1899, 12, 30), {}, "\"\""},
        {"day 1 is empty", FieldType::Date, QDate(1899, 12, 31), {}, "\"\""},
        {"day 2 is a date", FieldType::Date, QDate(1900, 1, 1), {}, "\"1900-01-01\""},
        {"before day 0 is empty", FieldType::Date, QDate(1800, 1, 1), {}, "\"\""},
        {"a date", FieldType::Date, QDate(2024, 3, 9), {}, "\"2024-03-09\""},
        {"date-time at day count 1", FieldType::DateTime, at(1899, 12, 31), {}, "\"\""},
        {"date-time just past day count 1",
         FieldType::DateTime,
         at(1899, 12, 31, 0, 0, 0, 1),
         {},
         "\"1899-12-31 00:00:00.001\""},
        {"date-time at noon of day 0", FieldType::DateTime, at(1899, 12, 30, 12), {}, "\"\""},
        {"a date-time", FieldType::DateTime, at(2024, 3, 9, 14, 5), {}, "\"2024-03-09 14:05:00.000\""},
        {"half past eight", FieldType::Time, QTime(8, 30), {}, "\"08:30:00.000\""},
        {"midnight is still a time", FieldType::Time, QTime(0, 0), {}, "\"00:00:00.000\""},
        {"null time", FieldType::Time, QVariant(), {}, "null"},
        {"date-time sent as date", FieldType::DateTime, at(2024, 3, 9, 14, 5), FieldType::Date, "\"2024-03-09\""},
        {"date-time sent as time", FieldType::DateTime, at(2024, 3, 9, 14, 5), FieldType::Time, "\"14:05:00.000\""},
        {"number sent as text", FieldType::Integer, 42, FieldType::String, "\"42\""},
        {"number sent as float", FieldType::Integer, 7, FieldType::Float, "7"},
    };
    // The size of 20 is passed for every type, but the expectations depend on it only for text,
    // where it leaves room for the longest value.
    for (const auto& c : cases)
        EXPECT_EQ(stored(c.type, c.value, c.override, 20), QStringLiteral("{\"k\":%1}").arg(c.expected)) << c.why;
}

TEST(JsonStore, MissingFieldNamesTheKey)
{
    Value object = Value::object();
    try {
        storeFieldValueToJSON(object, nullptr, QStringLiteral("Navn"));
        FAIL() << "no error";
    } catch (const Error& e) {
        // There is no field to take a name from, so the message gives the key that was asked for.
        EXPECT_EQ(e.message(), QStringLiteral("storeFieldValueToJSON: Column not found = Navn"));
    }
    // The check for a missing field must come before anything is added, or the object would be
    // left with half a member.
    EXPECT_TRUE(object.members().empty());
}

TEST(JsonStore, MembersKeepTheOrderTheyWereAddedIn)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("cdsTest"));
    ds->setFields({defineField(QStringLiteral("Navn"), FieldType::String, 10),
                   defineField(QStringLiteral("Nr"), FieldType::Integer)});
    ds->loadRecords({});
    ds->open();
    ds->append();
    ds->field(0).setValue(QStringLiteral("Ærø"));
    ds->field(1).setValue(5);
    Value object = Value::object();
    // The number is the second field but is stored first, so the expected text shows that the
    // order of calls decides and not the order of the fields.
    const Field nr = ds->field(1), navn = ds->field(0);
    storeFieldValueToJSON(object, &nr, QStringLiteral("nr"));
    storeFieldValueToJSON(object, &navn, QStringLiteral("navn"));
    EXPECT_EQ(toJson(object), QByteArray("{\"nr\":5,\"navn\":\"\\u00C6r\\u00F8\"}"));
}

// ---------------------------------------------------------------------------------------- JSON to field

TEST(JsonLoad, EachTypeReadsItsText)
{
    // An invalid QVariant serves in both columns of the table: as a field that starts empty and as
    // one expected to stay so.
    const QVariant null;
    // Whole numbers may have blanks or a plus sign around them, but 12.5 or 2147483648 in a 32-bit
    // field counts as unreadable and leaves the field alone. A flag is true only for the word
    // true, in any letter case and between blanks; 1 and yes give F, not an untouched field.
    // Amounts are not read at all.
    const struct
    {
        const char* why;
        FieldType type;
        // Dates are read by position, with year, month and day at characters 1, 6 and 9 and
        // whatever stands between them ignored, or as en-US text with the month first. So 3/9/2024
        // is 9 March, and 31/12/1999 fails because there is no month 31. A leading blank shifts
        // the positions and fails; a trailing one lies beyond them. A date-time needs its time
        // when read by position, but not in the en-US form.
        const char* json;
        // JSON null, the text null and empty text are all tried over an existing "x", which must
        // survive each of them.
        QVariant before;
        QVariant expected; // null: the field stayed null
    } cases[] = {
        {"a string", FieldType::String, "\"Skovly\"", null, "Skovly"},
        {"blanks kept in text", FieldType::String, "\"  a  \"", null, "  a  "},
        {"a quoted text loses its quotes", FieldType::String, "\"\\\"Skovly\\\"\"", null, "Skovly"},
        {"a quote at the start only stays", FieldType::String, "\"\\\"Skovly\\\" Kaninavl\"", null,
         "\"Skovly\" Kaninavl"},
        {"a lone quote stays", FieldType::String, "\"\\\"\"", null, "\""},
        {"a number as written", FieldType::String, "12.50", null, "12.50"},
        {"true as its word", FieldType::String, "true", null, "true"},
        {"null leaves the field", FieldType::String, "null", "x", "x"},
        {"the text null leaves the field", FieldType::String, "\"null\"", "x", "x"},
        {"empty text leaves the field", FieldType::String, "\"\"", "x", "x"},
        {"a list gives no text", FieldType::String, "[1,2]", "x", "x"},
        {"an object gives no text", FieldType::Memo, "{\"a\":1}", "x", "x"},
        {"memo", FieldType::Memo, "\"linje 1\\r\\nlinje 2\"", null, "linje 1\r\nlinje 2"},
        {"whole number", FieldType::Integer, "17", null, 17},
        {"17 between blanks", FieldType::Integer, "\" 17 \"", null, 17},
        {"12.5 is no whole number", FieldType::Integer, "12.5", null, null},
        {"12.5 leaves a value", FieldType::Integer, "12.5", 3, 3},
        {"plus sign", FieldType::Integer, "\"+5\"", null, 5},
        {"smallest 32-bit", FieldType::Integer, "-2147483648", null, -2147483648LL},
        {"beyond 32 bits", FieldType::Integer, "2147483648", null, null},
        {"letters", FieldType::Integer, "\"12a\"", null, null},
        {"16-bit", FieldType::SmallInt, "-300", null, -300},
        {"largest 64-bit", FieldType::LargeInt, "9223372036854775807", null, qlonglong(9223372036854775807LL)},
        {"beyond 64 bits", FieldType::LargeInt, "9223372036854775808", null, null},
        {"64-bit fraction", FieldType::LargeInt, "\"12.0\"", null, null},
        {"TRUE in capitals", FieldType::Boolean, "\"TRUE\"", null, "T"},
        {"true", FieldType::Boolean, "true", null, "T"},
        {"true between blanks", FieldType::Boolean, "\" true \"", null, "T"},
        {"1 is false", FieldType::Boolean, "1", null, "F"},
        {"false", FieldType::Boolean, "false", "T", "F"},
        {"yes is false", FieldType::Boolean, "\"yes\"", null, "F"},
        {"float", FieldType::Float, "9.3", null, 9.3},
        {"float with exponent", FieldType::Float, "1e3", null, 1000.0},
        {"float between blanks", FieldType::Float, "\" 2.5 \"", null, 2.5},
        {"decimal comma is no en-US number", FieldType::Float, "\"1,5\"", null, null},
        {"float letters", FieldType::Float, "\"abc\"", null, null},
        {"an amount is never read", FieldType::Currency, "12.5", null, null},
        {"date by position", FieldType::Date, "\"2024-03-09\"", null, QDate(2024, 3, 9)},
        {"en-US date", FieldType::Date, "\"3/9/2024\"", null, QDate(2024, 3, 9)},
        {"en-US date, December", FieldType::Date, "\"12/31/1999\"", null, QDate(1999, 12, 31)},
        {"leading blank breaks the positions", FieldType::Date, "\" 2024-03-09\"", null, null},
        {"trailing blank is past the positions", FieldType::Date, "\"2024-03-09 \"", null, QDate(2024, 3, 9)},
        {"date with a time", FieldType::Date, "\"2024-03-09 14:05:07\"", null, QDate(2024, 3, 9)},
        {"separators are not looked at", FieldType::Date, "\"2024x03y09\"", null, QDate(2024, 3, 9)},
        {"no 30 February", FieldType::Date, "\"2024-02-30\"", null, null},
        {"no year 0", FieldType::Date, "\"0000-01-01\"", null, null},
        {"day first is no en-US date", FieldType::Date, "\"31/12/1999\"", null, null},
        {"time as sent", FieldType::Time, "\"08:30:00.000\"", null, QTime(8, 30)},
        {"en-US time", FieldType::Time, "\"8:30\"", null, QTime(8, 30)},
        {"en-US afternoon", FieldType::Time, "\"2:05 PM\"", null, QTime(14, 5)},
        {"time by position, millisecond unreadable", FieldType::Time, "\"08h30m07sxyz\"", null, QTime(8, 30, 7)},
        {"time by position with millisecond", FieldType::Time, "\"08h30m07s123\"", null, QTime(8, 30, 7, 123)},
        {"hour 25", FieldType::Time, "\"25:00\"", null, null},
        {"date-time without millisecond", FieldType::DateTime, "\"2024-03-09 14:05:07\"", null,
         at(2024, 3, 9, 14, 5, 7)},
        {"date-time with millisecond", FieldType::DateTime, "\"2024-03-09T14:05:07.123\"", null,
         at(2024, 3, 9, 14, 5, 7, 123)},
        {"date alone is no date-time", FieldType::DateTime, "\"2024-03-09\"", null, null},
        {"date alone leaves a value", FieldType::DateTime, "\"2024-03-09\"", at(2000, 1, 1), at(2000, 1, 1)},
        {"en-US date-time", FieldType::DateTime, "\"3/9/2024 2:05:07 PM\"", null, at(2024, 3, 9, 14, 5, 7)},
        {"en-US date alone", FieldType::DateTime, "\"3/9/2024\"", null, at(2024, 3, 9)},
    };
    for (const auto& c : cases) {
        const QVariant v = loaded(c.type, c.json, c.before, std::nullopt, 30);
        // Validity is compared first because a null and an empty text both turn into "" below and
        // would look equal.
        EXPECT_EQ(v.isValid(), c.expected.isValid()) << c.why;
        if (c.expected.isValid()) {
            // Compared as text because the field may hold another number type than the table, as
            // with -2147483648, written here as a 64-bit value.
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.why;
        }
    }
}

TEST(JsonLoad, BooleanOverrideOnTextSetsTheFlagText)
{
    // The flag letter is stored and not the word, so a column one character wide is enough for
    // "true".
    EXPECT_EQ(loaded(FieldType::String, "\"true\"", {}, FieldType::Boolean, 1), QVariant("T"));
    EXPECT_EQ(loaded(FieldType::String, "\"nej\"", {}, FieldType::Boolean, 1), QVariant("F"));
    // Overridden to text, a number field takes the text as it is.
    EXPECT_EQ(loaded(FieldType::Integer, "\" 17 \"", {}, FieldType::String), QVariant(17));
    // The blanks are gone because the text was read as a number first. All four characters would
    // have fitted in the column of 5, so this is not the result of a cut.
    EXPECT_EQ(loaded(FieldType::String, "\" 17 \"", {}, FieldType::Integer, 5), QVariant("17"));
}

TEST(JsonLoad, AValueTheColumnCannotHoldIsRefusedAndTheFieldKept)
{
    // Valid whole number, but not for a 16-bit column; too large a float for a FLOAT; too long a text.
    const struct
    {
        FieldType type;
        const char* json;
        int size;
    } cases[] = {{FieldType::SmallInt, "40000", 0}, {FieldType::Float, "1e39", 0}, {FieldType::String, "\"abc\"", 2}};
    for (const auto& c : cases) {
        auto ds = oneField(c.type, QVariant(), c.size);
        // Unlike 2147483648 in a 32-bit field, which is skipped silently, 40000 is read as a whole
        // number and only then refused by the 16-bit column. A float ends near 3.4e38, so 1e39 is
        // refused in the same way.
        EXPECT_THROW(loadFieldValueFromJSON(member(c.json), ds->field(0)), Error) << c.json;
        EXPECT_TRUE(ds->field(0).isNull()) << c.json;
    }
}

// ------------------------------------------------------------------------------------- collection and rows

TEST(JsonCollection, ArrayObjectOrNothing)
{
    const struct
    {
        const char* json;
        const char* expected; // the collection as written; nullptr: nothing
    } cases[] = {
        {"[1,2]", "[1,2]"},
        {"{\"collection\":[{\"a\":1}],\"n\":2}", "[{\"a\":1}]"},
        {"{\"Collection\":[1]}", "{\"Collection\":[1]}"}, // the name is exact
        {"{\"a\":1}", "{\"a\":1}"},
        {"{\"collection\":5}", "5"},
        {"{\"collection\":[1],\"collection\":[2]}", "[2]"}, // applied in turn: the last one
        {"5", nullptr},
        {"\"collection\"", nullptr},
        {"null", nullptr},
        {"true", nullptr},
    };
    for (const auto& c : cases) {
        const auto document = parse(c.json);
        ASSERT_TRUE(document) << c.json;
        // An object with a member named collection gives that member, whatever its type, so
        // {"collection":5} gives the 5. Without one, the object or array itself is the collection.
        // A bare number, text, word or null gives nullptr.
        const Value* collection = getJSONCollection(*document);
        if (!c.expected) {
            EXPECT_EQ(collection, nullptr) << c.json;
            continue;
        }
        ASSERT_NE(collection, nullptr) << c.json;
        EXPECT_EQ(toJson(*collection), QByteArray(c.expected)) << c.json;
    }
}

namespace {

// The layout of a small fetch: a required name, a number, a flag; sorted by name, then number.
Layout animals()
{
    // The width of 10 and the required mark on navn are what the tests of long names and failing
    // rows rest on; changing either changes their expected rows.
    return {{defineField(QStringLiteral("navn"), FieldType::String, 10, true),
             defineField(QStringLiteral("Nr"), FieldType::Integer),
             defineField(QStringLiteral("Solgt"), FieldType::Boolean, 1)},
            QStringLiteral("navn;Nr")};
}

// Gives each row as its values joined by "|", in the dataset's current order. A null is written as
// "-", so that it can be told from an empty text.
QStringList rows(Dataset& ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList values;
        for (int f = 0; f < ds.fieldCount(); ++f)
            values << (ds.value(r, f).isValid() ? ds.value(r, f).toString() : QStringLiteral("-"));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

TEST(JsonDataset, AnswersGiveRowsInTheLayoutsOrder)
{
    const struct
    {
        const char* why;
        const char* json;
        // True means that the answer held a collection, even an empty or unusable one: [] and
        // {"collection":5} give true with no rows. A bare number and text that is not JSON give
        // false.
        bool result;
        QStringList expected;
    } cases[] = {
        {"collection of two",
         "{\"collection\":[{\"navn\":\"B\",\"Nr\":1},{\"navn\":\"A\",\"Nr\":2}]}",
         true,
         {"A|2|-", "B|1|-"}},
        {"a single object", "{\"navn\":\"A\",\"Solgt\":\"true\"}", true, {"A|-|T"}},
        {"a bare array", "[{\"navn\":\"A\",\"Nr\":2},{\"navn\":\"A\",\"Nr\":1}]", true, {"A|1|-", "A|2|-"}},
        {"name without regard to case", "{\"NAVN\":\"A\",\"nr\":3}", true, {"A|3|-"}},
        {"unknown members are skipped", "{\"navn\":\"A\",\"farve\":\"hvid\"}", true, {"A|-|-"}},
        {"duplicates in turn", "{\"navn\":\"A\",\"Nr\":1,\"Nr\":2}", true, {"A|2|-"}},
        {"a later null keeps the value", "{\"navn\":\"A\",\"Nr\":1,\"Nr\":null}", true, {"A|1|-"}},
        {"a later unreadable value keeps it", "{\"navn\":\"A\",\"Nr\":1,\"Nr\":\"x\"}", true, {"A|1|-"}},
        {"a later name wins", "{\"navn\":\"A\",\"navn\":\"B\"}", true, {"B|-|-"}},
        {"an empty list", "[]", true, {}},
        {"a collection that is a number", "{\"collection\":5}", true, {}},
        {"a bare number", "5", false, {}},
        {"not JSON", "{\"navn\":", false, {}},
        {"empty", "", false, {}},
    };
    for (const auto& c : cases) {
        Dataset ds(QStringLiteral("cdsTempDyr"));
        // The layout must be in place before the load, which finds its fields by name and leaves
        // the rows in the layout's order. Each case gets a new dataset, so no rows carry over.
        BuildTemporaryDataset(ds, animals());
        EXPECT_EQ(loadJSONToDataset(ds, c.json), c.result) << c.why;
        // Rows are expected in sort order and not as sent: B with 1 and then A with 2 comes out as
        // A|2|- and B|1|-.
        EXPECT_EQ(rows(ds), c.expected) << c.why;
        // Loaded rows must not count as edits, or the dataset would seem to have unsaved work
        // straight after a load.
        EXPECT_FALSE(ds.store()->hasChanges()) << c.why;
        EXPECT_EQ(ds.state(), DatasetState::Browse) << c.why;
    }
}

TEST(JsonDataset, AFailingRowIsDroppedAndItsErrorPassedOn)
{
    const struct
    {
        const char* why;
        const char* json;
        // Both texts are valid JSON, so the fault is in the rows and must come as an error with a
        // message, not as the false that text without JSON gives.
        QString message;
        QStringList kept;
    } cases[] = {
        {"an array of numbers", "[1,2]", "cdsTempDyr: Svaret indeholder en liste med andet end objekter.", {}},
        {"the required name missing", "[{\"navn\":\"A\"},{\"Nr\":2}]", "Feltet 'navn' skal udfyldes.", {"A|-|-"}},
    };
    for (const auto& c : cases) {
        Dataset ds(QStringLiteral("cdsTempDyr"));
        BuildTemporaryDataset(ds, animals());
        try {
            loadJSONToDataset(ds, c.json);
            ADD_FAILURE() << c.why << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message) << c.why;
        }
        // The row that failed must have been given up; a dataset left in the middle of an append
        // would fail this check.
        EXPECT_EQ(ds.state(), DatasetState::Browse) << c.why;
        // Rows finished before the fault stay: A is kept and the row without a name is dropped. A
        // list that is not valid JSON keeps none, as a later test shows.
        EXPECT_EQ(rows(ds), c.kept) << c.why;
    }
}

TEST(JsonDataset, ATemporaryDatasetCutsALongTextAndHoldsAnyCharacter)
{
    // What a service sent is held to be looked at: a text longer than the layout's size is cut (a character
    // outside the basic plane is never cut in half), and characters Latin-1 cannot hold are kept until the rows
    // are written into a database.
    const struct
    {
        const char* why;
        const char* json;
        QStringList expected;
    } cases[] = {
        {"too long a name", "[{\"navn\":\"Abcdefghijk\"}]", {"Abcdefghij|-|-"}},
        {"typographic apostrophe and euro", "[{\"navn\":\"O\u2019Brien \u20ac\"}]", {"O\u2019Brien \u20ac|-|-"}},
        {"a rabbit at the cut", "[{\"navn\":\"Abcdefghi\\ud83d\\udc07\"}]", {"Abcdefghi|-|-"}},
        {"a rabbit that fits", "[{\"navn\":\"Abcdefgh\\ud83d\\udc07\"}]", {"Abcdefgh\U0001F407|-|-"}},
    };
    for (const auto& c : cases) {
        Dataset ds(QStringLiteral("cdsTempDyr"));
        BuildTemporaryDataset(ds, animals());
        EXPECT_TRUE(loadJSONToDataset(ds, c.json)) << c.why;
        // The size counts UTF-16 units, and the rabbit takes two. Nine letters and a rabbit make
        // 11, and a cut at 10 would split the pair, so only the nine letters stay. Eight letters
        // and a rabbit make exactly 10 and fit.
        EXPECT_EQ(rows(ds), c.expected) << c.why;
    }
    // A dataset of a database table still refuses a text too long for its column.
    auto table = oneField(FieldType::String, QVariant(), 10);
    // The same eleven letters were cut to ten above. Here the fields were set directly and not
    // through BuildTemporaryDataset, and the load must raise an error instead.
    EXPECT_THROW(loadFieldValueFromJSON(member("\"Abcdefghijk\""), table->field(0)), Error);
}

TEST(JsonDataset, AListThatIsNoJsonGivesNoRowAtAll)
{
    // The rows of a list are read as it is read: a fault after good rows must still leave the dataset empty.
    const std::string deep = "[{\"navn\":\"A\"}," + std::string(300, '[') + std::string(300, ']') + "]";
    // The brackets in `deep` are balanced, so the nesting of 300 levels is its only fault, and it
    // comes after a good row.
    const struct
    {
        const char* why;
        std::string json;
    } cases[] = {
        {"cut off after a row", "[{\"navn\":\"A\"},{\"navn\":\"B\""},
        {"garbage after the list", "[{\"navn\":\"A\"}] x"},
        {"a bad row after a good one", "[{\"navn\":\"A\"},{\"navn\" \"B\"}]"},
        {"a row that is not an object after a bad tail", "[{\"navn\":\"A\"},1,"},
        {"nested deeper than any answer", deep},
    };
    for (const auto& c : cases) {
        Dataset ds(QStringLiteral("cdsTempDyr"));
        BuildTemporaryDataset(ds, animals());
        // The fourth case has a number where an object belongs, which on its own raises an error.
        // Since the text is also cut off, false is expected without an error: whether it is JSON
        // at all is settled first.
        EXPECT_FALSE(loadJSONToDataset(ds, QByteArrayView(c.json.data(), qsizetype(c.json.size())))) << c.why;
        EXPECT_EQ(ds.state(), DatasetState::Browse) << c.why;
        EXPECT_EQ(rows(ds), QStringList{}) << c.why;
    }
    // Blanks and a byte-order mark before the list change nothing.
    Dataset ds(QStringLiteral("cdsTempDyr"));
    BuildTemporaryDataset(ds, animals());
    // The second row names navn twice, so this also shows that the last value wins when rows are
    // read straight from a list.
    EXPECT_TRUE(loadJSONToDataset(ds, "\xEF\xBB\xBF \r\n\t[{\"navn\":\"A\"},{\"navn\":\"B\",\"navn\":\"C\"}]"));
    EXPECT_EQ(rows(ds), (QStringList{"A|-|-", "C|-|-"}));
}

TEST(JsonDataset, KeyNameMappingChoosesTheField)
{
    Dataset ds(QStringLiteral("cdsTempDyr"));
    BuildTemporaryDataset(ds, animals());
    // Receives the member's name as sent and returns the field name to look for. Names it does not
    // know must be returned as they are, or those members would no longer find their fields.
    const KeyNameMapping mapping = [](const QString& name) {
        return name == QLatin1String("name") ? QStringLiteral("navn") : name;
    };
    // Without the mapping, "name" would be skipped as unknown and the row refused, since navn is
    // required.
    EXPECT_TRUE(loadJSONToDataset(ds, "{\"name\":\"A\"}", mapping));
    EXPECT_EQ(rows(ds), QStringList{"A|-|-"});
}

TEST(JsonDataset, BuildingAgainReplacesStructureOrderAndRows)
{
    Dataset ds(QStringLiteral("cdsTempDyr"));
    BuildTemporaryDataset(ds, animals());
    // A row is loaded first so that the second build has something to remove.
    ASSERT_TRUE(loadJSONToDataset(ds, "[{\"navn\":\"A\"}]"));
    // The sort text has blanks around its names and a semicolon at the end; both must be ignored
    // and give just Tal and Kode.
    BuildTemporaryDataset(ds, {{defineField(QStringLiteral("Kode"), FieldType::String, 5),
                                defineField(QStringLiteral("Tal"), FieldType::Float)},
                               QStringLiteral(" Tal ; Kode ;")});
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("navn")), -1);
    EXPECT_EQ(ds.orderFields(), (QStringList{"Tal", "Kode"}));
    EXPECT_EQ(ds.recordCount(), 0);
    ASSERT_TRUE(loadJSONToDataset(ds, "[{\"Kode\":\"x\",\"Tal\":2.5},{\"Kode\":\"y\",\"Tal\":0.5}]"));
    // Tal now leads the order, so y with 0.5 comes before x with 2.5, although x was sent first
    // and has the lower Kode.
    EXPECT_EQ(rows(ds), (QStringList{"y|0.5", "x|2.5"}));
    EXPECT_FALSE(ds.store()->hasChanges());
}

TEST(JsonDataset, AnUnknownSortFieldIsRefused)
{
    Dataset ds(QStringLiteral("cdsTempDyr"));
    // The layout has only Kode, so sorting by Navn must fail while building and not later, when
    // rows arrive.
    EXPECT_THROW(BuildTemporaryDataset(
                     ds, {{defineField(QStringLiteral("Kode"), FieldType::String, 5)}, QStringLiteral("Navn")}),
                 Error);
}

// --------------------------------------------------------------------------------------- reader and writer

TEST(JsonText, ReaderKeepsOrderDuplicatesAndNumberText)
{
    // What goes in comes out unchanged when it holds no blanks and nothing to escape.
    const char* texts[] = {
        "{\"b\":1,\"a\":2,\"b\":3}",
        "[12.50,1E5,-0.0,0.000,123456789012345678901234567890,-9223372036854775808,18446744073709551615]",
        "{\"a\":{\"b\":[true,false,null,\"\"]},\"c\":[]}",
        "\"x\"",
        "7",
    };
    // Numbers must be kept as their text and not as a double: 12.50 would lose its zero, 1E5 its
    // spelling and the 30-digit number most of its digits.
    for (const char* text : texts) {
        const auto document = parse(text);
        ASSERT_TRUE(document) << text;
        EXPECT_EQ(toJson(*document), QByteArray(text));
    }
    const auto document = parse(" { \"n\" : 12.50 , \"n\" : \"x\" } ");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->members().size(), 2u);
    EXPECT_EQ(document->members()[0].value.text(), QStringLiteral("12.50"));
    // Both members named n are held in order, but a lookup by name gives the last one, in line
    // with the rule that a later duplicate wins.
    EXPECT_EQ(document->member(QStringLiteral("n"))->text(), QStringLiteral("x"));
}

TEST(JsonText, WriterEscapesEverythingOutsidePrintableAscii)
{
    const struct
    {
        const char* why;
        QString text;
        const char* expected;
    } cases[] = {
        {"Danish letters", QStringLiteral("Ærø Å"), "\"\\u00C6r\\u00F8 \\u00C5\""},
        {"line break, tab, unit 1", QStringLiteral("a\n\tb") + QChar(1), "\"a\\u000A\\u0009b\\u0001\""},
        {"unit 0", QString(QChar(0)), "\"\\u0000\""},
        {"unit 31 and 127", QString(QChar(31)) + QChar(127), "\"\\u001F\x7F\""},
        {"a character outside the basic plane as two units", QString::fromUtf8("\xF0\x9F\x98\x80"),
         "\"\\uD83D\\uDE00\""},
        {"quote and backslash", QStringLiteral("\"\\"), "\"\\\"\\\\\""},
        {"a slash goes plain", QStringLiteral("a/b"), "\"a/b\""},
        {"euro sign", QStringLiteral("€"), "\"\\u20AC\""},
    };
    for (const auto& c : cases) {
        Value object = Value::object();
        // The text is used as both name and value because member names must be escaped by the same
        // rule.
        object.add(c.text, Value::string(c.text));
        const QByteArray json = toJson(object);
        EXPECT_EQ(json, QByteArray("{") + c.expected + ":" + c.expected + "}") << c.why;
        const auto back = parse(json);
        ASSERT_TRUE(back) << c.why;
        // Reading the text back must give an equal object, so no escape may lose anything, not
        // even unit 0.
        EXPECT_EQ(*back, object) << c.why;
    }
}

TEST(JsonText, BadTextIsRefusedWithADanishMessage)
{
    // The 300 brackets are never closed, so the text is also cut off. The message about depth is
    // expected because the limit of 256 is passed before the end is reached.
    const QByteArray deep(300, '[');
    // 200 levels stay under the limit and are closed properly, which guards against a limit set
    // too low.
    const QByteArray fine = QByteArray(200, '[') + QByteArray(200, ']');
    const struct
    {
        const char* why;
        QByteArray text;
        // Only the start is compared, because the position of the fault follows after "ved tegn".
        const char* message; // the start of it
    } cases[] = {
        {"cut off", "{\"a\":", "Teksten er ikke gyldig JSON (ved tegn"},
        {"two documents", "{} {}", "Teksten er ikke gyldig JSON (ved tegn"},
        {"a lone surrogate", "\"\\uD800\"", "Teksten er ikke gyldig JSON (ved tegn"},
        {"not UTF-8", "\"\xFF\"", "Teksten er ikke gyldig JSON (ved tegn"},
        {"empty", "", "Teksten er ikke gyldig JSON (ved tegn"},
        {"nested too deep", deep, "Teksten er ikke gyldig JSON: den er indlejret dybere end 256 niveauer."},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parse(c.text, &error)) << c.why;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << c.why << ": " << qPrintable(error);
    }
    EXPECT_TRUE(parse(fine));
}

TEST(JsonText, NumbersGoOutAsTheShortestTextThatReadsBack)
{
    // The nearest float to 9.3, widened to a double, needs 16 digits to read back as that same
    // double. At float precision 9.3 is enough, and it is what the user typed.
    EXPECT_EQ(Value::numberAtFloatPrecision(double(9.3f)).text(), QStringLiteral("9.3"));
    EXPECT_EQ(Value::number(double(9.3f)).text(), QStringLiteral("9.300000190734863"));
    EXPECT_EQ(Value::number(0.1).text(), QStringLiteral("0.1"));
    // The cast picks the whole-number form, which does not pass through a double.
    EXPECT_EQ(Value::number(qint64(-5)).text(), QStringLiteral("-5"));
    // JSON has no way to write infinity, so it is refused here and never reaches the text.
    EXPECT_THROW(Value::number(std::numeric_limits<double>::infinity()), Error);
}

TEST(JsonText, UnescapeSlash)
{
    const struct
    {
        // Each backslash is doubled in the source: "a\\/b" holds one backslash and a slash and
        // becomes a/b. Only that pair is replaced, so a backslash followed by n stays as two
        // characters. With two backslashes before the slash, the first one is left.
        QString text, expected;
    } cases[] = {
        {"a\\/b", "a/b"},     {"\\/\\/", "//"}, {"https:\\/\\/x.dk\\/a", "https://x.dk/a"},
        {"a\\\\/b", "a\\/b"}, // the second backslash and the slash make the pair
        {"a/b\\n", "a/b\\n"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeJSONSlash(c.text), c.expected) << qPrintable(c.text);
}
