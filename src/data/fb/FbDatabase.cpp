/*
 * Manages a connection to a Firebird database through the client library's object interface:
 * opening, closing, asking about users and transactions, and creating new database files. The
 * stored name and parameters are only read when connecting, where the key=value texts become a
 * parameter block. The open attachment is the state the other calls share; those that need it fail
 * when there is none. The connection also keeps a list of transactions, which are ended before it
 * detaches. Information requests send item codes and decode a tagged byte buffer.
 */
#include "data/fb/FbDatabase.h"

#include "data/fb/FbApi.h"
#include "data/fb/FbTransaction.h"
#include "data/fb/Latin1.h"

#include <ibase.h>

#include <QFile>
#include <algorithm>

namespace Gobelinox::Fb {

namespace {

// The connection's parameters in the order given (the builder writes the version byte itself); unknown keys are a
// programming error worth a clear message.
void fillDpb(Api::Xpb& dpb, const QStringList& params)
{
    // The text is split at the first "=", so "password=a=b" gives the key "password" and the value
    // "a=b". Keys are trimmed and lowercased, but the value keeps its blanks. Without "=" the
    // value is empty.
    for (const QString& param : params) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? param : param.left(eq)).trimmed().toLower();
        const QByteArray value = eq < 0 ? QByteArray() : Latin1::encode(param.mid(eq + 1), key);
        if (key == QLatin1String("user_name"))
            dpb.string(isc_dpb_user_name, value);
        else if (key == QLatin1String("password"))
            dpb.string(isc_dpb_password, value);
        else if (key == QLatin1String("lc_ctype"))
            dpb.string(isc_dpb_lc_ctype, value);
        else if (key == QLatin1String("sql_role_name"))
            dpb.string(isc_dpb_sql_role_name, value);
        else
            throw Gobelinox::Error(QStringLiteral("Ukendt forbindelsesparameter: \"%1\".").arg(param));
    }
}

QByteArray fileName(const QString& name)
{
    // Trimming serves the test only; the name is passed on with its blanks.
    if (name.trimmed().isEmpty())
        throw Gobelinox::Error(QStringLiteral("Der er ikke angivet noget databasenavn."));
    return QFile::encodeName(name);
}

} // namespace

Database::Database(const QString& componentName) : m_componentName(componentName) {}

Database::~Database()
{
    // Must come first: it may commit transactions, which still need their way back here. After
    // that the back pointers are cleared, so a transaction that outlives the connection does not
    // reach a destroyed object.
    disconnect();
    for (Transaction* transaction : m_transactions)
        transaction->m_database = nullptr;
}

void Database::setDatabaseName(const QString& name) { m_databaseName = name; }

// An open attachment is not touched; the new parameters count from the next connect that really
// attaches.
void Database::setParams(const QStringList& params) { m_params = params; }

void Database::connect()
{
    // A second call on an open connection does nothing, even if the name or the parameters have
    // changed since.
    if (m_attachment)
        return;
    Api::Xpb dpb(Firebird::IXpbBuilder::DPB);
    fillDpb(dpb, m_params);
    const QByteArray name = fileName(m_databaseName);
    Api::Status status;
    Firebird::IAttachment* attachment =
        Api::provider()->attachDatabase(&status, name.constData(), dpb.length(), dpb.buffer());
    try {
        status.check("attachDatabase");
    } catch (const FbError& e) {
        // The embedded engine lets one program hold a file; say so in words the user can act on.
        if (e.hasCode(isc_already_opened))
            throw FbError(QStringLiteral("Databasen %1 er allerede åbnet af et andet program på denne computer.\r\n"
                                         "Uden databaseserver kan kun ét program ad gangen bruge en database; "
                                         "luk det andet program, eller brug forbindelsesmetoden \"Server\", "
                                         "hvis flere skal arbejde samtidig.\r\n")
                                  .arg(m_databaseName) +
                              e.message(),
                          e.errorCode(), e.sqlCode(), {isc_already_opened});
        throw;
    }
    // Set only after the status check, so a failed attempt leaves the object disconnected and
    // connect can be tried again.
    m_attachment = attachment;
}

void Database::disconnect()
{
    if (!m_attachment)
        return;
    // Firebird refuses to detach while transactions are open, so they are ended first.
    for (Transaction* transaction : m_transactions) {
        if (transaction->active()) {
            try {
                // A failed commit must not leave this function, which the destructor also calls,
                // nor keep the remaining transactions from being ended.
                transaction->commit();
            } catch (const std::exception&) {
                transaction->rollbackQuietly();
            }
        }
    }
    // The status is looked at but not turned into an exception, which keeps the promise that
    // disconnecting never throws.
    Api::Status status;
    m_attachment->detach(&status);
    if (status.failed()) {
        // A connection that is already broken cannot detach cleanly; let go of it all the same.
        m_attachment->release();
    }
    m_attachment = nullptr;
}

Firebird::IAttachment* Database::attachment() const
{
    if (!m_attachment)
        throw Gobelinox::Error(QStringLiteral("Databasen er ikke forbundet (%1).")
                                   .arg(m_componentName.isEmpty() ? m_databaseName : m_componentName));
    return m_attachment;
}

