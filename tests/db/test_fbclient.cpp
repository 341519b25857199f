// The Firebird client layer against a real embedded engine in a temporary folder.

#include "DbTestSupport.h"

#include "common/Errors.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbScript.h"

#include <ibase.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace Gobelinox;
using namespace Gobelinox::Fb;

namespace {

// Runs the client classes on a database that SetUp creates, connects and fills with one table, so
// each fixture test starts from an empty T. Work goes through a Transaction and the Statement
// objects bound to it. Where it matters what was really committed, a second DbTest::Connection
// reads the file, since it can't see what an open transaction still holds. The tests without the
// fixture need no such table: they call the script splitter, the attachment list parser and the
// Currency and Value conversions directly, or try to connect to a file that isn't there.
class FbClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("test.fdb"));
        // The file has to exist before m_db can attach to it; connect() further down only opens.
        Database::createDatabase(m_file, DbTest::params());
        m_db.setDatabaseName(m_file);
        m_db.setParams(DbTest::params());
        m_db.connect();
        Transaction tr(m_db);
        // The domain comes before the table because the Money column is declared with it. The
        // names are quoted, so Firebird keeps their mixed case and the SQL in the tests must quote
        // them too.
        runScript(tr, QStringLiteral(
                          "CREATE DOMAIN \"Currency\" AS NUMERIC(18,2);\n"
                          "CREATE TABLE \"T\" (\"K\" INTEGER NOT NULL PRIMARY KEY, \"Txt\" VARCHAR(40),\n"
                          "  \"Memo\" BLOB SUB_TYPE 1 SEGMENT SIZE 80, \"S\" SMALLINT, \"I\" INTEGER, \"B\" BIGINT,\n"
                          "  \"F\" FLOAT, \"D\" DOUBLE PRECISION, \"Dt\" DATE, \"Tm\" TIME, \"Ts\" TIMESTAMP,\n"
                          "  \"Money\" \"Currency\", \"W\" NUMERIC(15,3));\n"
                          "COMMIT;"));
        // A Transaction destroyed while still active rolls back, so the set-up ends it explicitly.
        tr.commit();
    }

    // Members are destroyed in reverse order: declared first, the folder outlives the Database
    // object that has a file open in it.
    QTemporaryDir m_dir;
    QString m_file;
    Database m_db;
};

