// The local standard synchronisation on a full standard (60 groups, 400 breeds, a variant list of 400, 2,000 race
// variants, 300 schemes) against a changed herd-book copy (renames, variants inserted mid-list, 5 % expired,
// breeds moved to other groups, new schemes): the first run, a second run with nothing changed, and reading the
// standard again as the run starts with; then the same fetched from the herd-book simulator (started and stopped
// by the benchmark) with the changed copy loaded into it, split into fetch, reopen and run. Last, opening the
// breed-standard window the way the main window does, with a generated show of 5,000 or 30,000 animals open.

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "exchange/HerdBook.h"
#include "exchange/Json.h"
#include "exchange/WebClient.h"
#include "standard/StandardSync.h"
#include "standard/frmRaceVar.h"

#include "ShowGenerator.h"
#include "SimulatorSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using nlohmann::ordered_json;

namespace {

constexpr int kGroups = 60, kBreeds = 400, kVariants = 400, kRaceVariants = 5, kSchemes = 300;
const QDate kToday(2026, 12, 15);

QTemporaryDir* g_dir = nullptr;

QString key(const char* prefix, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n, 4, 10, QLatin1Char('0'));
}
int groupOf(int breed) { return (breed - 1) % kGroups + 1; }
int listEntryOf(int breed, int k) { return (breed * 7 + k) % kVariants + 1; }

