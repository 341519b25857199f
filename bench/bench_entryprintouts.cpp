// The entry list with the owner declaration and the exhibitor overview with its label sheets to PDF on a generated
// 30,000-animal show with points, prizes, trophies, litters and a logo, as the show office has it after the prize
// computation. The show is made once, before the first clock starts; peak resident memory is reported beside.

#include "PdfFloor.h"
#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "printing/EntryList.h"
#include "printing/ExhibitorOverview.h"
#include "printing/ReportWriters.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

QTemporaryDir* g_cache = nullptr;

TdmMain& showWith(int animals)
{
    static std::map<int, std::unique_ptr<TdmMain>> shows;
    const auto it = shows.find(animals);
    if (it != shows.end()) {
        dmMain = it->second.get();
        return *it->second;
    }
    const QString folder = g_cache->filePath(QStringLiteral("show%1").arg(animals));
    QDir().mkpath(folder);
    Tools::ShowPlan plan;
    plan.animals = animals;
    plan.exhibitors = animals * 3 / 20;
    plan.seed = quint32(animals);
    plan.points = plan.prizes = plan.litterGroups = plan.trophies = plan.prizeTable = true;
    plan.logoFile = folder + QStringLiteral("/Logo.png");
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(files.standard, files.member, files.show,
                        Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    dmMain = dm.get();
    return *shows.emplace(animals, std::move(dm)).first->second;
}

// VmHWM of this process in MB.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Into a file as the program writes it (TMPDIR), so that the PDF's bytes do not count as the process's memory.
qint64 toPdf(const Document& document)
{
    QTemporaryFile file;
    file.open();
    writePdf(document, file, DocumentInfo());
    file.flush();
    return file.size();
}

template <typename Options>
void runToPdf(benchmark::State& state, const PageSetup& setup, const Options& options,
              void (*printout)(Canvas&, TdmMain&, const Options&))
{
    TdmMain& dm = showWith(30000);
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const Document document = *render(setup, [&](Canvas& c) { printout(c, dm, options); });
        bytes = toPdf(document);
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_mb"] = double(bytes) / (1024 * 1024);
    state.counters["peak_rss_mb"] = peakResidentMb();
}

// Argument 0: landscape, 1: portrait.
void BM_EntryListPdf(benchmark::State& state)
{
    const EntryListOptions options{false, true, state.range(0) == 1};
    runToPdf(state, entryListPageSetup(options), options, &printEntryList);
}
BENCHMARK(BM_EntryListPdf)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The landscape entry list drawn into its pages without a writer: what the layout itself costs.
void BM_EntryListRender(benchmark::State& state)
{
    TdmMain& dm = showWith(30000);
    const EntryListOptions options{false, true, false};
    int pages = 0;
    for (auto _ : state) {
        const Document document =
            *render(entryListPageSetup(options), [&](Canvas& c) { printEntryList(c, dm, options); });
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_EntryListRender)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for the landscape entry list: its texts, lines and pictures drawn straight onto cairo's PDF surface at
// their final places (taken from a document made before the clock starts), without datasets or layout.
void BM_EntryListPdfFloor(benchmark::State& state)
{
    TdmMain& dm = showWith(30000);
    const EntryListOptions options{false, true, false};
    const Document document = *render(entryListPageSetup(options), [&](Canvas& c) { printEntryList(c, dm, options); });
    for (auto _ : state) {
        QTemporaryFile file;
        file.open();
        benchmark::DoNotOptimize(BenchFloor::cairoPdf(document, file.fileName()));
    }
    state.counters["pages"] = document.pageCount();
}
BENCHMARK(BM_EntryListPdfFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the layout (0 the list with page numbers, 1 labels 3x7, 2 labels 3x8, 3 labels 3x6).
void BM_ExhibitorOverviewPdf(benchmark::State& state)
{
    const ExhibitorOverviewOptions options{OverviewLayout(state.range(0)), false, true};
    runToPdf(state, exhibitorOverviewPageSetup(options), options, &printExhibitorOverview);
}
BENCHMARK(BM_ExhibitorOverviewPdf)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dmMain = nullptr;
    g_cache = nullptr;
    return 0;
}
