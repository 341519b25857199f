// The web exchange of a generated 30,000-animal show against the simulator: the entry document and its text, the
// announced animals read into cdsTempDyr, the uploads of the entries and of the points, the fetch of the announced
// animals and of an entry-system show's participants. Each upload and fetch is split into build, serialise,
// transfer (the client's wait for the answer) and peer (the simulator's own handler time, which it logs and sends
// in Server-Timing), and the requests that reached the simulator are counted.
//
// The participants window's two bulk flows: the login, fetch and import of a 30,000-animal entry-system show into an
// empty show, and the take-over of 30,000 announced animals, each split into transfer, loading and writing.
//
// The benchmark starts its own simulator in the build folder and stops it at the end.
#include "ShowGenerator.h"
#include "SimulatorSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/FieldNames.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "exchange/EntrySystem.h"
#include "exchange/HerdBook.h"
#include "exchange/ParticipantExchange.h"
#include "exchange/WebClient.h"
#include "widgets/WebWait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace Gobelinox;
using json = nlohmann::ordered_json;

namespace {

constexpr int kAnimals = 30000;
constexpr int kExhibitors = kAnimals * 3 / 20; // about seven animals each, as at a real show
const QString kEntryShowCode = QStringLiteral("BENCH30K");

QTemporaryDir* g_cache = nullptr;
Simulator* g_sim = nullptr;

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// The generated show, open, and created in the simulator's herd book under the StambogID it was generated with.
struct World
{
    std::unique_ptr<TdmMain> dm;
    int stambogId = 0;
    QByteArray announcedAnswer; // the herd book's answer with every animal announced
};

QString entryFormUrl(const Web::WebClient& c, int stambogId)
{
    return *HerdBook::herdBookUrl(c, QStringLiteral("Exhibition/%1/EntryForm").arg(stambogId));
}

int requestsSoFar() { return g_sim->control("GET", QStringLiteral("/counts")).at("total").get<int>(); }

// The simulator's handler time of the requests after the first `from`.
double peerMsSince(int from)
{
    const json log = g_sim->control("GET", QStringLiteral("/requests?bodies=0"));
    double ms = 0;
    for (size_t i = size_t(from); i < log.size(); ++i)
        ms += log[i].value("handlerMs", 0.0);
    return ms;
}

void announceAll(int stambogId)
{
    const json answer = g_sim->control("POST", QStringLiteral("/announce"), {{"show", stambogId}});
    if (answer.value("announced", 0) != kAnimals)
        throw std::runtime_error("announced " + answer.dump());
}

std::unique_ptr<World> g_world; // closed before the program ends, while the engine is still there

World& world()
{
    if (g_world)
        return *g_world;
    g_world = std::make_unique<World>();
    World& w = *g_world;

    // The simulator hands out show ids in turn: the generated show carries the next one, as if created already.
    Tools::ShowPlan plan;
    plan.animals = kAnimals;
    plan.exhibitors = kExhibitors;
    plan.points = true;
    plan.seed = quint32(kAnimals);
    plan.stambogId = g_sim->control("GET", QStringLiteral("/state")).at("next").at("show").get<int>();
    const QString folder = g_cache->filePath(QStringLiteral("show"));
    QDir().mkpath(folder);
    Tools::ShowFiles files;
    Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), folder, plan, &files);
    w.dm = std::make_unique<TdmMain>();
    w.dm->store.configure(files.standard, files.member, files.show,
                          Data::DataStore::connectionParams(QStringLiteral("masterkey")));
    w.dm->OpenDatabase();
    dmMain = w.dm.get();
    w.stambogId = w.dm->cdsSkue.field(Data::Col::Skue::StambogID).value().toInt();

    auto c = Web::CreateWebClient();
    const int id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(*w.dm));
    if (id != w.stambogId || id != plan.stambogId)
        throw std::runtime_error(QStringLiteral("the herd book gave id %1 for the show generated as %2: %3")
                                     .arg(id)
                                     .arg(w.stambogId)
                                     .arg(Web::LastWebError)
                                     .toStdString());
    if (HerdBook::UploadEntries(*c, w.stambogId, HerdBook::EntryDocument(*w.dm)) != 1)
        throw std::runtime_error("entries: " + Web::LastWebError.toStdString());
    announceAll(w.stambogId);
    Web::Request get;
    get.url = entryFormUrl(*c, w.stambogId);
    get.accept = Web::WebClient::DefaultAccept;
    get.contentType = Web::WebClient::JsonContentType;
    const auto answer = Web::successfulAnswer(*c, get, true);
    if (!answer)
        throw std::runtime_error("announced: " + Web::LastWebError.toStdString());
    w.announcedAnswer = *answer;

    g_sim->control("POST", QStringLiteral("/entryshow"),
                   {{"code", kEntryShowCode.toStdString()}, {"exhibitors", kExhibitors}, {"animals", kAnimals}});
    return w;
}