// The full local standard, made with local keys, in a copy of the shipped standard database.
QString makeStandardAt(const QString& file)
{
    QFile::remove(file);
    QFile::copy(QStringLiteral(SKUE_DATA_DIR "/STANDARD.GDB"), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    Fb::Database db;
    db.setDatabaseName(file);
    db.setParams(DataStore::connectionParams(QStringLiteral("masterkey")));
    db.connect();
    Fb::Transaction tr(db);
    for (const char* table : {"Variant", "RacePoint", "Racer", "Gruppe", "Varlist"})
        Fb::Statement::exec(tr, QStringLiteral("delete from \"%1\"").arg(QLatin1String(table)));
    {
        Fb::Statement q(tr, QStringLiteral("insert into \"Varlist\" values (?, ?, ?, ?, ?, ?, null)"));
        for (int i = 1; i <= kVariants; ++i)
            q.execute({key("LV", i), qint32(i), QStringLiteral("Variant %1").arg(i), i % 3 == 0 ? "T" : "F",
                       i % 3 == 1 ? "T" : "F", i % 3 == 2 ? "T" : "F"});
    }
    {
        Fb::Statement q(tr, QStringLiteral("insert into \"Gruppe\" values (?, ?, ?, ?, null)"));
        for (int g = 1; g <= kGroups; ++g)
            q.execute({key("LG", g), qint32(g), QStringLiteral("Gruppe %1").arg(g), g > kGroups - 2 ? "T" : "F"});
    }
    Fb::Statement breeds(tr, QStringLiteral("insert into \"Racer\" values (?, ?, ?, ?, null)"));
    Fb::Statement variants(tr, QStringLiteral("insert into \"Variant\" values (?, ?, ?, ?, null)"));
    Fb::Statement schemes(tr, QStringLiteral("insert into \"RacePoint\" (\"Uniquekey\", \"RaceUQ\", \"Sortering\", "
                                             "\"Bem\", \"Vaegt\", \"Kropsform\") values (?, ?, 1, 'Alle', 10, 20)"));
    for (int b = 1; b <= kBreeds; ++b) {
        breeds.execute(
            {key("LR", b), key("LG", groupOf(b)), qint32((b - 1) / kGroups + 1), QStringLiteral("Race %1").arg(b)});
        for (int k = 1; k <= kRaceVariants; ++k)
            variants.execute({key("LRV", b * 10 + k), key("LR", b), qint32(k), key("LV", listEntryOf(b, k))});
        if (b <= kSchemes)
            schemes.execute({key("LP", b), key("LR", b)});
    }
    breeds.close();
    variants.close();
    schemes.close();
    tr.commit();
    return file;
}

QString makeStandard(const QString& name) { return makeStandardAt(g_dir->filePath(name)); }

// The herd book's copy as its answers carry it: the same standard under its own keys, with the year's changes.
struct HerdRows
{
    ordered_json varList = ordered_json::array(), groups = ordered_json::array(), breeds = ordered_json::array(),
                 variants = ordered_json::array(), points = ordered_json::array();

    HerdRows()
    {
        const auto until = [](int n) { return n % 20 == 0 ? ordered_json("2026-06-30T00:00:00") : ordered_json(); };
        // Ten variants inserted mid-list move every later one down; every 20th is renamed.
        int position = 0;
        for (int i = 1; i <= kVariants; ++i) {
            if (i % 40 == 20)
                varList.push_back({{"uniquekey", key("HVN", i).toStdString()},
                                   {"sortering", ++position},
                                   {"variant", QStringLiteral("Ny variant %1").arg(i).toStdString()},
                                   {"tegnet", false},
                                   {"farvet", true},
                                   {"hvid", false}});
            varList.push_back(
                {{"uniquekey", key("HV", i).toStdString()},
                 {"sortering", ++position},
                 {"variant", QString::fromUtf8(i % 20 == 7 ? "Omdøbt %1" : "Variant %1").arg(i).toStdString()},
                 {"tegnet", i % 3 == 0},
                 {"farvet", i % 3 == 1},
                 {"hvid", i % 3 == 2}});
        }
        for (int n = 1; n <= kGroups; ++n)
            groups.push_back({{"uniquekey", key("HG", n).toStdString()},
                              {"sortering", n},
                              {"gruppe", QStringLiteral("Gruppe %1").arg(n).toStdString()},
                              {"aktivTil", n == kGroups / 2 || n == 7 || n == 44 ? ordered_json("2026-01-01T00:00:00")
                                                                                 : ordered_json()},
                              {"klasseQ", n > kGroups - 2}});
        for (int n = 1; n <= kBreeds; ++n) {
            // Every 40th breed moved to the next group, every 30th renamed.
            const int group = n % 40 == 0 ? groupOf(n) % kGroups + 1 : groupOf(n);
            breeds.push_back({{"uniquekey", key("HR", n).toStdString()},
                              {"gruppeUQ", key("HG", group).toStdString()},
                              {"sortering", (n - 1) / kGroups + 1},
                              {"race", QString::fromUtf8(n % 30 == 0 ? "Ny race %1" : "Race %1").arg(n).toStdString()},
                              {"aktivTil", until(n)}});
            for (int k = 1; k <= kRaceVariants; ++k)
                variants.push_back({{"uniquekey", key("HRV", n * 10 + k).toStdString()},
                                    {"raceUQ", key("HR", n).toStdString()},
                                    {"sortering", k},
                                    {"variantUQ", key("HV", listEntryOf(n, k)).toStdString()},
                                    {"aktivTil", until(n * 10 + k)}});
            // Fifty breeds more get a scheme.
            if (n <= kSchemes + 50)
                points.push_back({{"uniquekey", key("HP", n).toStdString()},
                                  {"raceUQ", key("HR", n).toStdString()},
                                  {"sortering", 1},
                                  {"bem", "Alle"},
                                  {"tegnet", false},
                                  {"farvet", true},
                                  {"hvid", false},
                                  {"vaegt", 10},
                                  {"kropsform", 25},
                                  {"a", 3}});
        }
    }
    // The body of the simulator's POST /standard, under the names of its herd-book answers.
    ordered_json simulatorBody() const
    {
        return {{"variantlist", varList},
                {"group", groups},
                {"race", breeds},
                {"racepoint", points},
                {"variant", variants}};
    }
};

const HerdRows& herdRows()
{
    static const HerdRows rows;
    return rows;
}

// The fetched datasets of the window.
struct HerdCopy
{
    Dataset varList{QStringLiteral("cdsTempVarList")}, groups{QStringLiteral("cdsTempGroup")},
        breeds{QStringLiteral("cdsTempRaces")}, points{QStringLiteral("cdsTempPoints")},
        variants{QStringLiteral("cdsTempVariants")};

    // Empty, to be fetched into.
    HerdCopy() = default;
    // Loaded straight from the rows, as if fetched.
    explicit HerdCopy(const HerdRows& rows)
    {
        load(varList, HerdBook::VariantListLayout(), rows.varList);
        load(groups, HerdBook::GroupsLayout(), rows.groups);
        load(breeds, HerdBook::BreedsLayout(), rows.breeds);
        load(variants, HerdBook::RaceVariantsLayout(), rows.variants);
        load(points, HerdBook::RacePointsLayout(), rows.points);
    }
    static void load(Dataset& ds, const Json::Layout& layout, const ordered_json& rows)
    {
        Json::BuildTemporaryDataset(ds, layout);
        Json::loadJSONToDataset(ds, QByteArray::fromStdString(rows.dump()));
    }
    Standard::HerdBookStandard standard() { return {varList, groups, breeds, points, variants}; }
};

// The progress window of the run, silent; it notes when the run has read the standard again and asked.
class Quiet : public Standard::WaitFormProgress
{
public:
    explicit Quiet(const QElapsedTimer* clock = nullptr) : m_clock(clock) {}
    void show() override { shownAt = m_clock ? m_clock->nsecsElapsed() : 0; }
    void setGroup(const QString&) override {}
    void setRace(const QString&) override {}
    void setVariant(const QString&) override {}
    void setPercent(int) override {}
    void processMessages() override {}
    void close() override {}
    qint64 shownAt = 0;

private:
    const QElapsedTimer* m_clock;
};

std::unique_ptr<TdmMain> openWith(const QString& standard)
{
    const QString show = g_dir->filePath(QStringLiteral("SKUE.GDB"));
    const QString member = g_dir->filePath(QStringLiteral("MEDLEM.FDB"));
    for (const auto& [from, to] :
         {std::pair{QStringLiteral("SKUE - TOM.GDB"), show}, std::pair{QStringLiteral("MEDLEM.FDB"), member}}) {
        QFile::remove(to);
        QFile::copy(QStringLiteral(SKUE_DATA_DIR "/") + from, to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(standard, member, show, DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    return dm;
}

double ms(qint64 ns) { return double(ns) / 1e6; }

// One run; `reopenMs` gets the time until the progress window shows (the check, reading the standard again and
// the question), the rest is the run itself.
void runOnce(TdmMain& dm, HerdCopy& herd, double* reopenMs = nullptr, double* runMs = nullptr)
{
    QElapsedTimer clock;
    Quiet quiet(&clock);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    Standard::StandardSync sync(dm, herd.standard(), quiet, [] { return kToday; });
    clock.start();
    const Standard::SyncOutcome outcome = sync.run();
    const qint64 end = clock.nsecsElapsed();
    if (outcome != Standard::SyncOutcome::Completed)
        qFatal("run failed: %s", qPrintable(sync.lastError()));
    DialogSeam::takeShown();
    if (reopenMs)
        *reopenMs = ms(quiet.shownAt);
    if (runMs)
        *runMs = ms(end - quiet.shownAt);
}

// The first run over the full standard: every row matched and linked, the changes taken over.
void BM_FirstRun(benchmark::State& state)
{
    HerdCopy herd(herdRows());
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = openWith(makeStandard(QStringLiteral("STANDARD.GDB")));
        state.ResumeTiming();
        runOnce(*dm, herd);
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A second run with nothing changed in the herd book: every row is cleared and linked again as it was.
void BM_SecondRun(benchmark::State& state)
{
    HerdCopy herd(herdRows());
    auto dm = openWith(makeStandard(QStringLiteral("STANDARD.GDB")));
    runOnce(*dm, herd);
    for (auto _ : state)
        runOnce(*dm, herd);
}
BENCHMARK(BM_SecondRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Reading every dataset again, as the run does before its question.
void BM_Reopen(benchmark::State& state)
{
    auto dm = openWith(makeStandard(QStringLiteral("STANDARD.GDB")));
    for (auto _ : state)
        dm->WriteAndReread();
}
BENCHMARK(BM_Reopen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The simulator of this benchmark in its own run folder (a bench_exchange run beside it keeps its own), started
// when a benchmark first needs it and stopped at the end.
class SimulatorRun
{
public:
    SimulatorRun()
    {
        m_started = QProcess::execute(QStringLiteral("bash"),
                                      {QStringLiteral(SKUE_SOURCE_DIR "/tools/simulator/simulator-up.sh"),
                                       QStringLiteral(SKUE_SIMULATOR_BINARY),
                                       QStringLiteral(SKUE_BENCH_SIMULATOR_RUN_DIR)}) == 0;
        qputenv("SKUE_SIMULATOR_ENV", QByteArray(SKUE_BENCH_SIMULATOR_RUN_DIR "/simulator.env"));
        QString error;
        if (m_started && !m_sim.load(&error)) {
            std::fprintf(stderr, "bench_standard: %s\n", qPrintable(error));
            m_started = false;
        }
    }
    ~SimulatorRun()
    {
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(SKUE_SOURCE_DIR "/tools/simulator/simulator-down.sh"),
                                                   QStringLiteral(SKUE_BENCH_SIMULATOR_RUN_DIR)});
    }
    SimulatorRun(const SimulatorRun&) = delete;
    SimulatorRun& operator=(const SimulatorRun&) = delete;
    bool started() const { return m_started; }
    const Simulator& sim() const { return m_sim; }

private:
    bool m_started = false;
    Simulator m_sim;
};

std::unique_ptr<SimulatorRun> g_simulator;

// The herd-book settings of the running simulator; the seeded standard, or the changed full copy.
const Simulator* useSimulator(benchmark::State& state, bool fullCopy)
{
    if (!g_simulator)
        g_simulator = std::make_unique<SimulatorRun>();
    if (!g_simulator->started()) {
        state.SkipWithError("the simulator did not start");
        return nullptr;
    }
    const Simulator& sim = g_simulator->sim();
    sim.reset();
    if (fullCopy)
        sim.control("POST", QStringLiteral("/standard"), herdRows().simulatorBody());
    uGlobal::ProgramSettings& s = uGlobal::Settings();
    s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
    s.ExtraCaCertificateFile = sim.value("CA_FILE");
    s.Username = sim.value("USERNAME");
    s.Password = sim.value("PASSWORD");
    return &sim;
}

// The window's five fetches in their order, one client.
double fetchAll(HerdCopy& herd)
{
    QElapsedTimer clock;
    clock.start();
    const auto client = Web::CreateWebClient();
    for (const auto& [call, ds] :
         {std::pair{&HerdBook::GetVariantList, &herd.varList}, std::pair{&HerdBook::GetGroups, &herd.groups},
          std::pair{&HerdBook::GetBreeds, &herd.breeds}, std::pair{&HerdBook::GetRacePoints, &herd.points},
          std::pair{&HerdBook::GetRaceVariants, &herd.variants}}) {
        if (call(*client, *ds) <= 0)
            qFatal("fetch failed: %s", qPrintable(Web::LastWebError));
    }
    return ms(clock.nsecsElapsed());
}

int storedCount(TdmMain& dm, const char* sql)
{
    Fb::Statement q(dm.store.taStandard, QString::fromLatin1(sql));
    q.execute({});
    const int n = q.fetch() ? q.value(0).toInt() : -1;
    q.close();
    dm.CommitTransactions();
    return n;
}

// Fetch and run timed by hand, with the parts as counters: fetch, reopen (reading the standard again up to the
// question), run. With the changed copy, the fetch must have brought all of it and the run linked every current
// herd-book row.
void fetchAndRun(benchmark::State& state, TdmMain& dm, bool fullCopy)
{
    HerdCopy herd;
    double reopen = 0, run = 0;
    const double fetch = fetchAll(herd);
    if (fullCopy) {
        const HerdRows& rows = herdRows();
        if (herd.varList.recordCount() != int(rows.varList.size()) ||
            herd.groups.recordCount() != int(rows.groups.size()) ||
            herd.breeds.recordCount() != int(rows.breeds.size()) ||
            herd.variants.recordCount() != int(rows.variants.size()) ||
            herd.points.recordCount() != int(rows.points.size()))
            qFatal("the simulator did not answer with the changed copy");
    }
    runOnce(dm, herd, &reopen, &run);
    state.SetIterationTime((fetch + reopen + run) / 1000.0);
    state.counters["fetch_ms"] = fetch;
    state.counters["reopen_ms"] = reopen;
    state.counters["run_ms"] = run;
    if (fullCopy) {
        state.counters["linked_breeds"] =
            storedCount(dm, R"(select count(*) from "Racer" where "OnlineUQ" starting with 'HR')");
        state.counters["linked_race_variants"] =
            storedCount(dm, R"(select count(*) from "Variant" where "OnlineUQ" starting with 'HRV')");
        state.counters["linked_schemes"] =
            storedCount(dm, R"(select count(*) from "RacePoint" where "OnlineUQ" starting with 'HP')");
    }
}

// The sample standard as the simulator is seeded with it, on a fresh show.
void BM_SimulatorSampleFetchAndRun(benchmark::State& state)
{
    if (!useSimulator(state, false))
        return;
    for (auto _ : state) {
        const QString standard = g_dir->filePath(QStringLiteral("SAMPLE.GDB"));
        QFile::remove(standard);
        QFile::copy(QStringLiteral(SKUE_DATA_DIR "/STANDARD.GDB"), standard);
        QFile::setPermissions(standard, QFile::ReadOwner | QFile::WriteOwner);
        auto dm = openWith(standard);
        fetchAndRun(state, *dm, false);
    }
}
BENCHMARK(BM_SimulatorSampleFetchAndRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The full local standard against the changed copy in the simulator: the first fetch and run.
void BM_SimulatorFullFetchAndRun(benchmark::State& state)
{
    if (!useSimulator(state, true))
        return;
    for (auto _ : state) {
        auto dm = openWith(makeStandard(QStringLiteral("STANDARD.GDB")));
        fetchAndRun(state, *dm, true);
    }
}
BENCHMARK(BM_SimulatorFullFetchAndRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The same once more with nothing changed in the herd book, after a first run.
void BM_SimulatorFullSecondRun(benchmark::State& state)
{
    if (!useSimulator(state, true))
        return;
    for (auto _ : state) {
        auto dm = openWith(makeStandard(QStringLiteral("STANDARD.GDB")));
        {
            HerdCopy first;
            fetchAll(first);
            runOnce(*dm, first);
        }
        fetchAndRun(state, *dm, true);
    }
}
BENCHMARK(BM_SimulatorFullSecondRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// A generated show, made once per size; with the full standard in place of the sample one when asked.
const Tools::ShowFiles& generatedShow(int animals, bool fullStandard)
{
    static std::map<std::pair<int, bool>, Tools::ShowFiles> shows;
    const auto found = shows.find({animals, fullStandard});
    if (found != shows.end())
        return found->second;
    Tools::ShowPlan plan;
    plan.animals = animals;
    plan.exhibitors = animals * 3 / 20;
    plan.seed = quint32(animals);
    const QString folder = g_dir->filePath(QStringLiteral("show%1%2").arg(animals).arg(fullStandard ? "f" : ""));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    if (fullStandard)
        makeStandardAt(files.standard);
    return shows.emplace(std::pair{animals, fullStandard}, files).first->second;
}

// Notes the first paint of the grids in a window.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintSeen() override { qApp->removeEventFilter(this); }
    PaintSeen(const PaintSeen&) = delete;
    PaintSeen& operator=(const PaintSeen&) = delete;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->window() == m_window && qobject_cast<QAbstractItemView*>(w->parentWidget()))
                seen = true;
        }
        return false;
    }
    bool seen = false;

private:
    QWidget* m_window;
};

// The main window's way into the breed-standard window: the three datasets read again unless they hold unwritten
// work, a commit, and the window shown modally. Timed until the window has painted; closing it is not timed.
void BM_OpenStandardWindow(benchmark::State& state)
{
    const Tools::ShowFiles& files = generatedShow(int(state.range(0)), state.range(1) != 0);
    auto dm = std::make_unique<TdmMain>();
    dm->store.configure(files.standard, files.member, files.show,
                        DataStore::connectionParams(QStringLiteral("masterkey")));
    dm->OpenDatabase();
    dmMain = dm.get();
    double refreshSum = 0, windowSum = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        double refresh = 0, shown = 0;
        clock.start();
        for (Dataset* ds : {&dm->cdsGruppe, &dm->cdsRacer, &dm->cdsVariant}) {
            if (!dm->holdsUnwrittenWork(*ds))
                dm->refresh(*ds);
        }
        dm->CommitTransactions();
        refresh = ms(clock.nsecsElapsed());
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                qFatal("the breed-standard window did not open");
            PaintSeen painted(modal);
            for (int i = 0; i < 100 && !painted.seen; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!painted.seen)
                qFatal("the breed-standard window was not painted");
            shown = ms(clock.nsecsElapsed());
            modal->close();
        });
        TRaceVariantForm::execute(*dm, nullptr);
        state.SetIterationTime(shown / 1000.0);
        refreshSum += refresh;
        windowSum += shown - refresh;
    }
    state.counters["refresh_ms"] = refreshSum / double(state.iterations());
    state.counters["window_ms"] = windowSum / double(state.iterations());
    dmMain = nullptr;
}
BENCHMARK(BM_OpenStandardWindow)
    ->ArgNames({"animals", "full"})
    ->Args({5000, 0})
    ->Args({30000, 0})
    ->Args({5000, 1})
    ->Args({30000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    QDir().mkpath(dir.filePath(QStringLiteral("prog")));
    uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_standard: %s\n", e.what());
        rc = 1;
    }
    g_simulator.reset();
    benchmark::Shutdown();
    return rc;
}
