// A change log written by the provider: each update sets the columns its own row changed and no others, however
// the rows before it shaped and prepared their statements, and a refusal names the field of the row refused.

#include "DbTestSupport.h"

#include "data/dataset/Provider.h"
#include "data/fb/FbScript.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

class ProviderWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("writes.fdb"));
        Fb::Database::createDatabase(m_file, DbTest::params());
        m_db.setDatabaseName(m_file);
        m_db.setParams(DbTest::params());
        m_db.connect();
        Fb::Transaction tr(m_db);
        runScript(tr, QStringLiteral("CREATE TABLE \"T\" (\"K\" INTEGER NOT NULL PRIMARY KEY, \"A\" VARCHAR(10),\n"
                                     "  \"B\" VARCHAR(10), \"N\" SMALLINT);\n"
                                     "COMMIT;\n"
                                     "INSERT INTO \"T\" VALUES (1, 'a1', 'b1', 1);\n"
                                     "INSERT INTO \"T\" VALUES (2, 'a2', 'b2', 2);\n"
                                     "INSERT INTO \"T\" VALUES (3, 'a3', 'b3', 3);\n"
                                     "INSERT INTO \"T\" VALUES (4, 'a4', 'b4', 4);\n"
                                     "INSERT INTO \"T\" VALUES (5, 'a5', 'b5', 5);\n"
                                     "COMMIT;"));
        tr.commit();
        QVector<FieldDef> fields{defineField(QStringLiteral("K"), FieldType::Integer),
                                 defineField(QStringLiteral("A"), FieldType::String, 10),
                                 defineField(QStringLiteral("B"), FieldType::String, 10),
                                 defineField(QStringLiteral("N"), FieldType::SmallInt)};
        fields[3].label = QStringLiteral("Nummer");
        m_rows = std::make_unique<RecordStore>(fields);
        m_source.table = QStringLiteral("T");
        m_source.keyFields = QStringList{QStringLiteral("K")};
        Provider reader(m_readTr, m_source);
        m_rows->load(reader.read(*m_rows));
        m_readTr.commit();
    }

    RecordPtr row(int key) const
    {
        for (const RecordPtr& r : m_rows->records()) {
            if (r->values[0].toInt() == key)
                return r;
        }
        return nullptr;
    }
    void change(int key, int field, const QVariant& value)
    {
        const RecordPtr r = row(key);
        QVector<QVariant> values = r->values;
        values[field] = value;
        m_rows->update(r, values);
    }
    // Another user's change, committed before the log is written.
    void otherUserSets(int key, const QString& column, const QString& value)
    {
        DbTest::Connection other(m_file);
        Fb::Statement q(*other.tr, QStringLiteral("UPDATE \"T\" SET \"%1\" = ? WHERE \"K\" = ?").arg(column));
        q.execute({Fb::Value(value), Fb::Value(qint64(key))});
        other.tr->commit();
    }
    QStringList stored()
    {
        DbTest::Connection other(m_file);
        return other.column(QStringLiteral("SELECT \"K\" || ':' || \"A\" || ':' || \"B\" || ':' || \"N\" "
                                           "FROM \"T\" ORDER BY \"K\""));
    }

    QTemporaryDir m_dir;
    QString m_file;
    Fb::Database m_db;
    Fb::Transaction m_readTr{m_db};
    TableSource m_source;
    std::unique_ptr<RecordStore> m_rows;
};

TEST_F(ProviderWrites, EachRowSetsOnlyTheColumnsItChangedWhateverTheRowsBeforeIt)
{
    // Rows of alternating shapes, a shape coming back after another, and a row changed back to what it had:
    // a statement prepared for one shape must never write another row's columns.
    change(1, 1, QStringLiteral("A1"));
    change(2, 2, QStringLiteral("B2"));
    change(3, 1, QStringLiteral("A3"));
    change(3, 2, QStringLiteral("B3"));
    change(4, 1, QStringLiteral("A4"));
    change(5, 2, QStringLiteral("x"));
    change(5, 2, QStringLiteral("b5"));
    // Columns this module did not change are another user's to keep.
    otherUserSets(1, QStringLiteral("B"), QStringLiteral("other1"));
    otherUserSets(2, QStringLiteral("A"), QStringLiteral("other2"));
    otherUserSets(4, QStringLiteral("B"), QStringLiteral("other4"));
    otherUserSets(5, QStringLiteral("A"), QStringLiteral("other5"));

    Fb::Transaction tr(m_db);
    Provider provider(tr, m_source);
    const std::optional<Provider::Failure> failure = provider.writeChanges(*m_rows);
    ASSERT_FALSE(failure.has_value()) << failure->message.toStdString();
    tr.commit();
    EXPECT_EQ(stored(), (QStringList{"1:A1:other1:1", "2:other2:B2:2", "3:A3:B3:3", "4:A4:other4:4", "5:other5:b5:5"}));

    // The same provider writes a second log with its statements already prepared.
    m_rows->mergeChangeLog();
    change(2, 2, QStringLiteral("B2b"));
    change(4, 1, QStringLiteral("A4b"));
    ASSERT_FALSE(provider.writeChanges(*m_rows).has_value());
    tr.commit();
    EXPECT_EQ(stored(),
              (QStringList{"1:A1:other1:1", "2:other2:B2b:2", "3:A3:B3:3", "4:A4b:other4:4", "5:other5:b5:5"}));
}

TEST_F(ProviderWrites, ARefusedRowIsNamedByItsOwnFieldWhenItsStatementWasPreparedBefore)
{
    // The first row prepares the statement for the number column; the third row's number does not fit it.
    change(1, 3, 10);
    change(2, 1, QStringLiteral("A2"));
    change(3, 3, 40000);
    Fb::Transaction tr(m_db);
    Provider provider(tr, m_source);
    const std::optional<Provider::Failure> failure = provider.writeChanges(*m_rows);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->record, row(3));
    EXPECT_EQ(failure->reason, Provider::Failure::Reason::Refused);
    EXPECT_TRUE(failure->message.contains(QStringLiteral("\"Nummer\""))) << failure->message.toStdString();
    // Nothing of the log is kept.
    EXPECT_EQ(stored(), (QStringList{"1:a1:b1:1", "2:a2:b2:2", "3:a3:b3:3", "4:a4:b4:4", "5:a5:b5:5"}));
}

} // namespace
