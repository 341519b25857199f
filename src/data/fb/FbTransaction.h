#pragma once

namespace Firebird {
class ITransaction;
}

namespace Gobelinox::Fb {

class Database;

// A transaction on one connection, started with read_committed, rec_version and wait (a reader sees the latest
// committed rows, and a writer waits for a lock instead of failing at once). Statements start it on demand.
// Destroying a transaction that is still active rolls it back: only an explicit commit keeps work.
class Transaction
{
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& database() const;
    bool active() const { return m_handle != nullptr; }

    // A transaction started without waiting fails at once on a lock another attachment holds, for work that may
    // be skipped rather than keep a user waiting on another computer. Takes effect at the next start.
    void setLockWait(bool wait) { m_wait = wait; }

    void start();           // no-op when already active
    void commit();          // ends the transaction; no-op when not active
    void commitRetaining(); // makes the work permanent and keeps the transaction and its snapshot open
    void rollback();        // no-op when not active
    // Rolls back and ignores failures: for clean-up paths where an error is already on its way.
    void rollbackQuietly() noexcept;

    // The running transaction, started when needed.
    Firebird::ITransaction* handle();

private:
    friend class Database;
    Database* m_database;
    Firebird::ITransaction* m_handle = nullptr;
    bool m_wait = true;
};

} // namespace Gobelinox::Fb