// Builds the entry document and writes its text: both are in the one-second budget.
void BM_EntryDocument(benchmark::State& state)
{
    World& w = world();
    double build = 0, serialise = 0;
    qsizetype bytes = 0, entries = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const Json::Value doc = HerdBook::EntryDocument(*w.dm);
        const double built = msSince(clock);
        const QByteArray text = Json::toJson(doc);
        const double total = msSince(clock);
        state.SetIterationTime(total / 1e3);
        build += built;
        serialise += total - built;
        bytes = text.size();
        entries = qsizetype(doc.elements().size());
    }
    const double n = double(state.iterations());
    state.counters["entries"] = double(entries);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["build_ms"] = build / n;
    state.counters["serialise_ms"] = serialise / n;
}
BENCHMARK(BM_EntryDocument)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The herd book's answer of 30,000 announced animals into cdsTempDyr, as a fetch does after the transfer.
void BM_LoadAnnouncedAnimals(benchmark::State& state)
{
    World& w = world();
    int rows = 0;
    for (auto _ : state) {
        Data::Dataset cdsTempDyr(QStringLiteral("cdsTempDyr"));
        QElapsedTimer clock;
        clock.start();
        const QString text = QString::fromUtf8(w.announcedAnswer);
        Json::BuildTemporaryDataset(cdsTempDyr, HerdBook::EntryFormsLayout());
        const bool loaded = Json::loadJSONToDataset(cdsTempDyr, w.announcedAnswer);
        state.SetIterationTime(msSince(clock) / 1e3);
        rows = cdsTempDyr.recordCount();
        if (!loaded || text.isEmpty() || rows != kAnimals)
            state.SkipWithError("the announced animals did not load");
    }
    state.counters["rows"] = rows;
    state.counters["MB"] = double(w.announcedAnswer.size()) / 1e6;
}
BENCHMARK(BM_LoadAnnouncedAnimals)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One upload as a user action makes it: a new client, the document built and written, one POST.
void upload(benchmark::State& state, bool points)
{
    World& w = world();
    double build = 0, serialise = 0, transfer = 0, peer = 0;
    int requests = 0, entries = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        auto c = Web::CreateWebClient();
        const QString url = *HerdBook::herdBookUrl(
            *c, QStringLiteral("Exhibition/%1/%2").arg(w.stambogId).arg(points ? "Point" : "EntryForm"));
        const int before = requestsSoFar();
        QElapsedTimer clock;
        clock.start();
        const Json::Value doc = points ? HerdBook::PointDocument(*w.dm) : HerdBook::EntryDocument(*w.dm);
        const double built = msSince(clock);
        const QByteArray text = Json::toJson(doc);
        const double serialised = msSince(clock);
        const int result = Web::PostJSONForStatus(*c, url, text);
        const double total = msSince(clock);
        state.SetIterationTime(total / 1e3);
        if (result != 1)
            state.SkipWithError(("upload: " + Web::LastWebError.toStdString()).c_str());
        build += built;
        serialise += serialised - built;
        transfer += total - serialised;
        peer += peerMsSince(before);
        requests = std::max(requests, requestsSoFar() - before);
        entries = int(doc.elements().size());
        bytes = text.size();
    }
    const double n = double(state.iterations());
    state.counters["entries"] = entries;
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["requests"] = requests;
    state.counters["build_ms"] = build / n;
    state.counters["serialise_ms"] = serialise / n;
    state.counters["transfer_ms"] = transfer / n;
    state.counters["peer_ms"] = peer / n;
}

