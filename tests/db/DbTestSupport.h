#pragma once

#include "common/Errors.h"
#include "data/DataStore.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace DbTest {

// The data files the build made from data/ (the same files the program ships).
inline QString shippedFile(const QString& name) { return QStringLiteral(SKUE_DATA_DIR) + QLatin1Char('/') + name; }

inline QStringList params(const QString& password = QStringLiteral("masterkey"))
{
    return Gobelinox::Data::DataStore::connectionParams(password);
}

// A copy of a shipped file in the temporary folder, as the database window makes a new show.
inline QString copyShipped(const QTemporaryDir& dir, const QString& name, const QString& as)
{
    const QString target = dir.filePath(as);
    QFile::remove(target);
    if (!QFile::copy(shippedFile(name), target))
        ADD_FAILURE() << "cannot copy " << name.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return target;
}

// A store over copies of the three shipped files, configured for embedded access.
struct LocalStore
{
    QTemporaryDir dir;
    Gobelinox::Data::DataStore store;
    QString standard, member, show;

    LocalStore()
    {
        standard = copyShipped(dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        member = copyShipped(dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        show = copyShipped(dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        store.configure(standard, member, show, params());
    }
};

// One connection with its transaction to a file, for looking at a database from outside the store.
struct Connection
{
    Gobelinox::Fb::Database db;
    std::optional<Gobelinox::Fb::Transaction> tr;

    explicit Connection(const QString& name, const QStringList& p = params())
    {
        db.setDatabaseName(name);
        db.setParams(p);
        db.connect();
        tr.emplace(db);
    }

    // The first column of every row, as text.
    QStringList column(const QString& sql, std::initializer_list<Gobelinox::Fb::Value> values = {})
    {
        Gobelinox::Fb::Statement q(*tr, sql);
        q.execute(values);
        QStringList result;
        while (q.fetch())
            result << q.value(0).toString().trimmed();
        return result;
    }
    QString scalar(const QString& sql, std::initializer_list<Gobelinox::Fb::Value> values = {})
    {
        return column(sql, values).value(0);
    }
};

// The private server started by scripts/fbserver-up.sh as a ctest fixture.
struct Server
{
    QString host;
    int port = 0;
    QString password;

    // name of a file on this machine as the private server reaches it
    QString remote(const QString& path) const { return QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(path); }
};

std::optional<Server> privateServer();

} // namespace DbTest
