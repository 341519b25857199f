// The result printouts to PDF on a generated, judged show of 30,000 animals with its prize table, trophies and the
// club's logo: the trophy list and signs, the honour-prize list and signs and the two combined prints, each drawn
// and written in one go.

#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dataset/RecordStore.h"
#include "data/dmMainDb.h"
#include "printing/Combined.h"
#include "printing/HonourPrizes.h"
#include "printing/ReportWriters.h"
#include "printing/Trophies.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <set>
#include <sys/resource.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

QTemporaryDir* g_cache = nullptr;
std::unique_ptr<TdmMain> g_show;
double g_showOpenMb = 0; // peak resident memory once the show is open, before any printout

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int g_trophiesMoved = 0;

// The generator gives trophies to animals drawn at random, some of which did not come or have no points; the
// large signs rightly refuse such a trophy and print nothing. As an office would before printing, each such
// trophy goes to the next animal with points (in memory only).
void awardToJudgedAnimals(TdmMain& dm)
{
    const Data::RecordStore& points = *dm.cdsPoint.store();
    const int numberField = points.fieldIndex(QStringLiteral("Katalognr"));
    std::set<int> judged;
    for (const Data::RecordPtr& p : points.records())
        judged.insert(p->values.value(numberField).toInt());
    const int typedField = dm.cdsPokal.fieldIndex(QStringLiteral("Katalognumre"));
    for (const Data::RecordPtr& trophy : dm.cdsPokal.store()->records()) {
        const std::vector<int> numbers = Signs::splitNumbers(trophy->values.value(typedField).toString());
        const bool whole = std::all_of(numbers.begin(), numbers.end(), [&](int n) {
            return judged.count(n) && dm.cdsDyrList.lookup(QStringLiteral("Katalognr"), n);
        });
        if (whole || numbers.empty())
            continue;
        auto next = judged.lower_bound(numbers.front());
        if (next == judged.end())
            next = judged.begin();
        trophy->values[typedField] = QString::number(*next);
        ++g_trophiesMoved;
    }
}

TdmMain& show()
{
    if (g_show)
        return *g_show;
    Tools::ShowPlan plan;
    plan.animals = 30000;
    plan.exhibitors = plan.animals * 3 / 20;
    plan.points = true;
    plan.prizes = true;
    plan.prizeTable = true;
    plan.trophies = true;
    plan.litterGroups = true;
    plan.seed = 30000;
    const QString folder = g_cache->filePath(QStringLiteral("show"));
    QDir().mkpath(folder);
    plan.logoFile = g_cache->filePath(QStringLiteral("logo.png"));
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    g_show = std::make_unique<TdmMain>();
    g_show->store.configure(files.standard, files.member, files.show,
                            Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    g_show->OpenDatabase();
    dmMain = g_show.get();
    g_showOpenMb = peakResidentMb();
    awardToJudgedAnimals(*g_show);
    return *g_show;
}

// One printout drawn and written to PDF, per iteration; its pages, the rows it printed and the peak memory as
// counters. A printout that ends without pages (a faulty number) fails the benchmark.
void run(benchmark::State& state, const PageSetup& setup, const std::function<void(Canvas&, TdmMain&)>& printout)
{
    TdmMain& dm = show();
    int pages = 0;
    for (auto _ : state) {
        const auto document = render(setup, [&](Canvas& c) { printout(c, dm); });
        if (!document) {
            const QStringList said = DialogSeam::takeTexts();
            static std::string why;
            why = ("the printout gave no pages: " + said.value(0)).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
        // To a file, as the print dialog writes it (TMPDIR=/dev/shm keeps the disk out of it).
        QFile file(g_cache->filePath(QStringLiteral("out.pdf")));
        file.open(QIODevice::WriteOnly);
        writePdf(*document, file, DocumentInfo());
        benchmark::DoNotOptimize(file.size());
        pages = document->pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["trophies"] = dm.cdsPokal.recordCount();
    state.counters["trophies_moved"] = g_trophiesMoved;
    state.counters["prize_rows"] = dm.cdsPraemie.recordCount();
    state.counters["show_open_MB"] = g_showOpenMb;
    state.counters["peak_MB"] = peakResidentMb();
}

void BM_TrophyList(benchmark::State& state)
{
    const TrophyListOptions options{true, true};
    run(state, trophyListPageSetup(options), [&](Canvas& c, TdmMain& dm) { printTrophyList(c, dm, options); });
}
BENCHMARK(BM_TrophyList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrophySigns(benchmark::State& state)
{
    const TrophySignOptions options{state.range(0) == 4, true, true};
    run(state, trophySignPageSetup(options), [&](Canvas& c, TdmMain& dm) { printTrophySigns(c, dm, options); });
}
BENCHMARK(BM_TrophySigns)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HonourPrizeList(benchmark::State& state)
{
    const HonourPrizeListOptions options{true};
    run(state, honourPrizeListPageSetup(options),
        [&](Canvas& c, TdmMain& dm) { printHonourPrizeList(c, dm, options); });
}
BENCHMARK(BM_HonourPrizeList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HonourPrizeSigns(benchmark::State& state)
{
    const HonourPrizeSignOptions options{state.range(0) == 4, true, true};
    run(state, honourPrizeSignPageSetup(options),
        [&](Canvas& c, TdmMain& dm) { printHonourPrizeSigns(c, dm, options); });
}
BENCHMARK(BM_HonourPrizeSigns)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The signs drawn into their pages without a writer: what the layout itself costs.
void BM_HonourPrizeSignsRender(benchmark::State& state)
{
    const HonourPrizeSignOptions options{state.range(0) == 4, true, true};
    TdmMain& dm = show();
    for (auto _ : state) {
        const auto document =
            render(honourPrizeSignPageSetup(options), [&](Canvas& c) { printHonourPrizeSigns(c, dm, options); });
        benchmark::DoNotOptimize(document->pageCount());
    }
}
BENCHMARK(BM_HonourPrizeSignsRender)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Combined1(benchmark::State& state)
{
    Combined1Options options;
    options.pageNumbers = true;
    options.catalogue.frontPage = true;
    options.catalogue.judges = true;
    options.catalogue.openingTexts = catalogueOpeningTexts(show());
    options.catalogue.frontPageTexts = catalogueFrontPageTexts(show());
    run(state, combined1PageSetup(options), [&](Canvas& c, TdmMain& dm) { printCombined1(c, dm, options); });
}
BENCHMARK(BM_Combined1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Combined2(benchmark::State& state)
{
    const Combined2Options options{true};
    run(state, combined2PageSetup(options), [&](Canvas& c, TdmMain& dm) { printCombined2(c, dm, options); });
}
BENCHMARK(BM_Combined2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir cache;
    g_cache = &cache;
    uGlobal::InitPaths(cache.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    // A faulty number's error dialog is answered as closed; the run then reports it as an error.
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_show.reset();
    dmMain = nullptr;
    g_cache = nullptr;
    return 0;
}
