// Numbers a column cannot hold, at the last guard before the database: the statement refuses them by the field's
// name, the provider never narrows them on the way, and the value conversions never wrap.

#include "DbTestSupport.h"

#include "common/Errors.h"
#include "data/dataset/Provider.h"
#include "data/fb/FbScript.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Gobelinox;
using namespace Gobelinox::Fb;

namespace {

// Checks the limits of numbers at three levels. ColumnRanges binds one value per case to a column
// and expects it either stored unchanged or refused under the field's name. The provider test
// sends an oversized value through a RecordStore and expects a Failure instead of a wrapped
// number. The last test calls the Value conversions without a database.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

// Each test gets its own file and table, so the cases can all insert key 1 without meeting each
// other's rows.
class FbRangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("ranges.fdb"));
        Database::createDatabase(m_file, DbTest::params());
        m_db.setDatabaseName(m_file);
        m_db.setParams(DbTest::params());
        m_db.connect();
        Transaction tr(m_db);
        runScript(tr, QStringLiteral("CREATE TABLE \"T\" (\"K\" INTEGER NOT NULL PRIMARY KEY, \"S\" SMALLINT,\n"
                                     "  \"I\" INTEGER, \"F\" FLOAT, \"Money\" NUMERIC(18,2), \"W\" NUMERIC(15,3));\n"
                                     "COMMIT;"));
        tr.commit();
    }

    // Reads one column in key order through a separate connection, so it returns committed rows
    // only; a test must commit before it expects its value here. The name is placed between the
    // quotes as given and must match the column's case.
    QStringList stored(const QString& column)
    {
        DbTest::Connection other(m_file);
        return other.column(QStringLiteral("SELECT \"%1\" FROM \"T\" ORDER BY \"K\"").arg(column));
    }

    QTemporaryDir m_dir;
    QString m_file;
    Database m_db;
};

// One value for one column. The text in stored is what the column must read back as, and a null
// pointer selects the refusal path of the test.
struct RangeCase
{
    const char* why;
    const char* column;
    Value value;
    const char* stored; // nullptr: refused
};

// googletest finds this function through the namespace of RangeCase and prints the description of
// a failing case instead of its raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.why; }

// FbRangeTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in the Test base a second time.
class ColumnRanges : public FbRangeTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(ColumnRanges, TheLastValueThatFitsIsStoredAndOneBeyondIsRefusedByName)
{
    const RangeCase& c = GetParam();
    const QString column = QString::fromLatin1(c.column);
    Transaction tr(m_db);
    // Only the column name is put into the SQL text. The value stays a parameter, since the range
    // check under test concerns bound values.
    Statement q(tr, QStringLiteral("INSERT INTO \"T\" (\"K\", \"%1\") VALUES (1, ?)").arg(column));
    q.setParamName(0, QStringLiteral("Nummer"));
    if (c.stored) {
        q.execute({c.value});
        // Has to come before stored(), whose connection wouldn't see the row otherwise.
        tr.commit();
        EXPECT_EQ(stored(column), QStringList{QString::fromLatin1(c.stored)});
        return;
    }
    try {
        q.execute({c.value});
        FAIL() << "the column took " << c.value.toString().toStdString();
    } catch (const Error& e) {
        // Any Error will do, but it must name the field by the label set above, not by the column.
        EXPECT_TRUE(e.message().contains(QStringLiteral("feltet \"Nummer\""))) << e.message().toStdString();
    }
    tr.rollback();
    EXPECT_TRUE(stored(column).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnRanges,
    ::testing::Values(RangeCase{"smallint highest as a wide integer", "S", Value(qint64(32767)), "32767"},
                      RangeCase{"smallint one beyond", "S", Value(qint64(32768)), nullptr},
                      RangeCase{"smallint far beyond", "S", Value(qint32(40000)), nullptr},
                      RangeCase{"smallint one below", "S", Value(qint64(-32769)), nullptr},
                      RangeCase{"smallint from a double", "S", Value(40000.0), nullptr},
                      RangeCase{"integer one beyond", "I", Value(qint64(2147483648LL)), nullptr},
                      RangeCase{"integer lowest", "I", Value(qint64(-2147483648LL)), "-2147483648"},
                      RangeCase{"money at its 18 digits", "Money", Value(Currency::fromCents(999999999999999999LL)),
                                "9999999999999999.99"},
                      RangeCase{"whole units that would overflow in hundredths", "Money", Value(int64Max), nullptr},
                      RangeCase{"money into more decimals", "W", Value(Currency::fromCents(int64Max / 5)), nullptr},
                      RangeCase{"float beyond a FLOAT", "F", Value(1e39), nullptr}));

TEST_F(FbRangeTest, TheProviderNeverNarrowsAValueOnTheWay)
{
    // A row in the store that went around the dataset's checks: 40000 in a SMALLINT field.
    using namespace Gobelinox::Data;
    QVector<FieldDef> fields{defineField(QStringLiteral("K"), FieldType::Integer),
                             defineField(QStringLiteral("S"), FieldType::SmallInt)};
    // Set before the store is built from the fields; the failure message is expected to show this
    // label rather than S.
    fields[1].label = QStringLiteral("Nummer");
    RecordStore rows(fields);
    auto record = std::make_shared<Record>();
    record->values = {1, 40000};
    rows.insert(record);

    Transaction tr(m_db);
    TableSource source;
    source.table = QStringLiteral("T");
    source.keyFields = QStringList{QStringLiteral("K")};
    Provider provider(tr, source);
    const std::optional<Provider::Failure> failure = provider.writeChanges(rows);
    // writeChanges() reports a refusal through its result, and an empty one means success. Cut to
    // 16 bits, 40000 would become 40000 - 65536 = -25536.
    ASSERT_TRUE(failure.has_value()) << "stored as -25536";
    EXPECT_TRUE(failure->message.contains(QStringLiteral("40000"))) << failure->message.toStdString();
    EXPECT_TRUE(failure->message.contains(QStringLiteral("\"Nummer\""))) << failure->message.toStdString();
    EXPECT_TRUE(stored(QStringLiteral("S")).isEmpty());
}

TEST(FbValueConversions, ANumberTheResultCannotHoldIsRefusedNotWrapped)
{
    EXPECT_EQ(Value(qint64(-2147483648LL)).toInt(), std::numeric_limits<int>::min());
    EXPECT_THROW(Value(qint64(3000000000LL)).toInt(), Error);
    // The double nearest to the lowest qint64 from above: doubles of this size lie 1024 apart, so
    // it is -2^63 + 1024 and must convert exactly.
    EXPECT_EQ(Value(-9.2233720368547748e18).toInt64(), -9223372036854774784LL);
    EXPECT_THROW(Value(1e30).toInt64(), Error);
    // Comparisons with NaN are false, so a check that only asks whether the value is too large or
    // too small would let it through.
    EXPECT_THROW(Value(std::nan("")).toInt64(), Error);
    EXPECT_THROW(Value(Scaled{int64Max, 0}).toCurrency(), Error);
    EXPECT_THROW(Value(qint64(int64Max / 10)).toCurrency(), Error);
    EXPECT_THROW(Value(1e18).toCurrency(), Error);
    // The largest whole amount that still fits in hundredths: 92233720368547758 units give
    // 9223372036854775800 cents, 7 below the limit.
    EXPECT_EQ(Value(qint64(int64Max / 100)).toCurrency().cents(), int64Max / 100 * 100);
    EXPECT_EQ(Value(Scaled{int64Max / 10, 1}).toInt64(), int64Max / 10 * 10);
    // A positive exponent multiplies. One more than the value above gives 9223372036854775810,
    // which is 3 past the limit.
    EXPECT_THROW(Value(Scaled{int64Max / 10 + 1, 1}).toInt64(), Error);
    EXPECT_EQ(Value(Scaled{12, 3}).toString(), QStringLiteral("12000"));
}

} // namespace
