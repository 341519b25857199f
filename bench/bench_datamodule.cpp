// Speed of the data module on generated shows of 5,000 animals (700 exhibitors) and 30,000 animals (4,500
// exhibitors): opening with every dataset loaded, one post written through, a bulk write of one change log
// beside the plain update loop it should come close to, and the memory a large show takes.
//
// The shows are generated once per run into a temporary folder; the benchmarks that write change remarks
// only, so they can share them.

#include "ShowGenerator.h"

#include "common/uGlobal.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "data/fb/FbApi.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include <ibase.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

QTemporaryDir* g_cache = nullptr;

const Tools::ShowFiles& showWith(int animals)
{
    static std::map<int, Tools::ShowFiles> shows;
    const auto it = shows.find(animals);
    if (it != shows.end())
        return it->second;
    Tools::ShowPlan plan;
    plan.animals = animals;
    plan.exhibitors = animals * 3 / 20; // about seven animals each, as at a real show
    plan.points = true;
    plan.seed = quint32(animals);
    const QString folder = g_cache->filePath(QStringLiteral("show%1").arg(animals));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    // What the generator freed goes back to the system, so that the memory figures are the open show's.
    malloc_trim(0);
    return shows.emplace(animals, files).first->second;
}

std::unique_ptr<TdmMain> openShow(int animals)
{
    const Tools::ShowFiles& files = showWith(animals);
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(files.standard, files.member, files.show,
                        DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    return dm;
}

// The calling thread's processor time: what the data module itself spends, without the time it waits for the
// disk or for a turn on a busy machine.
double threadCpuMs()
{
    const clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The pages the attachment has written to the file so far; with forced writes each one waits for the disk.
qint64 pageWrites(Fb::Database& db)
{
    const unsigned char items[] = {isc_info_writes, isc_info_end};
    unsigned char buffer[64] = {};
    Fb::Api::Status status;
    db.attachment()->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
    status.check("getInfo");
    if (buffer[0] != isc_info_writes)
        return 0;
    const short length = short(isc_portable_integer(buffer + 1, 2));
    return isc_portable_integer(buffer + 3, length);
}

// The attachment's running record and page counters: back versions and fragments read, versions purged or
// expunged (garbage the attachment collected itself), pages read.
struct RecordCounters
{
    qint64 versions = 0, fragments = 0, purges = 0, expunges = 0, pages = 0, fetches = 0;
};
RecordCounters recordCounters(Fb::Database& db)
{
    RecordCounters c;
    Fb::Transaction tr(db);
    Fb::Statement q(tr,
                    QStringLiteral("select r.mon$backversion_reads, r.mon$fragment_reads, r.mon$record_purges, "
                                   "r.mon$record_expunges, i.mon$page_reads, i.mon$page_fetches "
                                   "from mon$attachments a join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
                                   "join mon$io_stats i on i.mon$stat_id = a.mon$stat_id "
                                   "where a.mon$attachment_id = current_connection"));
    q.execute();
    if (q.fetch()) {
        c.versions = q.value(0).toInt64();
        c.fragments = q.value(1).toInt64();
        c.purges = q.value(2).toInt64();
        c.expunges = q.value(3).toInt64();
        c.pages = q.value(4).toInt64();
        c.fetches = q.value(5).toInt64();
    }
    q.close();
    tr.commit();
    return c;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Runs first, before the other benchmarks have grown the heap.
// The memory of the whole process with the large show open, every dataset loaded and every derived field
// shown once (as a grid over the animal list would).
void BM_ResidentMemory(benchmark::State& state)
{
    const int animals = int(state.range(0));
    showWith(animals);
    const double before = residentMegabytes();
    double open = 0;
    for (auto _ : state) {
        auto dm = openShow(animals);
        Dataset& list = dm->cdsDyrList;
        const int raceVariant = list.fieldIndex(QStringLiteral("RaceVariant"));
        const int owner = list.fieldIndex(QStringLiteral("Udstiller"));
        qsizetype chars = 0;
        for (int row = 0; row < list.recordCount(); ++row)
            chars += list.value(row, raceVariant).toString().size() + list.value(row, owner).toString().size();
        benchmark::DoNotOptimize(chars);
        open = residentMegabytes();
        dm.reset();
    }
    state.counters["VmRSS_MB"] = open;
    state.counters["before_MB"] = before;
}
BENCHMARK(BM_ResidentMemory)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenDatabase(benchmark::State& state)
{
    const int animals = int(state.range(0));
    const Tools::ShowFiles& files = showWith(animals);
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = std::make_unique<TdmMain>();
        dm->store.configure(files.standard, files.member, files.show,
                            DataStore::connectionParams(QStringLiteral("masterkey")));
        state.ResumeTiming();
        dm->OpenDatabase();
        state.PauseTiming();
        if (dm->cdsDyrList.recordCount() != animals)
            state.SkipWithError("not every animal was read");
        dm.reset();
        state.ResumeTiming();
    }
    state.counters["animals"] = animals;
}
BENCHMARK(BM_OpenDatabase)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Editing one animal's remark and posting it: the animal check, then one short transaction.
void BM_PostWriteThrough(benchmark::State& state)
{
    const int animals = int(state.range(0));
    auto dm = openShow(animals);
    dm->cdsUdstiller.moveTo(dm->cdsUdstiller.recordCount() / 2);
    Dataset& d = dm->cdsDyr;
    int n = 0;
    for (auto _ : state) {
        d.first();
        d.edit();
        d.field(QStringLiteral("Bem")).setValue(QStringLiteral("Bemærkning %1").arg(++n));
        d.post();
    }
    if (dm->cdsDyr.store()->hasChanges())
        state.SkipWithError("the post was not written through");
}
BENCHMARK(BM_PostWriteThrough)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The plain loop a bulk write should come close to: one prepared update per animal in one transaction.
double updateLoopMs(TdmMain& dm, const QString& remark)
{
    const RecordStore& rows = *dm.cdsDyr.store();
    const int key = rows.fieldIndex(QStringLiteral("Uniquekey"));
    QElapsedTimer timer;
    timer.start();
    Fb::Transaction tr(dm.store.dbMain);
    Fb::Statement q(tr, QStringLiteral("update \"Dyr\" set \"Bem\" = ? where \"Uniquekey\" = ?"));
    for (const RecordPtr& r : rows.records())
        q.execute({Fb::Value(remark), Fb::Value(r->values[key].toString())});
    tr.commit();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Every animal changed with write-through off, then the one change log written by ApplyUpdates. Each
// iteration also times the plain loop on the same rows, so the ratio compares like with like on a machine
// whose load comes and goes.
void BM_BulkApply(benchmark::State& state)
{
    const int animals = int(state.range(0));
    auto dm = openShow(animals);
    dm->GeneralAfterPostActive = false;
    RecordStore& rows = *dm->cdsDyr.store();
    const int remark = rows.fieldIndex(QStringLiteral("Bem"));
    double applyMs = 0;
    double floorMs = 0;
    std::vector<double> ratios;
    double pairApply = 0, pairFloor = 0;
    double firstApplyMs = 0, lastApplyMs = 0, applyCpuMs = 0;
    int n = 0;
    // Every write, the change log's and the loop's, stores a remark of the same length that differs from the
    // one before in the same few characters. A write that lengthens the rows pays for moving them off their
    // full pages (fragments, and old versions stored on other pages, each written out of turn), and one that
    // changes more of the value stores a larger old version: with different texts the two writes would not
    // do the same work in the database.
    int written = 0;
    const auto nextRemark = [&written] {
        return QStringLiteral("Ændring nr. %1").arg(++written, 6, 10, QLatin1Char('0'));
    };
    for (auto _ : state) {
        ++n;
        const QString text = nextRemark();
        for (const RecordPtr& r : rows.records()) {
            QVector<QVariant> values = r->values;
            values[remark] = text;
            rows.update(r, values);
        }
        // Whichever write comes first after the last one pays for clearing away its old record versions, so
        // the two take turns at going first.
        const bool floorFirst = n % 2 == 0;
        double floor = 0;
        const auto w0 = pageWrites(dm->store.dbMain);
        if (floorFirst)
            floor = updateLoopMs(*dm, nextRemark());
        const auto w1 = pageWrites(dm->store.dbMain);
        QElapsedTimer timer;
        const double cpu0 = threadCpuMs();
        timer.start();
        dm->ApplyUpdates(dm->cdsDyr);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double cpu = threadCpuMs() - cpu0;
        applyCpuMs += cpu;
        const auto w2 = pageWrites(dm->store.dbMain);
        state.SetIterationTime(ms / 1000.0);
        applyMs += ms;
        if (n == 1)
            firstApplyMs = ms;
        lastApplyMs = ms;
        if (!floorFirst)
            floor = updateLoopMs(*dm, nextRemark());
        floorMs += floor;
        const auto w3 = pageWrites(dm->store.dbMain);
        // Each iteration's own figures, for telling the data module's work from waiting.
        if (qEnvironmentVariableIsSet("SKUE_BENCH_TRACE"))
            fprintf(stderr, "TRACE n=%d apply=%.0f apply_cpu=%.0f floor=%.0f apply_pages=%lld floor_pages=%lld\n", n,
                    ms, cpu, floor, (long long)(w2 - w1), (long long)(w1 - w0 + w3 - w2));
        // A pair of iterations has one of each turn.
        pairApply += ms;
        pairFloor += floor;
        if (floorFirst) {
            ratios.push_back(pairApply / pairFloor);
            pairApply = pairFloor = 0;
        }
        if (rows.hasChanges())
            state.SkipWithError("the change log was not written");
    }
    // What the run left behind: a gap that grows with the rounds means a transaction was left running and
    // every later write and read pays for the record versions it keeps alive.
    const Fb::Database::TransactionMarks marks = dm->store.dbMain.transactionMarks();
    state.counters["active_gap"] = double(marks.next - marks.oldestActive);
    state.counters["snapshot_gap"] = double(marks.next - marks.oldestSnapshot);
    state.counters["next_tx"] = double(marks.next);
    {
        // The attachment's own record and page figures for the whole run.
        Fb::Transaction tr(dm->store.dbMain);
        Fb::Statement q(
            tr, QStringLiteral("select r.mon$backversion_reads, r.mon$fragment_reads, r.mon$record_purges, "
                               "r.mon$record_expunges, r.mon$record_backouts, r.mon$record_waits, i.mon$page_reads, "
                               "i.mon$page_writes, (select mon$pages from mon$database) "
                               "from mon$attachments a join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
                               "join mon$io_stats i on i.mon$stat_id = a.mon$stat_id "
                               "where a.mon$attachment_id = current_connection"));
        q.execute();
        if (q.fetch()) {
            const char* names[] = {"bv_reads", "frag_reads", "purges",      "expunges", "backouts",
                                   "waits",    "page_reads", "page_writes", "db_pages"};
            for (int i = 0; i < 9; ++i)
                state.counters[names[i]] = double(q.value(i).toInt64());
        }
        q.close();
        tr.commit();
    }
    state.counters["first_apply_ms"] = firstApplyMs;
    state.counters["last_apply_ms"] = lastApplyMs;
    state.counters["apply_cpu_ms"] = applyCpuMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = applyMs / floorMs;
    // Other work on the machine (disk writes above all) can stall one write for seconds; the median of the
    // pairs' own ratios is the figure that does not depend on such a stall.
    std::sort(ratios.begin(), ratios.end());
    state.counters["median_ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_BulkApply)->Arg(5000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// A whole show day on the large show, in one process on one database: ten rounds of one bulk change of every
// animal (the plain loop measured beside it), 2,000 single posts written through and a re-read of every dataset.
// A write that left the database slower for the next would show as rounds that grow; a transaction left
// running, as a gap at the end. Each round's figures go to the error stream as the run goes. With a reader, a
// second computer's data module on the same show re-reads every dataset after the bulk write and after the
// posts; its time is not the round's.
void showDay(benchmark::State& state, std::unique_ptr<TdmMain> dm, TdmMain* reader)
{
    // Ten rounds, or as many as SKUE_BENCH_ROUNDS asks for, to see where the rounds settle.
    const int kRounds =
        qEnvironmentVariableIsSet("SKUE_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("SKUE_BENCH_ROUNDS") : 10;
    constexpr int kPosts = 2000;
    RecordStore& rows = *dm->cdsDyr.store();
    const int remark = rows.fieldIndex(QStringLiteral("Bem"));
    // Every write stores a remark of the same length that differs from the one before in the last digits, so
    // that the bulk write and the loop beside it do the same work in the database (see BM_BulkApply).
    int written = 0;
    const auto nextRemark = [&written] {
        return QStringLiteral("Ændring nr. %1").arg(++written, 6, 10, QLatin1Char('0'));
    };
    const auto everyTable = [](TdmMain& m) {
        return std::vector<Dataset*>{&m.cdsSkue,      &m.cdsForening, &m.cdsDommere, &m.cdsUdstiller, &m.cdsDyr,
                                     &m.cdsPoint,     &m.cdsPraemie,  &m.cdsPokal,   &m.cdsGruppe,    &m.cdsRacer,
                                     &m.cdsRacePoint, &m.cdsVariant,  &m.cdsVarlist, &m.cdsMedlem};
    };
    const auto readerRereads = [&] {
        if (reader) {
            for (Dataset* ds : everyTable(*reader))
                reader->refresh(*ds);
        }
    };
    const auto since = [](const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; };
    std::vector<double> roundMs;
    std::vector<qint64> roundFetches; // pages the writer's attachment touched: its work, whatever the machine does
    std::vector<double> roundCpuMs;   // the writer's own processor time, in the program and the engine in it
    double worstBulkRatio = 0;
    for (auto _ : state) {
        RecordCounters before = recordCounters(dm->store.dbMain);
        // Round 0 is the morning's catalogue numbering, which rewrites every animal before the day starts: the
        // generator stores its rows packed, a layout no show has after its first write of every row, and the
        // first rewrite moves the rows to where every later one finds them. It is reported, not counted.
        for (int round = 0; round <= kRounds; ++round) {
            const double cpuAtStart = threadCpuMs();
            // The bulk change, written as one change log; the loop takes turns at going first.
            dm->GeneralAfterPostActive = false;
            const QString text = nextRemark();
            for (const RecordPtr& r : rows.records()) {
                QVector<QVariant> values = r->values;
                values[remark] = text;
                rows.update(r, values);
            }
            const bool floorFirst = round % 2 == 0;
            double floor = 0;
            if (floorFirst)
                floor = updateLoopMs(*dm, nextRemark());
            QElapsedTimer timer;
            timer.start();
            dm->ApplyUpdates(dm->cdsDyr);
            const double bulk = since(timer);
            if (!floorFirst)
                floor = updateLoopMs(*dm, nextRemark());
            if (rows.hasChanges())
                state.SkipWithError("the change log was not written");
            readerRereads();

            // Single posts written through, spread over the animal list as the office enters them. They are
            // made in the list, not under a chosen exhibitor: choosing one filters all the animals again, which
            // is the screen's cost, not the write's.
            dm->GeneralAfterPostActive = true;
            Dataset& list = dm->cdsDyrList;
            timer.restart();
            int posts = 0;
            for (int i = 0; posts < kPosts && i < list.recordCount(); ++i) {
                list.moveTo(int((qint64(i) * 7919) % list.recordCount()));
                EditScope row(list);
                list.field(QStringLiteral("Bem")).setValue(nextRemark());
                row.post();
                ++posts;
            }
            const double postsMs = since(timer);
            if (posts < kPosts || list.store()->hasChanges())
                state.SkipWithError("the posts were not written through");
            readerRereads();

            // Every dataset read again, as after a synchronisation.
            timer.restart();
            for (Dataset* ds : everyTable(*dm))
                dm->refresh(*ds);
            const double reread = since(timer);

            const double total = bulk + postsMs + reread;
            const double cpu = threadCpuMs() - cpuAtStart;
            if (round > 0) {
                roundMs.push_back(total);
                worstBulkRatio = std::max(worstBulkRatio, bulk / floor);
            }
            const Fb::Database::TransactionMarks marks = dm->store.dbMain.transactionMarks();
            // Back versions read and garbage collected by the writer in the round: versions a reader or a
            // lagging collector left behind show here as reads that grow from round to round.
            const RecordCounters after = recordCounters(dm->store.dbMain);
            fprintf(stderr,
                    "ROUND %d total=%.0f cpu=%.0f bulk=%.0f floor=%.0f bulk/floor=%.2f posts=%.0f reread=%.0f "
                    "active_gap=%lld versions_read=%lld fragments_read=%lld purged=%lld expunged=%lld "
                    "pages_read=%lld page_fetches=%lld\n",
                    round, total, cpu, bulk, floor, bulk / floor, postsMs, reread,
                    (long long)(marks.next - marks.oldestActive), (long long)(after.versions - before.versions),
                    (long long)(after.fragments - before.fragments), (long long)(after.purges - before.purges),
                    (long long)(after.expunges - before.expunges), (long long)(after.pages - before.pages),
                    (long long)(after.fetches - before.fetches));
            if (round > 0) {
                roundFetches.push_back(after.fetches - before.fetches);
                roundCpuMs.push_back(cpu);
            }
            before = after;
        }
        state.SetIterationTime(std::accumulate(roundMs.begin(), roundMs.end(), 0.0) / 1000.0);
    }
    // One round can be stalled by other work on the machine by a fifth either way; the median of the last three
    // rounds over that of the first three tells growth from such a stall.
    const auto medianOf = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    if (roundMs.size() >= 6) {
        state.counters["last3_over_first3"] =
            medianOf({roundMs.end() - 3, roundMs.end()}) / medianOf({roundMs.begin(), roundMs.begin() + 3});
    }
    const Fb::Database::TransactionMarks marks = dm->store.dbMain.transactionMarks();
    state.counters["active_gap"] = double(marks.next - marks.oldestActive);
    state.counters["snapshot_gap"] = double(marks.next - marks.oldestSnapshot);
    if (!roundMs.empty()) {
        state.counters["first_round_ms"] = roundMs.front();
        state.counters["last_round_ms"] = roundMs.back();
        state.counters["last_over_first"] = roundMs.back() / roundMs.front();
        state.counters["fetches_last_over_first"] = double(roundFetches.back()) / double(roundFetches.front());
        state.counters["cpu_last_over_first"] = roundCpuMs.back() / roundCpuMs.front();
    }
    state.counters["worst_bulk_ratio"] = worstBulkRatio;
}

void BM_ShowDay(benchmark::State& state) { showDay(state, openShow(int(state.range(0))), nullptr); }
BENCHMARK(BM_ShowDay)->Arg(30000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The private server named by SKUE_BENCH_FBSERVER_ENV (the fbserver.env that scripts/fbserver-up.sh writes).
struct BenchServer
{
    QString host, password;
    int port = 0;
};
std::optional<BenchServer> benchServer()
{
    QFile file(qEnvironmentVariable("SKUE_BENCH_FBSERVER_ENV"));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    BenchServer server;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("FBSERVER_HOST"))
            server.host = value;
        else if (key == QLatin1String("FBSERVER_PORT"))
            server.port = value.toInt();
        else if (key == QLatin1String("FBSERVER_PASSWORD"))
            server.password = value;
    }
    if (server.host.isEmpty() || server.port == 0)
        return std::nullopt;
    return server;
}

// The same day through the server, with a second computer that only reads. Its reads must never make the
// writer's rounds grow. The server holds the files, so it gets its own copy of the show.
void BM_ShowDayServer(benchmark::State& state)
{
    const std::optional<BenchServer> server = benchServer();
    if (!server) {
        state.SkipWithError("no server: set SKUE_BENCH_FBSERVER_ENV to the fbserver.env of scripts/fbserver-up.sh");
        for (auto _ : state) {
        }
        return;
    }
    const Tools::ShowFiles& local = showWith(int(state.range(0)));
    const QString folder = g_cache->filePath(QStringLiteral("server%1").arg(state.range(0)));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    for (const auto& [from, to] : {std::pair{local.show, &files.show}, std::pair{local.standard, &files.standard},
                                   std::pair{local.member, &files.member}}) {
        *to = QDir(folder).filePath(QFileInfo(from).fileName());
        QFile::remove(*to);
        QFile::copy(from, *to);
    }
    const auto attach = [&] {
        const auto remote = [&](const QString& path) {
            return QStringLiteral("%1/%2:%3").arg(server->host).arg(server->port).arg(path);
        };
        auto dm = std::make_unique<TdmMain>();
        dm->store.configure(remote(files.standard), remote(files.member), remote(files.show),
                            DataStore::connectionParams(server->password));
        dm->OpenDatabase();
        return dm;
    };
    // SKUE_BENCH_NO_READER leaves the second computer out, to tell its part from the server's own.
    auto reader = qEnvironmentVariableIsSet("SKUE_BENCH_NO_READER") ? nullptr : attach();
    showDay(state, attach(), reader.get());
}
BENCHMARK(BM_ShowDayServer)->Arg(30000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Changing every animal in memory with write-through off (what a bulk job does before it writes).
void BM_BulkChange(benchmark::State& state)
{
    const int animals = int(state.range(0));
    auto dm = openShow(animals);
    dm->GeneralAfterPostActive = false;
    RecordStore& rows = *dm->cdsDyr.store();
    const int remark = rows.fieldIndex(QStringLiteral("Bem"));
    int n = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("Ændring %1").arg(++n);
        for (const RecordPtr& r : rows.records()) {
            QVector<QVariant> values = r->values;
            values[remark] = text;
            rows.update(r, values);
        }
        state.PauseTiming();
        rows.cancelUpdates();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BulkChange)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir cache;
    g_cache = &cache;
    // The data module keeps a defaults file: the run's own, in the cache folder.
    uGlobal::InitPaths(cache.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_cache = nullptr;
    return 0;
}
