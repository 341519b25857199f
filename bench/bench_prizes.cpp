// The prize computation on generated judged shows of 5,000 and 30,000 animals: the whole run from the window
// through the write-back, split into gathering, ranking and writing, beside the floor for the writing: the same
// rows written by one plain delete and a parameterised insert loop in one transaction.
#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "prizes/frmPraemie.h"

#include <QApplication>
#include <QDir>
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
    plan.points = true;
    plan.prizes = true;
    const QString folder = g_cache->filePath(QStringLiteral("prizes%1").arg(animals));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    return shows.emplace(animals, files).first->second;
}

// Reads the whole prize table once, untimed. Rewriting the table leaves its old rows behind as deleted versions,
// and the next statement that reads the table collects them: some 0.5 s at 10,000 rows. Whoever comes next pays
// it (the next run, the honour-prize list); the run and the floor each start on a collected table, so that each is
// measured on its own work, and the collection is reported beside them.
double collectGarbage(TdmMain& dm)
{
    QElapsedTimer clock;
    clock.start();
    Fb::Transaction tr(dm.store.dbMain);
    Fb::Statement count(tr, QStringLiteral("select count(*) from \"Praemie\""));
    count.execute();
    count.fetch();
    count.close();
    tr.commit();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The floor: the rows the run wrote, written again by one delete and an insert loop in one transaction.
double floorMs(TdmMain& dm)
{
    const RecordStore& rows = *dm.cdsPraemie.store();
    std::vector<std::vector<Fb::Value>> values;
    values.reserve(size_t(rows.count()));
    for (const RecordPtr& r : rows.records()) {
        std::vector<Fb::Value> row;
        for (int f = 0; f < int(rows.fields().size()); ++f)
            row.push_back(Provider::toFbValue(rows.fields()[f].type, r->values.value(f)));
        values.push_back(std::move(row));
    }
    QStringList columns, marks;
    for (const FieldDef& f : rows.fields()) {
        columns << QLatin1Char('"') + f.name + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    QElapsedTimer clock;
    clock.start();
    Fb::Transaction tr(dm.store.dbMain);
    Fb::Statement::exec(tr, QStringLiteral("delete from \"Praemie\""));
    {
        Fb::Statement insert(tr, QStringLiteral("insert into \"Praemie\" (%1) values (%2)")
                                     .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (const auto& row : values)
            insert.execute(row);
    }
    tr.commit();
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_PrizeRun(benchmark::State& state)
{
    const int animals = int(state.range(0));
    const Tools::ShowFiles& files = showWith(animals);
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(files.standard, files.member, files.show,
                        DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    dmMain = dm.get();
    dm->GeneralAfterPostActive = false;
    double gather = 0, rank = 0, write = 0, keys = 0, floor = 0, garbage = 0;
    Prizes::PrizeRunResult last;
    for (auto _ : state) {
        TPraemieForm form;
        form.clock = [] { return QDate(2026, 11, 14); };
        form.toss = [] { return 30; };
        form.show();
        DialogSeam::takeShown();
        // The few animals without points are let go without asking again.
        DialogSeam::pushAnswer(Dialogs::mrYes);
        DialogSeam::pushAnswer(Dialogs::mrNo);
        garbage = std::max(garbage, collectGarbage(*dm));
        QElapsedTimer clock;
        clock.start();
        form.btnStartClick();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        last = form.lastRun();
        if (!last.completed)
            state.SkipWithError("the run did not complete");
        gather += double(last.gatherNs) / 1e6;
        rank += double(last.rankNs) / 1e6;
        write += double(last.writeNs) / 1e6;
        keys += double(last.keyNs) / 1e6;
        garbage = std::max(garbage, collectGarbage(*dm));
        floor += floorMs(*dm);
        form.close();
    }
    const double n = double(state.iterations());
    state.counters["animals"] = last.animals;
    state.counters["candidates"] = last.candidates;
    state.counters["groups"] = last.groups;
    state.counters["rows"] = last.rows;
    state.counters["gather_ms"] = gather / n;
    state.counters["rank_ms"] = rank / n;
    state.counters["write_ms"] = write / n;
    state.counters["floor_ms"] = floor / n;
    state.counters["write_vs_floor"] = write / floor;
    // Keys come at 10,000 a second at most: above that many rows the write waits for the clock.
    state.counters["keys_ms"] = keys / n;
    state.counters["write_without_keys_vs_floor"] = (write - keys) / floor;
    state.counters["collect_max_ms"] = garbage;
    dmMain = nullptr;
}
BENCHMARK(BM_PrizeRun)->Arg(5000)->Arg(30000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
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
