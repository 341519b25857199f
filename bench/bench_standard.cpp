// The local standard synchronisation on a full standard (60 groups, 400 breeds, a variant list of 400, 2,000 race
// variants, 300 schemes) against a changed herd-book copy (renames, variants inserted mid-list, 5 % expired,
// breeds moved to other groups, new schemes): the first run, a second run with nothing changed, and reading the
// standard again as the run starts with.

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "exchange/HerdBook.h"
#include "exchange/Json.h"
#include "exchange/WebClient.h"
#include "standard/StandardSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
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
QString makeStandard(const QString& name)
{
    const QString file = g_dir->filePath(name);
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

// The herd book's copy: the same standard under its own keys, with the year's changes.
struct HerdCopy
{
    Dataset varList{QStringLiteral("cdsTempVarList")}, groups{QStringLiteral("cdsTempGroup")},
        breeds{QStringLiteral("cdsTempRaces")}, points{QStringLiteral("cdsTempPoints")},
        variants{QStringLiteral("cdsTempVariants")};

    HerdCopy()
    {
        const auto until = [](int n) { return n % 20 == 0 ? "2026-06-30T00:00:00" : ""; }; // 5 % expired
        ordered_json list = ordered_json::array(), g = ordered_json::array(), b = ordered_json::array(),
                     v = ordered_json::array(), p = ordered_json::array();
        // Ten variants inserted mid-list move every later one down; every 20th is renamed.
        int position = 0;
        for (int i = 1; i <= kVariants; ++i) {
            if (i % 40 == 20)
                list.push_back({{"uniquekey", key("HVN", i).toStdString()},
                                {"sortering", ++position},
                                {"variant", QStringLiteral("Ny variant %1").arg(i).toStdString()},
                                {"tegnet", false},
                                {"farvet", true},
                                {"hvid", false}});
            list.push_back(
                {{"uniquekey", key("HV", i).toStdString()},
                 {"sortering", ++position},
                 {"variant", QString::fromUtf8(i % 20 == 7 ? "Omdøbt %1" : "Variant %1").arg(i).toStdString()},
                 {"tegnet", i % 3 == 0},
                 {"farvet", i % 3 == 1},
                 {"hvid", i % 3 == 2}});
        }
        for (int n = 1; n <= kGroups; ++n)
            g.push_back({{"uniquekey", key("HG", n).toStdString()},
                         {"sortering", n},
                         {"gruppe", QStringLiteral("Gruppe %1").arg(n).toStdString()},
                         {"aktivTil", n == kGroups / 2 || n == 7 || n == 44 ? "2026-01-01T00:00:00" : ""},
                         {"klasseQ", n > kGroups - 2}});
        for (int n = 1; n <= kBreeds; ++n) {
            // Every 40th breed moved to the next group, every 30th renamed.
            const int group = n % 40 == 0 ? groupOf(n) % kGroups + 1 : groupOf(n);
            b.push_back({{"uniquekey", key("HR", n).toStdString()},
                         {"gruppeUQ", key("HG", group).toStdString()},
                         {"sortering", (n - 1) / kGroups + 1},
                         {"race", QString::fromUtf8(n % 30 == 0 ? "Ny race %1" : "Race %1").arg(n).toStdString()},
                         {"aktivTil", until(n)}});
            for (int k = 1; k <= kRaceVariants; ++k)
                v.push_back({{"uniquekey", key("HRV", n * 10 + k).toStdString()},
                             {"raceUQ", key("HR", n).toStdString()},
                             {"sortering", k},
                             {"variantUQ", key("HV", listEntryOf(n, k)).toStdString()},
                             {"aktivTil", until(n * 10 + k)}});
            // Fifty breeds more get a scheme.
            if (n <= kSchemes + 50)
                p.push_back({{"uniquekey", key("HP", n).toStdString()},
                             {"raceUQ", key("HR", n).toStdString()},
                             {"sortering", 1},
                             {"bem", "Alle"},
                             {"vaegt", 10},
                             {"kropsform", 25},
                             {"a", 3}});
        }
        load(varList, HerdBook::VariantListLayout(), list);
        load(groups, HerdBook::GroupsLayout(), g);
        load(breeds, HerdBook::BreedsLayout(), b);
        load(variants, HerdBook::RaceVariantsLayout(), v);
        load(points, HerdBook::RacePointsLayout(), p);
    }
    static void load(Dataset& ds, const Json::Layout& layout, const ordered_json& rows)
    {
        Json::BuildTemporaryDataset(ds, layout);
        Json::loadJSONToDataset(ds, QByteArray::fromStdString(rows.dump()));
    }
    Standard::HerdBookStandard standard() { return {varList, groups, breeds, points, variants}; }
};

class Quiet : public Standard::WaitFormProgress
{
public:
    void show() override {}
    void setGroup(const QString&) override {}
    void setRace(const QString&) override {}
    void setVariant(const QString&) override {}
    void setPercent(int) override {}
    void processMessages() override {}
    void close() override {}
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

Standard::SyncOutcome runOnce(TdmMain& dm, HerdCopy& herd)
{
    Quiet quiet;
    DialogSeam::pushAnswer(Dialogs::mrYes);
    Standard::StandardSync sync(dm, herd.standard(), quiet, [] { return kToday; });
    const Standard::SyncOutcome outcome = sync.run();
    if (outcome != Standard::SyncOutcome::Completed)
        qFatal("run failed: %s", qPrintable(sync.lastError()));
    DialogSeam::takeShown();
    return outcome;
}

// The first run over the full standard: every row matched and linked, the changes taken over.
void BM_FirstRun(benchmark::State& state)
{
    HerdCopy herd;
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

// Against the herd-book simulator (SKUE_SIMULATOR_ENV names its env file; simulator-up.sh starts one): its
// copy is the sample standard under the shipped keys, as on a fresh show.
bool useSimulator(benchmark::State& state)
{
    QFile env(qEnvironmentVariable("SKUE_SIMULATOR_ENV"));
    if (!env.open(QIODevice::ReadOnly)) {
        state.SkipWithError("SKUE_SIMULATOR_ENV names no simulator env file");
        return false;
    }
    QMap<QString, QString> values;
    for (const QByteArray& line : env.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    uGlobal::ProgramSettings& s = uGlobal::Settings();
    s.HerdBookApiBaseUrl = values.value(QStringLiteral("HERDBOOK_BASE_URL"));
    s.ExtraCaCertificateFile = values.value(QStringLiteral("CA_FILE"));
    s.Username = values.value(QStringLiteral("USERNAME"));
    s.Password = values.value(QStringLiteral("PASSWORD"));
    return true;
}

void fetchAll(HerdCopy& herd)
{
    const auto client = Web::CreateWebClient();
    for (const auto& [call, ds] :
         {std::pair{&HerdBook::GetVariantList, &herd.varList}, std::pair{&HerdBook::GetGroups, &herd.groups},
          std::pair{&HerdBook::GetBreeds, &herd.breeds}, std::pair{&HerdBook::GetRacePoints, &herd.points},
          std::pair{&HerdBook::GetRaceVariants, &herd.variants}}) {
        if (call(*client, *ds) <= 0)
            qFatal("fetch failed: %s", qPrintable(Web::LastWebError));
    }
}

// The five fetches of the window, one client.
void BM_SimulatorFetch(benchmark::State& state)
{
    if (!useSimulator(state))
        return;
    HerdCopy herd;
    for (auto _ : state)
        fetchAll(herd);
}
BENCHMARK(BM_SimulatorFetch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Fetch and the first run on a fresh show; then a second run with nothing changed.
void BM_SimulatorFetchAndRun(benchmark::State& state)
{
    if (!useSimulator(state))
        return;
    HerdCopy herd;
    for (auto _ : state) {
        state.PauseTiming();
        const QString standard = g_dir->filePath(QStringLiteral("SAMPLE.GDB"));
        QFile::remove(standard);
        QFile::copy(QStringLiteral(SKUE_DATA_DIR "/STANDARD.GDB"), standard);
        QFile::setPermissions(standard, QFile::ReadOwner | QFile::WriteOwner);
        auto dm = openWith(standard);
        state.ResumeTiming();
        fetchAll(herd);
        runOnce(*dm, herd);
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SimulatorFetchAndRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A second run with nothing changed in the herd book: every row is cleared and linked again as it was.
void BM_SecondRun(benchmark::State& state)
{
    HerdCopy herd;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    QDir().mkpath(dir.filePath(QStringLiteral("prog")));
    uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    DialogSeam::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
