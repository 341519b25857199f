/*
 * Wraps one Firebird transaction whose handle is created on first use: handle() calls start(), and
 * commit and rollback calls do nothing while no handle exists. A non-null m_handle is the single
 * mark of an active transaction, so each path that ends one must clear it. The object registers
 * with its Database on construction and deregisters on destruction, after rolling back unfinished
 * work.
 */
#include "data/fb/FbTransaction.h"

#include "data/fb/FbApi.h"
#include "data/fb/FbDatabase.h"

#include <ibase.h>

namespace Gobelinox::Fb {

Transaction::Transaction(Database& database) : m_database(&database) { m_database->attachTransaction(this); }

Transaction::~Transaction()
{
    rollbackQuietly();
    if (m_database)
        m_database->detachTransaction(this);
}

Database& Transaction::database() const
{
    if (!m_database)
        throw Gobelinox::Error(QStringLiteral("Transaktionens database findes ikke længere."));
    return *m_database;
}

void Transaction::start()
{
    if (m_handle)
        return;
    Firebird::IAttachment* attachment = database().attachment();
    Api::Xpb tpb(Firebird::IXpbBuilder::TPB);
    tpb.tag(isc_tpb_write);
    tpb.tag(isc_tpb_read_committed);
    tpb.tag(isc_tpb_rec_version);
    tpb.tag(m_wait ? isc_tpb_wait : isc_tpb_nowait);
    Api::Status status;
    Firebird::ITransaction* handle = attachment->startTransaction(&status, tpb.length(), tpb.buffer());
    // Checked before m_handle is set, so a failed start leaves the transaction inactive and a
    // later call can try again.
    status.check("startTransaction");
    m_handle = handle;
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    Api::Status status;
    m_handle->commit(&status);
    status.check("commit"); // on failure the transaction stays active, so the caller can still roll it back
    m_handle = nullptr;
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        return;
    Api::Status status;
    m_handle->commitRetaining(&status);
    status.check("commitRetaining");
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    Api::Status status;
    m_handle->rollback(&status);
    // The check() in this branch throws, so the handle is released and cleared first; otherwise
    // active() would still report a dead transaction.
    if (status.failed()) {
        // A transaction whose connection broke cannot be rolled back; the server drops it with the connection.
        m_handle->release();
        m_handle = nullptr;
        status.check("rollback");
    }
    m_handle = nullptr;
}

void Transaction::rollbackQuietly() noexcept
{
    try {
        rollback();
    } catch (...) {
        m_handle = nullptr;
    }
}

Firebird::ITransaction* Transaction::handle()
{
    start();
    return m_handle;
}

} // namespace Gobelinox::Fb