void BM_UploadEntries(benchmark::State& state) { upload(state, false); }
void BM_UploadPoints(benchmark::State& state) { upload(state, true); }
BENCHMARK(BM_UploadEntries)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadPoints)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The fetch of the announced animals through the herd-book call (the timed figure), and the same answer once more
// fetched and loaded apart, for the split.
void BM_FetchAnnouncedAnimals(benchmark::State& state)
{
    World& w = world();
    announceAll(w.stambogId); // an upload of the entries in between took the announcements back
    double transfer = 0, load = 0, peer = 0;
    int requests = 0, rows = 0;
    for (auto _ : state) {
        auto c = Web::CreateWebClient();
        Data::Dataset cdsTempDyr(QStringLiteral("cdsTempDyr"));
        const int before = requestsSoFar();
        QElapsedTimer clock;
        clock.start();
        const int result = HerdBook::GetEntryForms(*c, w.stambogId, cdsTempDyr);
        state.SetIterationTime(msSince(clock) / 1e3);
        requests = std::max(requests, requestsSoFar() - before);
        rows = cdsTempDyr.recordCount();
        if (result <= 0 || rows != kAnimals)
            state.SkipWithError(("fetch: " + Web::LastWebError.toStdString()).c_str());
        peer += peerMsSince(before);

        Web::Request get;
        get.url = entryFormUrl(*c, w.stambogId);
        get.accept = Web::WebClient::DefaultAccept;
        get.contentType = Web::WebClient::JsonContentType;
        clock.restart();
        const auto answer = Web::successfulAnswer(*c, get, true);
        transfer += msSince(clock);
        clock.restart();
        Data::Dataset again(QStringLiteral("cdsTempDyr"));
        Json::BuildTemporaryDataset(again, HerdBook::EntryFormsLayout());
        Json::loadJSONToDataset(again, answer.value_or(QByteArray()));
        load += msSince(clock);
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["requests"] = requests;
    state.counters["transfer_ms"] = transfer / n;
    state.counters["load_ms"] = load / n;
    state.counters["peer_ms"] = peer / n;
}
BENCHMARK(BM_FetchAnnouncedAnimals)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The participants of a 30,000-animal show in the entry system: the login and the one fetch.
void BM_FetchEntryParticipants(benchmark::State& state)
{
    world();
    double login = 0, fetch = 0, peer = 0;
    int requests = 0, participants = 0, groups = 0;
    for (auto _ : state) {
        auto c = Web::CreateWebClient();
        Data::Dataset cdsTempDeltagere(QStringLiteral("cdsTempDeltagere"));
        Data::Dataset cdsTempDyrGruppe(QStringLiteral("cdsTempDyrGruppe"));
        const int before = requestsSoFar();
        QElapsedTimer clock;
        clock.start();
        const int status = Web::LoginEntrySystem(*c);
        const double loggedIn = msSince(clock);
        if (!Web::LoginSucceeded(*c, status))
            state.SkipWithError(("login: " + Web::LastWebError.toStdString()).c_str());
        const int result = EntrySystem::GetEntryParticipants(*c, kEntryShowCode, cdsTempDeltagere, cdsTempDyrGruppe);
        const double total = msSince(clock);
        state.SetIterationTime(total / 1e3);
        if (result <= 0)
            state.SkipWithError(("participants: " + Web::LastWebError.toStdString()).c_str());
        login += loggedIn;
        fetch += total - loggedIn;
        peer += peerMsSince(before);
        requests = std::max(requests, requestsSoFar() - before);
        participants = cdsTempDeltagere.recordCount();
        groups = cdsTempDyrGruppe.recordCount();
    }
    const double n = double(state.iterations());
    state.counters["participants"] = participants;
    state.counters["groups"] = groups;
    state.counters["requests"] = requests;
    state.counters["login_ms"] = login / n;
    state.counters["fetch_ms"] = fetch / n;
    state.counters["peer_ms"] = peer / n;
}
BENCHMARK(BM_FetchEntryParticipants)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// An empty show as the database window makes it, open as the program's data module, at the step of a show whose
// participants are to be fetched.
struct EmptyShow
{
    explicit EmptyShow(const QString& folder)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const Tools::ShowFiles files = Tools::copyShowFiles(QStringLiteral(SKUE_DATA_DIR), folder);
        dm = std::make_unique<TdmMain>();
        dm->store.configure(files.standard, files.member, files.show,
                            Data::DataStore::connectionParams(QStringLiteral("masterkey")));
        dm->OpenDatabase();
        previous = dmMain;
        dmMain = dm.get();
        dm->UpdateSynchronizeStep(2);
    }
    ~EmptyShow()
    {
        dmMain = previous;
        dm.reset();
    }
    EmptyShow(const EmptyShow&) = delete;
    EmptyShow& operator=(const EmptyShow&) = delete;
    std::unique_ptr<TdmMain> dm;
    TdmMain* previous = nullptr;
};