// Row 1 fills the thirteen columns, mostly with values at an edge of their type; row 2 sets only
// the key, so its other columns must come back as null. The rows are committed in one transaction
// and read in another.
TEST_F(FbClientTest, EveryTypeRoundTripsThroughParameters)
{
    const QString danish = QStringLiteral("æøåÆØÅ Ærø, Ålborg, Øster Hæsinge");
    // The 33 characters repeated 3000 times make 99,000, more than the 65,535 bytes a single blob
    // segment can carry, so the memo can't travel in one piece.
    const QString longMemo = danish.repeated(3000); // several blob segments
    {
        Transaction tr(m_db);
        // There is no column list, so the values must stand in the order of CREATE TABLE. Among
        // them are 2^53 + 1 for B, a leap day for Dt, and for Ts one second into 17 November 1858,
        // the day from which Firebird counts its dates.
        Statement::exec(tr, QStringLiteral("INSERT INTO \"T\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {qint32(1), danish, longMemo, qint16(-32768), qint32(2147483647), qint64(9007199254740993LL),
                         1.5f, 0.1, QDate(2024, 2, 29), QTime(23, 59, 58, 123),
                         QDateTime(QDate(1858, 11, 17), QTime(0, 0, 1)), Currency::fromCents(123456789012345678LL),
                         Scaled{-1234567, -3}});
        Statement::exec(tr, QStringLiteral("INSERT INTO \"T\" (\"K\") VALUES (?)"), {qint32(2)});
        tr.commit();
    }
    Transaction tr(m_db);
    Statement q(tr, QStringLiteral("SELECT * FROM \"T\" ORDER BY \"K\""));
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(QStringLiteral("Txt")).toString(), danish);
    EXPECT_EQ(q.value(QStringLiteral("Memo")).toString(), longMemo);
    // The type is checked as well as the number: a SMALLINT must arrive as Int16, not widened to a
    // larger integer.
    EXPECT_EQ(q.value(QStringLiteral("S")).type(), Value::Type::Int16);
    EXPECT_EQ(q.value(QStringLiteral("S")).toInt(), -32768);
    EXPECT_EQ(q.value(QStringLiteral("I")).toInt(), 2147483647);
    EXPECT_EQ(q.value(QStringLiteral("B")).toInt64(), 9007199254740993LL); // not representable as a double
    // 1.5 has an exact binary form, so it survives the way through FLOAT and can be compared for
    // equality. A value like 0.1 would come back changed once widened to double.
    EXPECT_EQ(q.value(QStringLiteral("F")).toDouble(), 1.5);
    EXPECT_EQ(q.value(QStringLiteral("D")).toDouble(), 0.1);
    EXPECT_EQ(q.value(QStringLiteral("Dt")).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(q.value(QStringLiteral("Tm")).toTime(), QTime(23, 59, 58, 123));
    EXPECT_EQ(q.value(QStringLiteral("Ts")).toDateTime(), QDateTime(QDate(1858, 11, 17), QTime(0, 0, 1)));
    EXPECT_EQ(q.value(QStringLiteral("Money")).toCurrency(), Currency::fromCents(123456789012345678LL));
    EXPECT_EQ(q.value(QStringLiteral("money")).toString(), QStringLiteral("1234567890123456.78")); // any case
    // Columns count from 0, so 12 is W, the last one. The Scaled value -1234567 with exponent -3
    // reads as -1234.567.
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("-1234.567"));
    ASSERT_TRUE(q.fetch());
    // Starts at 1 because K is the one column row 2 has a value for.
    for (int i = 1; i < q.columnCount(); ++i)
        EXPECT_TRUE(q.value(i).isNull()) << q.columnName(i).toStdString();
    EXPECT_FALSE(q.fetch());
}

TEST_F(FbClientTest, CurrencyStaysExactWhereADoubleWouldDrift)
{
    // 0.10 + 0.20 is not 0.30 in binary floating point; summed in the database as hundredths it is.
    Transaction tr(m_db);
    // Odd keys get 10 hundredths and even keys 20, five of each: 50 + 100 = 150, the sum expected
    // below.
    for (int k = 1; k <= 10; ++k)
        Statement::exec(tr, QStringLiteral("INSERT INTO \"T\" (\"K\", \"Money\") VALUES (?, ?)"),
                        {qint32(k), Currency::fromCents(k % 2 ? 10 : 20)});
    Statement q(tr, QStringLiteral("SELECT SUM(\"Money\") FROM \"T\""));
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toCurrency(), Currency::fromCents(150));

    // A text or integer parameter into a money column is converted by the server, exactly.
    Statement::exec(tr, QStringLiteral("UPDATE \"T\" SET \"Money\" = ? WHERE \"K\" = 1"), {QStringLiteral("0.07")});
    // An integer counts whole units, not hundredths: 42 must read back as 4200 cents, while the
    // text 0.07 above gives 7.
    Statement::exec(tr, QStringLiteral("UPDATE \"T\" SET \"Money\" = ? WHERE \"K\" = 2"), {qint32(42)});
    // Ordering by the key fixes which fetch sees which update: first the text, then the integer.
    Statement r(tr, QStringLiteral("SELECT \"Money\" FROM \"T\" WHERE \"K\" <= 2 ORDER BY \"K\""));
    r.execute();
    ASSERT_TRUE(r.fetch());
    EXPECT_EQ(r.value(0).toCurrency().cents(), 7);
    ASSERT_TRUE(r.fetch());
    EXPECT_EQ(r.value(0).toCurrency().cents(), 4200);
}

