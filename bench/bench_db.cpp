// Speed of the data store: making a show database from the template (copy plus the whole upgrade chain) and
// attaching to a database through the embedded engine and through a private Firebird server.
//
// The server benchmark uses the ctest fixture's server when one runs, else starts its own with
// scripts/fbserver-up.sh and stops it at the end.

#include "common/Errors.h"
#include "data/DataStore.h"
#include "data/fb/FbDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace Gobelinox;

namespace {

// Where a server listens and the password for it; port 0 means none was given.
struct ServerInfo
{
    QString host;
    int port = 0;
    QString password;
};

// Set in main before the benchmarks run; empty means the server benchmark is skipped.
std::optional<ServerInfo> g_server;

// Reads KEY=value lines and ignores unknown keys. Gives nothing when the file cannot be opened or
// names no usable port, which main takes as no running server.
std::optional<ServerInfo> readServerEnv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ServerInfo info;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> kv = line.trimmed().split('=');
        // A blank line splits into one part and is passed over here, before kv[1] is touched.
        if (kv.size() != 2)
            continue;
        if (kv[0] == "FBSERVER_HOST")
            info.host = QString::fromUtf8(kv[1]);
        else if (kv[0] == "FBSERVER_PORT")
            info.port = kv[1].toInt();
        else if (kv[0] == "FBSERVER_PASSWORD")
            info.password = QString::fromUtf8(kv[1]);
    }
    if (info.port == 0)
        return std::nullopt;
    return info;
}

QString shipped(const QString& name) { return QStringLiteral(SKUE_DATA_DIR "/") + name; }

QString copyTemplate(const QTemporaryDir& dir, const QString& as)
{
    const QString target = dir.filePath(as);
    // QFile::copy refuses to overwrite, so an earlier copy of that name has to go first.
    QFile::remove(target);
    QFile::copy(shipped(QStringLiteral("SKUE - TOM.GDB")), target);
    // The copy takes over the template's permissions, which may be read-only, while the database
    // must be writable.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QStringList params(const QString& password = QStringLiteral("masterkey"))
{
    return Data::DataStore::connectionParams(password);
}

// A new show database as the database window makes it: a copy of the template, opened and upgraded 0 → 14.
void BM_CreateShowDatabaseFromTemplate(benchmark::State& state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString file = copyTemplate(dir, QStringLiteral("SKUE%1.GDB").arg(++n));
        Data::DataStore store;
        store.dbMain.setDatabaseName(file);
        store.dbMain.setParams(params());
        store.dbMain.connect();
        store.UpgradeShowDatabase();
        store.CommitTransactions();
        store.disconnectAll();
        // Deleting the copy is not part of making a database, so it stays off the clock; it keeps
        // the folder from growing by one database per iteration.
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateShowDatabaseFromTemplate)->Unit(benchmark::kMillisecond);

// Shared by both attach benchmarks so that they time the same steps and differ only in the name
// and parameters. A new Database object each time means no attachment is reused, and the
// disconnect is timed as well.
void attachLoop(benchmark::State& state, const QString& name, const QStringList& p)
{
    for (auto _ : state) {
        Fb::Database db;
        db.setDatabaseName(name);
        db.setParams(p);
        db.connect();
        db.disconnect();
    }
}

void BM_AttachEmbedded(benchmark::State& state)
{
    QTemporaryDir dir;
    attachLoop(state, copyTemplate(dir, QStringLiteral("SKUE.GDB")), params());
}
BENCHMARK(BM_AttachEmbedded)->Unit(benchmark::kMillisecond);

void BM_AttachThroughServer(benchmark::State& state)
{
    if (!g_server) {
        state.SkipWithError("no private Firebird server");
        return;
    }
    QTemporaryDir dir;
    // Firebird's host/port:path form, such as localhost/3050:/tmp/x/SKUE.GDB. The server opens the
    // path itself, so it must see the same temporary folder.
    const QString name = QStringLiteral("%1/%2:%3")
                             .arg(g_server->host)
                             .arg(g_server->port)
                             .arg(copyTemplate(dir, QStringLiteral("SKUE.GDB")));
    attachLoop(state, name, params(g_server->password));
}
BENCHMARK(BM_AttachThroughServer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Filled only when the fixture's server is not found, so it also records whether there is a
    // server to stop at the end.
    std::optional<QTemporaryDir> ownServer;
    g_server = readServerEnv(QStringLiteral(SKUE_FBSERVER_ENV));
    if (!g_server) {
        ownServer.emplace();
        // Waits for the script to end. Any result but 0 leaves g_server empty, and the other
        // benchmarks still run.
        const int rc =
            QProcess::execute(QStringLiteral(SKUE_SOURCE_DIR "/scripts/fbserver-up.sh"), {ownServer->path()});
        if (rc == 0)
            g_server = readServerEnv(ownServer->filePath(QStringLiteral("fbserver.env")));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Must run before ownServer is destroyed, since that deletes the folder the script is given.
    if (ownServer)
        QProcess::execute(QStringLiteral(SKUE_SOURCE_DIR "/scripts/fbserver-down.sh"), {ownServer->path()});
    return 0;
}