// The login, the fetch of the participants and their groups and the import into an empty show, as the window's two
// buttons run them (the timed figure). Apart, for the split: the answer fetched once more and only loaded, and the
// import only worked out.
void BM_FetchAndImportParticipants(benchmark::State& state)
{
    world();
    double login = 0, fetch = 0, loading = 0, plan = 0, import = 0, peer = 0;
    int exhibitors = 0, animals = 0, requests = 0;
    for (auto _ : state) {
        const EmptyShow show(g_cache->filePath(QStringLiteral("import")));
        TdmMain& dm = *show.dm;
        Data::Dataset participants(QStringLiteral("cdsTempDeltagere"));
        Data::Dataset groups(QStringLiteral("cdsTempDyrGruppe"));
        const int before = requestsSoFar();
        QElapsedTimer clock;
        clock.start();
        auto c = Web::CreateWebClient();
        const int status = Web::LoginEntrySystem(*c);
        const double loggedIn = msSince(clock);
        if (!Web::LoginSucceeded(*c, status))
            state.SkipWithError(("login: " + Web::LastWebError.toStdString()).c_str());
        const int result = EntrySystem::GetEntryParticipants(*c, kEntryShowCode, participants, groups);
        const double fetched = msSince(clock);
        groups.setMaster(&participants, {QStringLiteral("AutoNrFoerer")}, {QStringLiteral("AutoNrFoerer")});
        DialogSeam::pushAnswer(Dialogs::mrYes);
        const Exchange::ImportOutcome outcome = Exchange::importParticipants(dm, kEntryShowCode, participants, groups);
        const double total = msSince(clock);
        state.SetIterationTime(total / 1e3);
        if (result <= 0 || outcome != Exchange::ImportOutcome::Imported)
            state.SkipWithError(("import: " + Web::LastWebError.toStdString() + " " +
                                 DialogSeam::takeTexts().join(QLatin1Char('|')).toStdString())
                                    .c_str());
        login += loggedIn;
        fetch += fetched - loggedIn;
        import += total - fetched;
        peer += peerMsSince(before);
        requests = std::max(requests, requestsSoFar() - before);
        exhibitors = int(dm.cdsUdstiller.store()->records().size());
        animals = int(dm.cdsDyr.store()->records().size());

        // The split, untimed above: loading the answer alone, and working the import out alone.
        Web::Request get;
        get.url = uGlobal::Settings().EntrySystemBaseUrl + kEntryShowCode + QStringLiteral("/export/deltagere/");
        get.accept = "*/*";
        get.contentType = Web::WebClient::JsonContentType;
        const auto answer = Web::successfulAnswer(*c, get, false);
        Data::Dataset p2(QStringLiteral("p")), g2(QStringLiteral("g"));
        clock.restart();
        EntrySystem::loadParticipants(answer.value_or(QByteArray()), p2, g2);
        loading += msSince(clock);
        clock.restart();
        const Exchange::ImportPlan worked = Exchange::planImport(Exchange::entryParticipants(p2, g2),
                                                                 Exchange::localBreeds(dm), dm.cdsUdstiller, dm.cdsDyr);
        plan += msSince(clock);
        if (!worked.problems.isEmpty())
            state.SkipWithError(worked.problems.first().toStdString().c_str());
        DialogSeam::takeShown();
    }
    const double n = double(state.iterations());
    state.counters["exhibitors"] = exhibitors;
    state.counters["animals"] = animals;
    state.counters["requests"] = requests;
    state.counters["login_ms"] = login / n;
    state.counters["transfer_ms"] = (fetch - loading) / n;
    state.counters["loading_ms"] = loading / n;
    state.counters["check_ms"] = plan / n;
    state.counters["writing_ms"] = (import - plan) / n;
    state.counters["peer_ms"] = peer / n;
}
BENCHMARK(BM_FetchAndImportParticipants)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The take-over of 30,000 announced animals into the generated show (the timed figure: look-ups and checks, the
// animals through the animal rules, the write and the commit), after the fetch that the window's check makes
// (transfer and loading, reported apart). The herd book's made-up left-ear marks repeat within an exhibitor's
// class, which the animal rules refuse; each animal gets a mark of its own first, as an office would have them.
void BM_TakeOverAnnouncedAnimals(benchmark::State& state)
{
    World& w = world();
    double fetch = 0, check = 0, edit = 0, write = 0;
    int rows = 0;
    for (auto _ : state) {
        announceAll(w.stambogId);
        dmMain = w.dm.get();
        Data::Dataset cdsTempDyr(QStringLiteral("cdsTempDyr"));
        auto c = Web::CreateWebClient();
        QElapsedTimer clock;
        clock.start();
        const int result = HerdBook::GetEntryForms(*c, w.stambogId, cdsTempDyr);
        fetch += msSince(clock);
        rows = cdsTempDyr.recordCount();
        if (result <= 0 || rows != kAnimals)
            state.SkipWithError(("fetch: " + Web::LastWebError.toStdString()).c_str());
        const int mark = cdsTempDyr.fieldIndex(QStringLiteral("venstreoere"));
        const int number = cdsTempDyr.fieldIndex(QStringLiteral("katalognr"));
        for (int row = 0; row < rows; ++row) {
            cdsTempDyr.moveTo(row);
            Data::EditScope edit(cdsTempDyr);
            cdsTempDyr.field(mark).setValue(QStringLiteral("B") + cdsTempDyr.field(number).asString());
            edit.post();
        }
        Exchange::TakeOverSplit split;
        DialogSeam::pushAnswer(Dialogs::mrYes);
        clock.restart();
        const Exchange::TakeOverOutcome outcome = Exchange::takeOverAnnouncedAnimals(*w.dm, cdsTempDyr, {}, &split);
        state.SetIterationTime(msSince(clock) / 1e3);
        if (outcome != Exchange::TakeOverOutcome::TakenOver)
            state.SkipWithError("the take-over stopped");
        check += split.checkMs;
        edit += split.editMs;
        write += split.writeMs;
        DialogSeam::takeShown();
    }
    const double n = double(state.iterations());
    state.counters["animals"] = rows;
    state.counters["fetch_ms"] = fetch / n;
    state.counters["check_ms"] = check / n;
    state.counters["edit_ms"] = edit / n;
    state.counters["writing_ms"] = write / n;
}
BENCHMARK(BM_TakeOverAnnouncedAnimals)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Our own simulator in the build folder, stopped on every way out.
class SimulatorRun
{
public:
    SimulatorRun()
    {
        m_started =
            QProcess::execute(QStringLiteral("bash"),
                              {QStringLiteral(SKUE_SOURCE_DIR "/tools/simulator/simulator-up.sh"),
                               QStringLiteral(SKUE_SIMULATOR_BINARY), QStringLiteral(SKUE_SIMULATOR_RUN_DIR)}) == 0;
    }
    ~SimulatorRun()
    {
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(SKUE_SOURCE_DIR "/tools/simulator/simulator-down.sh"),
                                                   QStringLiteral(SKUE_SIMULATOR_RUN_DIR)});
    }
    SimulatorRun(const SimulatorRun&) = delete;
    SimulatorRun& operator=(const SimulatorRun&) = delete;
    bool started() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir cache;
    g_cache = &cache;
    uGlobal::InitPaths(cache.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    DialogSeam::enable();
    // The program's own wait: the windows paint while a transfer runs.
    Gui::installWebWait();

    int rc = 0;
    {
        const SimulatorRun run;
        Simulator sim;
        QString error;
        qputenv("SKUE_SIMULATOR_ENV", QByteArray(SKUE_SIMULATOR_RUN_DIR "/simulator.env"));
        if (!run.started() || !sim.load(&error)) {
            std::fprintf(stderr, "bench_exchange: the simulator did not start: %s\n", qPrintable(error));
            rc = 1;
        } else {
            g_sim = &sim;
            uGlobal::ProgramSettings& s = uGlobal::Settings();
            s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
            s.EntrySystemBaseUrl = sim.value("ENTRY_BASE_URL");
            s.ExtraCaCertificateFile = sim.value("CA_FILE");
            s.Username = sim.value("USERNAME");
            s.Password = sim.value("PASSWORD");
            try {
                benchmark::RunSpecifiedBenchmarks();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "bench_exchange: %s\n", e.what());
                rc = 1;
            }
            g_world.reset();
            dmMain = nullptr;
            g_sim = nullptr;
        }
    }
    benchmark::Shutdown();
    g_cache = nullptr;
    return rc;
}
