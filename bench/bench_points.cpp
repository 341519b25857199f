// The points window on a generated show of 30,000 animals with their cards: the window opened, 200 lookups of
// random catalogue numbers (each reported, median and worst) and one card saved. A lookup re-reads only the
// rows it shows, so it must not grow with the show.

#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "judging/LookupReread.h"
#include "judging/frmPoint.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace Gobelinox;

namespace {

QTemporaryDir* g_cache = nullptr;

const Tools::ShowFiles& largeShow()
{
    static std::unique_ptr<Tools::ShowFiles> files;
    if (!files) {
        Tools::ShowPlan plan;
        plan.animals = 30000;
        plan.exhibitors = 4500;
        plan.points = true;
        plan.seed = 30000;
        const QString folder = g_cache->filePath(QStringLiteral("show30000"));
        QDir().mkpath(folder);
        files = std::make_unique<Tools::ShowFiles>();
        Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, files.get());
    }
    return *files;
}

std::unique_ptr<TdmMain> openLargeShow()
{
    const Tools::ShowFiles& files = largeShow();
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(files.standard, files.member, files.show,
                        Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    dmMain = dm.get();
    return dm;
}

double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void BM_PointsWindow30000(benchmark::State& state)
{
    std::unique_ptr<TdmMain> dm = openLargeShow();
    std::vector<double> lookups;
    double open = 0;
    double save = 0;
    int refusedSaves = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto form = std::make_unique<TPointForm>();
        open = elapsedMs(t);
        QRandomGenerator random(42);
        lookups.clear();
        for (int i = 0; i < 200; ++i) {
            form->Edit1->setText(QString::number(random.bounded(1, 30001)));
            t.restart();
            form->Button1Click();
            lookups.push_back(elapsedMs(t));
        }
        DialogSeam::takeShown();
        // One card saved as looked up: the stored values with their own total.
        for (int nr = 1; nr <= 30000; ++nr) {
            form->Edit1->setText(QString::number(nr));
            form->Button1Click();
            if (form->Button2->isEnabled() && !form->edIalt->text().startsWith(QLatin1String("0")))
                break;
        }
        // A real write of both records: another right ear, another judging day.
        form->Edit2->setText(QStringLiteral("B1"));
        form->DateTimePicker1->setDate(form->DateTimePicker1->date().addDays(1));
        t.restart();
        form->Button2Click();
        save = elapsedMs(t);
        if (form->Button2->isEnabled() || dm->cdsPoint.editing())
            state.SkipWithError("the card was not saved");
        refusedSaves = int(DialogSeam::takeShown().size());
        form->done(0);
    }
    std::vector<double> sorted = lookups;
    std::sort(sorted.begin(), sorted.end());
    state.counters["open_ms"] = open;
    state.counters["lookup_median_ms"] = sorted[sorted.size() / 2];
    state.counters["lookup_worst_ms"] = sorted.back();
    state.counters["save_ms"] = save;
    state.counters["save_refused"] = refusedSaves;
    dmMain = nullptr;
}
BENCHMARK(BM_PointsWindow30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The parts of a lookup on their own, for where the time goes: the re-reads of the animals with a number and
// of its card, and the post of an animal record left untouched.
void BM_LookupParts30000(benchmark::State& state)
{
    std::unique_ptr<TdmMain> dm = openLargeShow();
    QRandomGenerator random(7);
    double animals = 0, card = 0, post = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        for (int i = 0; i < 50; ++i) {
            const int nr = random.bounded(1, 30001);
            t.start();
            Judging::rereadAnimalsNumbered(*dm, nr);
            animals += elapsedMs(t);
            t.restart();
            Judging::rereadRowsWhere(*dm, dm->cdsPoint, QStringLiteral("Katalognr"), nr);
            card += elapsedMs(t);
            if (dm->cdsDyrList.findKey({nr})) {
                dm->cdsDyrList.edit();
                t.restart();
                dm->cdsDyrList.post();
                post += elapsedMs(t);
            }
        }
    }
    state.counters["reread_animals_ms"] = animals / 50;
    state.counters["reread_card_ms"] = card / 50;
    state.counters["post_untouched_ms"] = post / 50;
    dmMain = nullptr;
}
BENCHMARK(BM_LookupParts30000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
