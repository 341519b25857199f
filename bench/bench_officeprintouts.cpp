// The show office's printouts to PDF on a generated, judged show of 30,000 animals: the entry cards, the cage-card,
// for-sale, judges and cashier lists, the points list and the statistics, each drawn and written in one go.

#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "printing/EntryCards.h"
#include "printing/ForSale.h"
#include "printing/PointsList.h"
#include "printing/ReportWriters.h"
#include "printing/ShowLists.h"
#include "printing/Statistics.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sys/resource.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// Borrowed pointer to the temporary folder on main's stack, set before the benchmarks run and
// cleared before that folder goes; show() and run() both write below it.
QTemporaryDir* g_cache = nullptr;
// Shared by the benchmarks, so the show is generated and opened once per process.
std::unique_ptr<TdmMain> g_show;
double g_showOpenMb = 0; // peak resident memory once the show is open, before any printout

// Linux gives ru_maxrss in kilobytes, so 2,097,152 becomes 2048 MB. It is a high-water mark that
// never falls, so a benchmark run after others also reports their peak; run one alone through the
// benchmark filter to get its own figure.
double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Builds the show on the first call and returns the same one afterwards. That first call is slow,
// so callers make it before their timing loop starts.
TdmMain& show()
{
    if (g_show)
        return *g_show;
    Tools::ShowPlan plan;
    plan.animals = 30000;
    // Multiplied before dividing, in whole numbers: 30000 * 3 / 20 gives 4500 exhibitors.
    plan.exhibitors = plan.animals * 3 / 20;
    plan.points = true;
    plan.prizes = true;
    plan.seed = 30000;
    const QString folder = g_cache->filePath(QStringLiteral("show"));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    g_show = std::make_unique<TdmMain>();
    g_show->store.configure(files.standard, files.member, files.show,
                            Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    g_show->OpenDatabase();
    dmMain = g_show.get();
    // Taken once, right after opening, as the baseline for peak_MB: the difference is what the
    // printouts so far have added to the peak.
    g_showOpenMb = peakResidentMb();
    return *g_show;
}

// One printout drawn and written to PDF in memory, per iteration; its pages and the peak memory as counters.
void run(benchmark::State& state, const PageSetup& setup, const std::function<void(Canvas&, TdmMain&)>& printout,
         const std::function<void()>& before = {})
{
    // Fetched ahead of the loop, so generating and opening the show is not counted in the
    // printout's time.
    TdmMain& dm = show();
    int pages = 0;
    for (auto _ : state) {
        // Runs inside the timed loop, once per iteration, so whatever is passed here should stay
        // cheap.
        if (before)
            before();
        const auto document = render(setup, [&](Canvas& c) { printout(c, dm); });
        // To a file, as the print dialog writes it (TMPDIR=/dev/shm keeps the disk out of it).
        QFile file(g_cache->filePath(QStringLiteral("out.pdf")));
        // WriteOnly empties an existing file, so every printout reuses the one out.pdf and the
        // folder does not fill up.
        file.open(QIODevice::WriteOnly);
        writePdf(*document, file, DocumentInfo());
        benchmark::DoNotOptimize(file.size());
        pages = document->pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakResidentMb();
    state.counters["show_open_MB"] = g_showOpenMb;
}

void BM_EntryCardsPdf(benchmark::State& state)
{
    run(state, entryCardsPageSetup(), [](Canvas& c, TdmMain& dm) { printEntryCards(c, dm, {}); });
}
// A single pass, so the time is one sample and not an average. Real time counts waiting for the
// disk, which CPU time would leave out.
BENCHMARK(BM_EntryCardsPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The entry cards drawn into their pages, without the writer: what the layout itself costs.
void BM_EntryCardsRender(benchmark::State& state)
{
    // Subtracting this benchmark's time from BM_EntryCardsPdf leaves roughly the cost of writing
    // the PDF.
    TdmMain& dm = show();
    for (auto _ : state) {
        const auto document = render(entryCardsPageSetup(), [&](Canvas& c) { printEntryCards(c, dm, {}); });
        benchmark::DoNotOptimize(document->pageCount());
    }
}
BENCHMARK(BM_EntryCardsRender)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CageCardListPdf(benchmark::State& state)
{
    // The instructions come from the open show, so show() is already called here, before run()
    // does so.
    const CageCardListOptions options{true, cageCardInstructions(show())};
    run(state, cageCardListPageSetup(options),
        [&options](Canvas& c, TdmMain& dm) { printCageCardList(c, dm, options); });
}
BENCHMARK(BM_CageCardListPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ForSalePdf(benchmark::State& state)
{
    // The same options go to the page setup and to the printing, so both work from one choice. The
    // lambda may hold them by reference because run() returns before they go out of scope.
    const ForSaleOptions options{true};
    run(state, forSalePageSetup(options), [&options](Canvas& c, TdmMain& dm) { printForSale(c, dm, options); });
}
BENCHMARK(BM_ForSalePdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JudgesListPdf(benchmark::State& state)
{
    const JudgesListOptions options{true};
    run(state, judgesListPageSetup(options), [&options](Canvas& c, TdmMain& dm) { printJudgesList(c, dm, options); });
}
BENCHMARK(BM_JudgesListPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CashierListPdf(benchmark::State& state)
{
    const CashierListOptions options{true};
    run(state, cashierListPageSetup(options), [&options](Canvas& c, TdmMain& dm) { printCashierList(c, dm, options); });
}
BENCHMARK(BM_CashierListPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PointsListPdf(benchmark::State& state)
{
    PointsListOptions options;
    // Turns the integer given to Arg back into the enum value.
    options.perPage = PointsPerPage(state.range(0));
    // Animals without points: go on, and do not ask again.
    run(
        state, pointsListPageSetup(options), [&options](Canvas& c, TdmMain& dm) { printPointsList(c, dm, options); },
        [] {
            // Drops what earlier dialogs left behind, then queues this iteration's two answers;
            // main must have enabled DialogSeam first.
            DialogSeam::takeShown();
            DialogSeam::pushAnswer(Dialogs::mrYes);
            DialogSeam::pushAnswer(Dialogs::mrNo);
        });
}
// Registers two benchmarks, one per page layout; the casts are there because Arg takes integers.
BENCHMARK(BM_PointsListPdf)
    ->Arg(int(PointsPerPage::P100))
    ->Arg(int(PointsPerPage::P300))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StatisticsPdf(benchmark::State& state)
{
    StatisticsOptions options;
    options.pageNumbers = true;
    run(state, statisticsPageSetup(options), [&options](Canvas& c, TdmMain& dm) { printStatistics(c, dm, options); });
}
BENCHMARK(BM_StatisticsPdf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already set by the caller is kept, otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir cache;
    g_cache = &cache;
    uGlobal::InitPaths(cache.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The show is closed while the application and the temporary folder holding its files still
    // exist; both are destroyed only when main returns.
    g_show.reset();
    dmMain = nullptr;
    g_cache = nullptr;
    return 0;
}