// Latin-1 ends at U+00FF, so both U+0141 and U+2603 fall outside it. The first refusal names the
// field given with setParamName; the second parameter has no such name, and the message quotes the
// text itself instead.
TEST_F(FbClientTest, TextOutsideLatin1IsRefusedNamingTheValueAndNothingIsWritten)
{
    Transaction tr(m_db);
    Statement insert(tr, QStringLiteral("INSERT INTO \"T\" (\"K\", \"Txt\") VALUES (?, ?)"));
    // Parameters count from 0, so 1 is the second question mark, the one for Txt.
    insert.setParamName(1, QStringLiteral("Efternavn"));
    try {
        insert.execute({qint32(1), QStringLiteral("Nowak \u0141ukasz")});
        FAIL() << "no error";
    } catch (const Gobelinox::Error& e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Feltet \"Efternavn\" indeholder tegnet \"\u0141\" (U+0141)")))
            << e.message().toStdString();
    }
    try {
        Statement::exec(tr, QStringLiteral("INSERT INTO \"T\" (\"K\", \"Memo\") VALUES (?, ?)"),
                        {qint32(2), QStringLiteral("snowman \u2603")});
        FAIL() << "no error";
    } catch (const Gobelinox::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Teksten \"snowman \u2603\"")));
    }
    EXPECT_EQ(DbTest::Connection(m_file).scalar(QStringLiteral("SELECT COUNT(*) FROM \"T\"")), QStringLiteral("0"));
}

// The first error comes from preparing a statement, the second from executing one. Both use the
// same transaction, so a refused statement must leave it usable for the next.
TEST_F(FbClientTest, ServerErrorsCarryTheServersMessage)
{
    Transaction tr(m_db);
    try {
        // The constructor alone must throw: the server already rejects the unknown column when the
        // statement is prepared, and execute() is never reached.
        Statement q(tr, QStringLiteral("SELECT \"Missing\" FROM \"T\""));
        FAIL() << "no error";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Column unknown"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Missing")));
    }
    try {
        // 41 characters are one more than VARCHAR(40) holds; the server must refuse them rather
        // than cut the text.
        Statement::exec(tr, QStringLiteral("INSERT INTO \"T\" (\"K\", \"Txt\") VALUES (1, ?)"),
                        {QStringLiteral("x").repeated(41)});
        FAIL() << "no error";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("string truncation"))) << e.message().toStdString();
    }
}

TEST_F(FbClientTest, TransactionRollsBackUnlessCommittedAndCommitRetainingKeepsItOpen)
{
    {
        // The inner block exists for its closing brace, where the destructor runs with the insert
        // of key 1 still uncommitted.
        Transaction tr(m_db);
        Statement::exec(tr, QStringLiteral("INSERT INTO \"T\" (\"K\") VALUES (1)"));
    } // destroyed while active: rolled back
    Transaction tr(m_db);
    Statement::exec(tr, QStringLiteral("INSERT INTO \"T\" (\"K\") VALUES (2)"));
    tr.commitRetaining();
    EXPECT_TRUE(tr.active());
    // Opened while tr is still active, so what it sees was made visible by commitRetaining()
    // alone: key 2 is there, and key 1 went with the rollback.
    DbTest::Connection other(m_file);
    EXPECT_EQ(other.column(QStringLiteral("SELECT \"K\" FROM \"T\"")), QStringList{QStringLiteral("2")});
    tr.commit();
    EXPECT_FALSE(tr.active());
}

// The script's COMMIT makes row 1 permanent. Row 2 is inserted after it and is still pending when
// the duplicate key 1 throws, so the rollback removes row 2 and leaves row 1. The semicolons in
// the comments and in the literal must not cut a statement.
TEST_F(FbClientTest, ScriptCommitsAtCommitAndStopsAtTheFirstRefusedStatement)
{
    Transaction tr(m_db);
    const QString script = QStringLiteral("/* a; comment */ INSERT INTO \"T\" (\"K\", \"Txt\") VALUES (1, 'a;b''c');\n"
                                          "-- line comment; with a semicolon\n"
                                          "COMMIT;\n"
                                          "INSERT INTO \"T\" (\"K\", \"Txt\") VALUES (2, 'x');\n"
                                          "INSERT INTO \"T\" (\"K\") VALUES (1);\n"); // duplicate key
    EXPECT_THROW(runScript(tr, script), FbError);
    // Drops the insert of key 2, which succeeded before the script stopped; without this it would
    // stay pending in tr.
    tr.rollback();
    DbTest::Connection other(m_file);
    EXPECT_EQ(other.column(QStringLiteral("SELECT \"Txt\" FROM \"T\"")), QStringList{QStringLiteral("a;b'c")});
}

