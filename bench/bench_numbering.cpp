// Catalogue numbering on generated shows of 5,000 and 30,000 animals: the whole run as the window starts it
// (both readings of the show, the plan, the numbers, and the write-back of every changed number), split into its
// parts, and the write-back of the numbers beside the plain update loop it should come close to.

#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "entries/CatalogueNumbering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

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
    plan.exhibitors = animals * 3 / 20;
    plan.seed = quint32(animals);
    const QString folder = g_cache->filePath(QStringLiteral("show%1").arg(animals));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    return shows.emplace(animals, files).first->second;
}

std::unique_ptr<TdmMain> openShow(int animals)
{
    const Tools::ShowFiles& files = showWith(animals);
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(files.standard, files.member, files.show,
                        DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    dmMain = dm.get();
    return dm;
}

// Every stored number turned negative, so that the next run changes, and writes, every animal's number.
void scrambleNumbers(TdmMain& dm)
{
    Fb::Transaction tr(dm.store.dbMain);
    Fb::Statement::exec(tr, QStringLiteral("update \"Dyr\" set \"Katalognr\" = -\"Katalognr\""));
    tr.commit();
    dm.refresh(dm.cdsDyr);
    dm.CommitTransactions();
}

// Notes when the run reaches each of its parts: the wait window opens before the first reading of the show,
// shows its first variant once the show is read and the plan made, and closes before the second reading.
class Stopwatch : public Entries::ImportProgress
{
public:
    void begin(const QString&, const QString&, const QString&) override { m_clock.start(); }
    void step(const QString&, const QString&, const QString&, int) override
    {
        if (firstStepMs < 0)
            firstStepMs = ms();
    }
    void end() override { endMs = ms(); }
    double ms() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    double firstStepMs = -1, endMs = 0;

private:
    QElapsedTimer m_clock;
};

void BM_NumberingRun(benchmark::State& state)
{
    const int animals = int(state.range(0));
    auto dm = openShow(animals);
    double readAndPlan = 0, numbering = 0, writeAndRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scrambleNumbers(*dm);
        DialogSeam::takeShown();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        Stopwatch watch;
        state.ResumeTiming();
        Entries::NumberingOutcome outcome;
        Entries::assignCatalogueNumbers(*dm, &watch, &outcome);
        const double total = watch.ms();
        state.PauseTiming();
        if (!outcome.ran || outcome.numbered != animals)
            state.SkipWithError("not every animal was numbered");
        readAndPlan += watch.firstStepMs;
        numbering += watch.endMs - watch.firstStepMs;
        writeAndRead += total - watch.endMs;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["read_plan_ms"] = readAndPlan / n;
    state.counters["number_ms"] = numbering / n;
    state.counters["write_read_ms"] = writeAndRead / n;
}
BENCHMARK(BM_NumberingRun)->Arg(5000)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plan alone: the walk over the standard with the exhibitors sorted in every variant.
void BM_NumberingPlan(benchmark::State& state)
{
    auto dm = openShow(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Entries::planCatalogueNumbers(*dm));
}
BENCHMARK(BM_NumberingPlan)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Reading the show again as the run does twice: nothing pending, so this is the closing and the opening.
void BM_CloseAndReopen(benchmark::State& state)
{
    auto dm = openShow(int(state.range(0)));
    for (auto _ : state) {
        dm->CloseDatabase();
        dm->OpenDatabase();
    }
}
BENCHMARK(BM_CloseAndReopen)->Arg(5000)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond);

double updateLoopMs(TdmMain& dm, int sign)
{
    const RecordStore& rows = *dm.cdsDyr.store();
    const int key = rows.fieldIndex(QStringLiteral("Uniquekey"));
    QElapsedTimer timer;
    timer.start();
    Fb::Transaction tr(dm.store.dbMain);
    Fb::Statement q(tr, QStringLiteral("update \"Dyr\" set \"Katalognr\" = ? where \"Uniquekey\" = ?"));
    int number = 0;
    for (const RecordPtr& r : rows.records())
        q.execute({Fb::Value(sign * ++number), Fb::Value(r->values[key].toString())});
    tr.commit();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The numbers' write-back: every animal's number changed in the list with write-through off, then the one
// change log written, against a plain update loop of the same rows in one transaction. The two take turns at
// going first, since whichever follows a write pays for clearing away its old record versions.
void BM_NumberWriteBack(benchmark::State& state)
{
    auto dm = openShow(int(state.range(0)));
    dm->GeneralAfterPostActive = false;
    // The lists in number order would move every changed row through all the others; only the write is measured.
    dm->cdsDyrList.close();
    dm->cdsDyrListSrch2.close();
    RecordStore& rows = *dm->cdsDyr.store();
    const int number = rows.fieldIndex(QStringLiteral("Katalognr"));
    double applyMs = 0, loopMs = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        const int sign = n % 2 == 0 ? 1 : -1;
        int k = 0;
        for (const RecordPtr& r : rows.records()) {
            QVector<QVariant> values = r->values;
            values[number] = -sign * ++k; // never what the loop wrote, so every row changes
            rows.update(r, values);
        }
        const bool loopFirst = n % 2 == 0;
        if (loopFirst)
            loopMs += updateLoopMs(*dm, sign);
        QElapsedTimer timer;
        timer.start();
        dm->ApplyUpdates(dm->cdsDyr);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        applyMs += ms;
        if (!loopFirst)
            loopMs += updateLoopMs(*dm, sign);
        if (rows.hasChanges())
            state.SkipWithError("the change log was not written");
    }
    state.counters["loop_ms"] = loopMs / n;
    state.counters["ratio"] = applyMs / loopMs;
}
BENCHMARK(BM_NumberWriteBack)->Arg(5000)->Arg(30000)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir cache;
    g_cache = &cache;
    uGlobal::InitPaths(cache.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dmMain = nullptr;
    g_cache = nullptr;
    return 0;
}
