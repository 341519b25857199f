#pragma once

#include "data/fb/FbValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace Gobelinox::Fb {

class Transaction;

// A prepared SQL statement. Every value goes in as a parameter ("?"), never as text in the SQL; texts travel as
// ISO8859_1 and a text outside that set is refused before anything is sent. A select is read row by row with
// fetch(); the row's values are read completely (text blobs included) while the transaction is still running.
//
//     Statement q(tr, "select \"Navn\" from \"Dommere\" where \"Uniquekey\" = ?");
//     q.execute({key});
//     while (q.fetch()) names << q.value("Navn").toString();
class Statement
{
public:
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int paramCount() const;
    // 0-based. A text into a blob parameter becomes a text blob; any other value is handed to the server in its
    // own type and converted there (so a number into a NUMERIC column stays exact).
    void bind(int index, const Value& value);
    // Names the value in the Latin-1 message (the dataset layer passes the field name).
    void setParamName(int index, const QString& name);

    // Runs the statement with the bound parameters (or the ones given). A select opens its cursor.
    void execute();
    void execute(std::initializer_list<Value> params);
    void execute(const std::vector<Value>& params);
    bool isSelect() const;
    // Next row of a select; false at the end (the cursor is then closed).
    bool fetch();
    void close();
    // Rows inserted, updated or deleted by the last execute.
    qint64 rowsAffected() const;

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString& name) const; // -1 when absent; exact name first, then without regard to case
    const Value& value(int index) const;
    const Value& value(const QString& name) const; // throws when the column does not exist

    // One-shot helpers for statements without a result.
    static qint64 exec(Transaction& transaction, const QString& sql, std::initializer_list<Value> params = {});
    static qint64 exec(Transaction& transaction, const QString& sql, const std::vector<Value>& params);

private:
    void fillInput(QByteArray& buffer, Firebird::IMessageMetadata*& metadata);
    void readRow();

    Transaction& m_transaction;
    QString m_sql;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    Firebird::IMessageMetadata* m_inputMeta = nullptr;
    Firebird::IMessageMetadata* m_outputMeta = nullptr;
    unsigned m_type = 0;
    std::vector<Value> m_params;
    QStringList m_paramNames;
    QStringList m_columnNames;
    std::vector<Value> m_row;
    QByteArray m_outputBuffer;
    qint64 m_rowsAffected = 0;
    bool m_singleRowPending = false;
};

} // namespace Gobelinox::Fb