TEST(FbScriptSplit, StatementsAreCutOnlyAtTerminatorsOutsideQuotesAndComments)
{
    struct Case
    {
        const char* script;
        QStringList expected;
    };
    // The pieces come back trimmed, in script order and without their terminator. In the block
    // comment case the three blanks between a and b are the two around the comment and the one
    // that replaces it. Text after the last terminator still counts as a statement, unless it is
    // empty.
    const Case cases[] = {
        {"a; b;", {"a", "b"}},
        {"a;\n\n  ;b", {"a", "b"}},                                    // empty statements dropped
        {"x 'a;b' y; z", {"x 'a;b' y", "z"}},                          // ';' in a text literal
        {"x 'it''s;' y", {"x 'it''s;' y"}},                            // doubled quote inside a literal
        {"ALTER TABLE \"a;b\" ADD c;", {"ALTER TABLE \"a;b\" ADD c"}}, // ';' in a quoted name
        {"a -- c; d\n; e", {"a", "e"}},                                // line comment hides its ';'
        {"a /* ; */ b; /* trailing */", {"a   b"}},                    // block comment becomes a blank
        {"no terminator", {"no terminator"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitScript(QString::fromUtf8(c.script)), c.expected) << c.script;
}

// The list has one entry per attachment and includes the asking one, so a single connection
// already gives one name.
TEST_F(FbClientTest, AttachedUsersListsEveryAttachment)
{
    EXPECT_EQ(m_db.attachedUsers(), QStringList{QStringLiteral("SYSDBA")});
    // Must stay in scope until the list is read, because the count of two depends on this
    // attachment being open.
    DbTest::Connection second(m_file);
    EXPECT_EQ(m_db.attachedUsers().size(), 2);
}

// The answer is read from a buffer of exactly its own size, so that a read past it is a fault the sanitizers see.
TEST(AttachedUsersAnswer, ReadsTheServersListAndRefusesADamagedOne)
{
    using Bytes = std::vector<unsigned char>;
    // Builds one list item: the item code, a two-byte length with the low byte first, then the
    // name's own length and its characters. The item length also covers the name's length byte, so
    // ANNE gives 5, 0, 4 and four letters.
    const auto name = [](const char* user) {
        const auto n = static_cast<unsigned char>(std::strlen(user));
        Bytes b{isc_info_user_names, static_cast<unsigned char>(n + 1), 0, n};
        b.insert(b.end(), user, user + n);
        return b;
    };
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Bytes end{isc_info_end};
    struct Case
    {
        const char* why;
        Bytes answer;
        QStringList users; // expected when readable
        bool truncated;
        bool readable;
    };
    // Two lengths have to agree with each other and with the buffer. The name claiming 200
    // characters sits in an item of 2 bytes, and the one claiming 40 is the last byte of the
    // answer. An unknown item is stepped over by its length: 99 with length 2 takes five bytes in
    // all. Truncation is no error: the names read so far are kept and the flag is set.
    const Case cases[] = {
        {"two attachments", join({name("SYSDBA"), name("ANNE"), end}), {"SYSDBA", "ANNE"}, false, true},
        {"a name padded with blanks", join({name("SYSDBA  "), end}), {"SYSDBA"}, false, true},
        {"an item the list does not use is skipped",
         join({Bytes{99, 2, 0, 7, 7}, name("ANNE"), end}),
         {"ANNE"},
         false,
         true},
        {"too small a buffer: ask again", join({name("SYSDBA"), Bytes{isc_info_truncated}}), {"SYSDBA"}, true, true},
        {"a name longer than its item", join({Bytes{isc_info_user_names, 2, 0, 200, 'A'}, end}), {}, false, false},
        {"the last name's length runs past the buffer", Bytes{isc_info_user_names, 1, 0, 40}, {}, false, false},
        {"an item longer than the buffer", Bytes{isc_info_user_names, 50, 0, 3, 'A', 'B', 'C'}, {}, false, false},
        {"an item without a name", join({Bytes{isc_info_user_names, 0, 0}, end}), {}, false, false},
        {"the length cut off", Bytes{isc_info_user_names, 5}, {}, false, false},
        {"no end mark", name("SYSDBA"), {}, false, false},
        {"the server reports an error", join({Bytes{isc_info_error, 4, 0, 1, 0, 0, 0}, end}), {}, false, false},
        {"nothing at all", Bytes{}, {}, false, false},
    };
    for (const Case& c : cases) {
        // A heap block of the answer's own size.
        const auto exact = std::make_unique<unsigned char[]>(std::max<std::size_t>(c.answer.size(), 1));
        std::copy(c.answer.begin(), c.answer.end(), exact.get());
        try {
            // The size passed is the answer's own, so the empty answer is parsed with size 0
            // although its block holds one byte.
            const AttachedUsersAnswer answer = parseAttachedUsers(exact.get(), c.answer.size());
            // Getting here means nothing was thrown, which is right only for a readable case; the
            // catch block checks the opposite.
            EXPECT_TRUE(c.readable) << c.why << ": read as " << answer.users.join(',').toStdString();
            EXPECT_EQ(answer.users, c.users) << c.why;
            EXPECT_EQ(answer.truncated, c.truncated) << c.why;
        } catch (const Gobelinox::Error& e) {
            EXPECT_FALSE(c.readable) << c.why << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Databaseserveren"))) << c.why;
        }
    }
}

TEST(FbConnect, MissingFileStopsWithTheServersMessage)
{
    QTemporaryDir dir;
    Database db;
    // The folder nowhere is never created, so attaching must fail whatever the file name.
    db.setDatabaseName(dir.filePath(QStringLiteral("nowhere/SKUE.GDB")));
    db.setParams(DbTest::params());
    try {
        db.connect();
        FAIL() << "no error";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nowhere/SKUE.GDB"))) << e.message().toStdString();
    }
    // A failed connect() must leave the object disconnected, not half open.
    EXPECT_FALSE(db.connected());
}

} // namespace

namespace {

TEST(CurrencyValue, TextFormsAndRescalingAreExact)
{
    // The cents are compared only when ok is set; for refused texts the 0 is just a filler.
    struct Case
    {
        const char* text;
        bool ok;
        qint64 cents;
    };
    const Case cases[] = {
        {"12", true, 1200},  {"12.3", true, 1230}, {"12,30", true, 1230}, // comma as typed in Danish
        {"-0.05", true, -5}, {" 7.5 ", true, 750}, {"1.005", false, 0},   // a third decimal is not money
        {"abc", false, 0},   {"", false, 0},       {"1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        Currency value;
        EXPECT_EQ(Currency::parse(QString::fromUtf8(c.text), &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value.cents(), c.cents) << c.text;
        }
    }
    // Five hundredths below zero have 0 whole units, and 0 carries no sign, so the minus has to be
    // written separately.
    EXPECT_EQ(Currency::fromCents(-5).toString(), QStringLiteral("-0.05"));
    // The lowest qint64 has no positive counterpart, so the text can't be made by negating the
    // number in the same type.
    EXPECT_EQ(Currency::fromCents(std::numeric_limits<qint64>::min()).toString(),
              QStringLiteral("-92233720368547758.08"));
    // NUMERIC(15,3) into money rounds half away from zero, like a cashier.
    EXPECT_EQ(Value(Scaled{1235, -3}).toCurrency().cents(), 124);
    // The negative half shows the direction: -1.235 becomes -124 cents, where rounding halves
    // upwards would give -123.
    EXPECT_EQ(Value(Scaled{-1235, -3}).toCurrency().cents(), -124);
    EXPECT_EQ(Value(Scaled{1234, -3}).toCurrency().cents(), 123);
}

} // namespace
