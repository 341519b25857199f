// The catalogue and the judging cards to PDF on generated, judged shows of 5,000 and 30,000 animals, each beside
// its floor: cairo's PDF surface drawing the same texts, lines and pictures at their final places, without
// datasets or layout (the places are taken from a document made before the clock starts).

#include "PdfFloor.h"
#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "printing/Catalogue.h"
#include "printing/JudgingCards.h"
#include "printing/ReportWriters.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// Points at the directory on main's stack, so it is valid only between main's assignment and its
// reset to null. showWith uses it without a check and so must be called within that span.
QTemporaryDir* g_cache = nullptr;

// The first call for a size generates and opens the show, and later calls return the same open
// one. Either way the global dmMain is switched to the show asked for, so the last size requested
// is the current one. The benchmarks call this ahead of their timing loops, which keeps generation
// and opening out of the figures.
TdmMain& showWith(int animals)
{
    // Held by pointer and never erased, so a reference handed out earlier stays valid when another
    // size is added.
    static std::map<int, std::unique_ptr<TdmMain>> shows;
    const auto it = shows.find(animals);
    if (it != shows.end()) {
        dmMain = it->second.get();
        return *it->second;
    }
    Tools::ShowPlan plan;
    plan.animals = animals;
    // Integer arithmetic: 5,000 animals give 750 exhibitors, 30,000 give 4,500.
    plan.exhibitors = animals * 3 / 20;
    plan.points = true;
    // Seeded by the size, so each run of the program asks for the same show and the figures can be
    // compared.
    plan.seed = quint32(animals);
    const QString folder = g_cache->filePath(QStringLiteral("show%1").arg(animals));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(files.standard, files.member, files.show,
                        Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    dmMain = dm.get();
    return *shows.emplace(animals, std::move(dm)).first->second;
}

CatalogueOptions catalogueOptions(TdmMain& dm)
{
    CatalogueOptions options;
    options.pageNumbers = true;
    options.judges = true;
    options.openingTexts = catalogueOpeningTexts(dm);
    return options;
}

// Gathers the options, opening texts included, and lays out the pages anew on each call; inside a
// timing loop both are part of the measured time.
Document catalogue(TdmMain& dm)
{
    const CatalogueOptions options = catalogueOptions(dm);
    return *render(cataloguePageSetup(), [&](Canvas& c) { printCatalogue(c, dm, options); });
}

Document cards(TdmMain& dm)
{
    const JudgingCardOptions options{CardPaper::A5, false};
    return *render(judgingCardPageSetup(options), [&](Canvas& c) { printJudgingCards(c, dm, options); });
}

// Writes into memory, so that the disk has no share in the time.
void toPdf(const Document& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePdf(document, buffer, DocumentInfo());
    benchmark::DoNotOptimize(buffer.size());
}

// The floor: the document's texts, lines and pictures drawn straight onto cairo's PDF surface.
void floorPdf(const Document& document) { benchmark::DoNotOptimize(BenchFloor::cairoPdf(document)); }

void BM_CataloguePdf(benchmark::State& state)
{
    TdmMain& dm = showWith(int(state.range(0)));
    // Kept outside the loop because each document is gone at the end of its iteration.
    int pages = 0;
    for (auto _ : state) {
        const Document document = catalogue(dm);
        toPdf(document);
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
}
// Two fixed iterations in place of the library's own search for a count, reported in wall-clock
// time.
BENCHMARK(BM_CataloguePdf)->Arg(5000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The catalogue drawn into its pages, without a writer: what the layout itself costs.
void BM_CatalogueRender(benchmark::State& state)
{
    TdmMain& dm = showWith(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue(dm).pageCount());
}
BENCHMARK(BM_CatalogueRender)->Arg(5000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CataloguePdfFloor(benchmark::State& state)
{
    // Laid out once before the loop, so only the drawing is timed, on pages made by the same
    // function that BM_CataloguePdf measures.
    const Document document = catalogue(showWith(int(state.range(0))));
    for (auto _ : state)
        floorPdf(document);
    state.counters["pages"] = document.pageCount();
}
BENCHMARK(BM_CataloguePdfFloor)->Arg(5000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JudgingCardsPdf(benchmark::State& state)
{
    TdmMain& dm = showWith(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        const Document document = cards(dm);
        toPdf(document);
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_JudgingCardsPdf)->Arg(5000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JudgingCardsPdfFloor(benchmark::State& state)
{
    // Same arrangement as the catalogue's floor: the cards are laid out before timing starts.
    const Document document = cards(showWith(int(state.range(0))));
    for (auto _ : state)
        floorPdf(document);
    state.counters["pages"] = document.pageCount();
}
BENCHMARK(BM_JudgingCardsPdfFloor)->Arg(5000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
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
    // Cleared before returning, as the directory behind g_cache is removed when main's locals are
    // destroyed.
    dmMain = nullptr;
    g_cache = nullptr;
    return 0;
}
