// The preview on a catalogue of a generated, judged show of 30,000 animals and on a plain document of 1,200
// catalogue-like pages: from the ready document to page 1 painted in a shown preview window, and from there to the
// last page painted. The window is built inside the clock, as the user waits for it.

#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "printing/Catalogue.h"
#include "printing/frmPreview.h"
#include "printing/frmPreviewPages.h"
#include "printing/frmPrintStatus.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

QTemporaryDir* g_cache = nullptr;

Document catalogueOf(int animals)
{
    Tools::ShowPlan plan;
    plan.animals = animals;
    plan.exhibitors = animals * 3 / 20;
    plan.points = true;
    plan.seed = quint32(animals);
    const QString folder = g_cache->filePath(QStringLiteral("show%1").arg(animals));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    TdmMain dm;
    dm.store.configure(files.standard, files.member, files.show,
                       Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    dm.OpenDatabase();
    dmMain = &dm;
    CatalogueOptions options;
    options.pageNumbers = true;
    options.judges = true;
    options.openingTexts = catalogueOpeningTexts(dm);
    Document document = *render(cataloguePageSetup(), [&](Canvas& c) { printCatalogue(c, dm, options); });
    dm.CloseDatabase();
    dmMain = nullptr;
    return document;
}

// 1,200 pages of 60 ruled rows of eight cells each, like the catalogue's busiest pages.
Document plainPages(int pages)
{
    Canvas canvas;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            canvas.newPage();
        canvas.setFont(QStringLiteral("Arial"), 11, Bold);
        canvas.println(QStringLiteral("Skue i Roskilde fra 11. til 12. januar 2025"));
        canvas.setFont(QStringLiteral("Arial"), 8);
        canvas.setTabs(1.5, {{1.2, Align::Right, BoxAll},
                             {5, Align::Left, BoxAll},
                             {2, Align::Center, BoxAll},
                             {1, Align::Center, BoxAll},
                             {4, Align::Left, BoxAll},
                             {1.5, Align::Right, BoxAll},
                             {1.5, Align::Right, BoxAll},
                             {1.8, Align::Left, BoxAll}});
        for (int row = 0; row < 60 && canvas.linesLeft() > 1; ++row) {
            const int number = page * 60 + row;
            canvas.row({QString::number(number), QStringLiteral("Æblehøj Kaninavl %1").arg(number % 97),
                        QStringLiteral("1,0"), QStringLiteral("A"), QStringLiteral("Havreholm %1").arg(number % 13),
                        QString::number(90 + number % 7), QStringLiteral("95,5"), QStringLiteral("Sælges")});
        }
    }
    return canvas.finish();
}

const Document& documentOf(int kind)
{
    static std::map<int, Document> documents;
    auto it = documents.find(kind);
    if (it == documents.end())
        it = documents.emplace(kind, kind == 0 ? plainPages(1200) : catalogueOf(kind)).first;
    return it->second;
}

// Lets the window's events through until its view has drawn `pages` pages: the paint the user waits for.
bool paintedAfter(TPreviewForm& preview, int pages)
{
    for (int round = 0; round < 1000 && preview.pages()->pagesDrawn() < pages; ++round)
        QCoreApplication::processEvents();
    return preview.pages()->pagesDrawn() == pages;
}

// From the ready document to page 1 on screen.
void BM_PreviewFirstPage(benchmark::State& state)
{
    const Document& ready = documentOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Document copy = ready; // the run hands its document over; the copy is not the preview's work
        state.ResumeTiming();
        TPreviewForm preview(std::move(copy));
        preview.show();
        if (!paintedAfter(preview, 1)) {
            state.SkipWithError("page 1 was not drawn");
            break;
        }
        state.PauseTiming();
        preview.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pages"] = ready.pageCount();
}

// With the preview up, the last page on screen.
void BM_PreviewLastPage(benchmark::State& state)
{
    const Document& ready = documentOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto preview = std::make_unique<TPreviewForm>(Document(ready));
        preview->show();
        paintedAfter(*preview, 1);
        state.ResumeTiming();
        preview->lastPage();
        if (!paintedAfter(*preview, 2) || preview->currentPage() != ready.pageCount()) {
            state.SkipWithError("the last page was not drawn");
            break;
        }
        state.PauseTiming();
        preview.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pages"] = ready.pageCount();
}

// What the status window adds to making 30,000 small pages (one per judging card): each page shows its number
// and lets the events through, beside the same pages made without a window.
void oneLinePages(Canvas& canvas)
{
    for (int page = 1; page <= 30000; ++page) {
        if (page > 1)
            canvas.newPage();
        canvas.println(QStringLiteral("Kort %1").arg(page));
    }
}

void BM_StatusWindowPages(benchmark::State& state)
{
    const PageSetup setup{Paper::A5, Orientation::Landscape, 1, 1, 1, 1};
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(render(setup, oneLinePages)->pageCount());
        } else {
            TPrintStatusForm status;
            status.show();
            benchmark::DoNotOptimize(status.makePages(setup, oneLinePages)->pageCount());
        }
    }
}
// 0: without the window; 1: with it.
BENCHMARK(BM_StatusWindowPages)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// 0: the plain 1,200 pages; 30000: the catalogue of 30,000 animals.
BENCHMARK(BM_PreviewFirstPage)->Arg(0)->Arg(30000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewLastPage)->Arg(0)->Arg(30000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cache;
    g_cache = &cache;
    uGlobal::InitPaths(cache.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_cache = nullptr;
    return 0;
}