AttachedUsersAnswer parseAttachedUsers(const unsigned char* info, std::size_t length)
{
    // Throws, so control never continues past a call to it.
    const auto unreadable = [] {
        throw Gobelinox::Error(QStringLiteral("Databaseserverens svar om de forbundne brugere kan ikke læses."));
    };
    AttachedUsersAnswer answer;
    std::size_t pos = 0;
    while (pos < length) {
        const unsigned char item = info[pos++];
        if (item == isc_info_end)
            return answer;
        if (item == isc_info_truncated) {
            answer.truncated = true;
            return answer;
        }
        // The position never exceeds the length here, so the subtraction cannot wrap around, as an
        // addition to the position could.
        if (length - pos < 2)
            unreadable();
        // The length is stored with its low byte first: the bytes 5 and 1 mean 5 + 256 = 261.
        const std::size_t itemLength = std::size_t(info[pos]) | std::size_t(info[pos + 1]) << 8;
        pos += 2;
        if (itemLength > length - pos)
            unreadable();
        if (item == isc_info_error) {
            throw Gobelinox::Error(
                QStringLiteral("Databaseserveren kunne ikke oplyse, hvilke brugere der er forbundet til databasen."));
        }
        if (item == isc_info_user_names) {
            // The name's own length must stay inside its item: it is the one byte a damaged answer lies with.
            if (itemLength < 1 || std::size_t(info[pos]) > itemLength - 1)
                unreadable();
            // The first byte of the item counts the characters after it: for "SYSDBA" the item is
            // 7 bytes long and its first byte is 6.
            answer.users << QString::fromLatin1(reinterpret_cast<const char*>(info + pos + 1), info[pos]).trimmed();
        }
        // Steps by the item's length, not the name's, so items of other kinds are passed over as
        // well.
        pos += itemLength;
    }
    unreadable(); // no end mark
    return answer;
}

QStringList Database::attachedUsers()
{
    Firebird::IAttachment* att = attachment();
    const unsigned char items[] = {isc_info_user_names, isc_info_end};
    // Tries 1024 bytes first and four times as much after each truncated answer, up to 1 MB, which
    // makes six attempts at most. A partial list is thrown away, never returned.
    for (unsigned size = 1024; size <= 1024u * 1024u; size *= 4) {
        std::vector<unsigned char> buffer(size);
        Api::Status status;
        att->getInfo(&status, sizeof items, items, size, buffer.data());
        status.check("getInfo");
        AttachedUsersAnswer answer = parseAttachedUsers(buffer.data(), buffer.size());
        if (!answer.truncated)
            return answer.users;
    }
    throw Gobelinox::Error(QStringLiteral("Listen over forbundne brugere er for lang."));
}

Database::TransactionMarks Database::transactionMarks()
{
    Firebird::IAttachment* att = attachment();
    const unsigned char items[] = {isc_info_oldest_transaction, isc_info_oldest_active, isc_info_oldest_snapshot,
                                   isc_info_next_transaction, isc_info_end};
    // Four items with a 3-byte head and a number of up to 8 bytes take 44 bytes plus the end mark,
    // so one fixed buffer is enough.
    unsigned char buffer[128] = {};
    Api::Status status;
    att->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
    status.check("getInfo");
    TransactionMarks marks;
    const unsigned char* p = buffer;
    const unsigned char* const end = buffer + sizeof buffer;
    // Goes on only while an item byte and its two length bytes fit in the buffer. A mark the
    // answer does not contain stays 0.
    while (p + 3 <= end && *p != isc_info_end) {
        const unsigned char item = *p++;
        const int length = int(isc_portable_integer(p, 2));
        p += 2;
        if (item == isc_info_truncated || length < 0 || p + length > end)
            throw Gobelinox::Error(QStringLiteral("Databaseserverens svar om transaktionerne kan ikke læses."));
        const qint64 value = qint64(isc_portable_integer(p, short(length)));
        p += length;
        switch (item) {
        case isc_info_oldest_transaction: marks.oldestInteresting = value; break;
        case isc_info_oldest_active: marks.oldestActive = value; break;
        case isc_info_oldest_snapshot: marks.oldestSnapshot = value; break;
        case isc_info_next_transaction: marks.next = value; break;
        default: break;
        }
    }
    return marks;
}

void Database::createDatabase(const QString& name, const QStringList& params, int pageSize)
{
    Api::Xpb dpb(Firebird::IXpbBuilder::DPB);
    fillDpb(dpb, params);
    dpb.integer(isc_dpb_page_size, pageSize);
    dpb.integer(isc_dpb_sql_dialect, int(Api::SqlDialect));
    dpb.string(isc_dpb_set_db_charset, QByteArrayLiteral("ISO8859_1"));
    const QByteArray file = fileName(name);
    Api::Status status;
    Firebird::IAttachment* attachment =
        Api::provider()->createDatabase(&status, file.constData(), dpb.length(), dpb.buffer());
    status.check("createDatabase");
    // A status of its own for the detach. The attachment is let go even when detaching fails, and
    // only then is the failure reported. Callers open the new database with a connection of their
    // own.
    Api::Status detachStatus;
    attachment->detach(&detachStatus);
    if (detachStatus.failed())
        attachment->release();
    detachStatus.check("detach");
}

void Database::attachTransaction(Transaction* transaction) { m_transactions.push_back(transaction); }

void Database::detachTransaction(Transaction* transaction)
{
    // A transaction that is not in the list leaves it unchanged.
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), transaction), m_transactions.end());
}

} // namespace Gobelinox::Fb
