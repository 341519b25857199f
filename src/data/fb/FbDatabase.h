#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace Gobelinox::Fb {

class Transaction;

// The answer to an isc_info_user_names request as the server writes it into the info buffer: per attachment the
// item, a two-byte length, and the user name with its one-byte length in front; then isc_info_end, or
// isc_info_truncated when the buffer was too small.
struct AttachedUsersAnswer
{
    QStringList users;
    bool truncated = false; // ask again with a larger buffer
};

// Reads the first `length` bytes of `info` and never past them. Throws Gobelinox::Error with a Danish message when
// the answer cannot be read (an item or a name that runs past its space, no end mark) or the server reports an error:
// a list that is guessed at could let an upgrade start while others are connected.
AttachedUsersAnswer parseAttachedUsers(const unsigned char* info, std::size_t length);

// One database connection, named and configured before it connects, as the data module's three connections
// are. The parameters are "key=value" texts in the order they go into the attachment's parameter block:
// "user_name=SYSDBA", "password=...", "lc_ctype=ISO8859_1".
class Database
{
public:
    explicit Database(const QString& componentName = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& componentName() const { return m_componentName; }
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name);
    const QStringList& params() const { return m_params; }
    void setParams(const QStringList& params);

    // Throws FbError with the server's message (file missing, server unreachable, wrong password).
    void connect();
    // Ends every transaction still running on this connection: a transaction that is stopped while active is
    // committed (rolled back when the commit fails), then detaches. Never throws.
    void disconnect();
    bool connected() const { return m_attachment != nullptr; }

    // The database header's transaction marks, as the server holds them now. Garbage behind a record can only
    // be cleared once the oldest snapshot has moved past the transaction that made it: a gap between the oldest
    // active and the next transaction that keeps growing means a transaction somewhere was left running.
    struct TransactionMarks
    {
        qint64 oldestInteresting = 0;
        qint64 oldestActive = 0;
        qint64 oldestSnapshot = 0;
        qint64 next = 0;
    };
    TransactionMarks transactionMarks();

    // The user name of every attachment to the database, this one included. Other users' attachments are only
    // listed for SYSDBA, the owner or RDB$ADMIN.
    QStringList attachedUsers();

    Firebird::IAttachment* attachment() const;

    // Creates an empty database file (dialect 3, default character set ISO8859_1).
    static void createDatabase(const QString& name, const QStringList& params, int pageSize = 8192);

private:
    friend class Transaction;
    void attachTransaction(Transaction* transaction);
    void detachTransaction(Transaction* transaction);

    QString m_componentName;
    QString m_databaseName;
    QStringList m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    std::vector<Transaction*> m_transactions;
};

} // namespace Gobelinox::Fb
