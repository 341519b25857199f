// The web client against the local simulator of both services: every operation under every scripted fault, the
// login, TLS, redirects, and where the credentials may go.
#include "SimulatorSupport.h"

#include "common/uGlobal.h"
#include "exchange/EntrySystem.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <limits>

using namespace Gobelinox;
using json = nlohmann::ordered_json;

namespace {

Json::Value sampleShow()
{
    Json::Value doc = Json::Value::object();
    const auto text = [&](const char* key, const char* value) {
        doc.add(QString::fromLatin1(key), Json::Value::string(QString::fromUtf8(value)));
    };
    text("Skue", "Ørbæk");
    text("NavnPaaSkue", "Fynsk Kaninskue");
    text("Adresse", "Hallen 1");
    text("Postnr", "5853");
    text("Bynavn", "Ørbæk");
    text("FraDato", "2026-11-07");
    text("TilDato", "2026-11-08");
    text("AflevDato", "2026-11-06");
    text("AflevFraKl", "16:00:00.000");
    text("AflevTilKl", "20:00:00.000");
    text("Forening", "Fynsk Kaninklub");
    text("Ansvarlig", "Ida Berg");
    text("AnsvarligEmail", "ida@example.dk");
    text("Synlig", "2026-10-01");
    text("ReferenceNoegle", "SBS20261001000000001");
    return doc;
}

class WebSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.load(&error)) << error.toStdString();
        sim.reset();
        uGlobal::ResetToDefaults();
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.EntrySystemBaseUrl = sim.value("ENTRY_BASE_URL");
        s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = sim.value("CA_FILE");
        s.Username = sim.value("USERNAME");
        s.Password = sim.value("PASSWORD");
    }
    void TearDown() override { uGlobal::ResetToDefaults(); }

    // A client as an action makes it; `stallSeconds` short where a test waits for a hung server.
    std::unique_ptr<Web::WebClient> client(int stallSeconds = 30)
    {
        auto c = Web::CreateWebClient();
        c->setTimeouts(10, stallSeconds);
        return c;
    }

    // The path the simulator sees for a herd-book path.
    std::string herdPath(const QString& path) const
    {
        return (QUrl(sim.value("HERDBOOK_BASE_URL")).path() + path).toStdString();
    }

    json requestsTo(const std::string& path) const
    {
        json out = json::array();
        for (const json& r : sim.requests()) {
            if (r.at("path").get<std::string>() == path)
                out.push_back(r);
        }
        return out;
    }

    void expectNoPassword() const
    {
        EXPECT_FALSE(Web::LastWebError.contains(sim.value("PASSWORD"))) << Web::LastWebError.toStdString();
    }

    // A show in the herd book to update and upload to.
    int createShow(Web::WebClient& c)
    {
        const int id = HerdBook::CreateShow(c, showDocument());
        EXPECT_GT(id, 0) << Web::LastWebError.toStdString();
        return id;
    }

    static Json::Value showDocument() { return sampleShow(); }

    Simulator sim;
};

// ------------------------------------------------------------------------------------------------ login

TEST_F(WebSim, LoginWithAPasswordOfAmpersandEqualsAndAeArrivesIntact)
{
    ASSERT_TRUE(sim.value("PASSWORD").contains(QLatin1Char('&')));
    auto c = client();
    const int result = Web::LoginEntrySystem(*c);
    EXPECT_EQ(result, 200) << Web::LastWebError.toStdString();
    EXPECT_TRUE(Web::LoginSucceeded(*c, result));
    EXPECT_TRUE(Web::LastWebError.isEmpty());

    const json logins = requestsTo("/login/");
    ASSERT_EQ(logins.size(), 1u);
    const json& login = logins[0];
    EXPECT_EQ(login.at("method"), "POST");
    EXPECT_EQ(formField(login.at("body"), "username"), sim.value("USERNAME").toStdString());
    EXPECT_EQ(formField(login.at("body"), "password"), sim.value("PASSWORD").toStdString());
    EXPECT_EQ(formField(login.at("body"), "remember"), "on");
    EXPECT_EQ(recordedHeader(login, "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(recordedHeader(login, "Skueprogram"), "True");
    // Our headers in their order, and one Host only: libcurl's, naming the server really reached.
    std::vector<std::string> names;
    int hosts = 0;
    for (const json& h : login.at("headers")) {
        const std::string n = QString::fromStdString(h.at(0).get<std::string>()).toLower().toStdString();
        names.push_back(n);
        hosts += n == "host";
    }
    const auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("skueprogram"), at("expect"));
    EXPECT_LT(at("expect"), at("connection"));
    EXPECT_LT(at("connection"), long(names.size()));
    EXPECT_EQ(hosts, 1);
    EXPECT_EQ(recordedHeader(login, "Host"), QUrl(sim.value("ENTRY_BASE_URL")).authority().toStdString());
}

TEST_F(WebSim, LoginIsRefusedForAWrongPasswordOrWithoutACookie)
{
    {
        uGlobal::Settings().Password = QStringLiteral("forkert&=æ");
        auto c = client();
        const int result = Web::LoginEntrySystem(*c);
        EXPECT_FALSE(Web::LoginSucceeded(*c, result)) << result;
        EXPECT_FALSE(Web::LastWebError.contains(QStringLiteral("forkert")));
    }
    {
        uGlobal::Settings().Password = sim.value("PASSWORD");
        sim.fault({{"path", "/login/"}, {"status", 200}, {"body", ""}});
        auto c = client();
        const int result = Web::LoginEntrySystem(*c);
        EXPECT_EQ(result, 200);
        EXPECT_FALSE(Web::LoginSucceeded(*c, result));
    }
}

TEST_F(WebSim, TheEntrySystemListsShowsAndParticipantsAfterALogin)
{
    const json made = sim.control("POST", QStringLiteral("/entryshow"),
                                  {{"code", "TEST7"}, {"name", "Testskue"}, {"exhibitors", 3}, {"animals", 7}});
    auto c = client();
    ASSERT_TRUE(Web::LoginSucceeded(*c, Web::LoginEntrySystem(*c))) << Web::LastWebError.toStdString();

    Data::Dataset shows(QStringLiteral("cdsOversigt"));
    EXPECT_GT(EntrySystem::GetEntryShowList(*c, shows), 0) << Web::LastWebError.toStdString();
    EXPECT_TRUE(shows.locate({QStringLiteral("Forkortelse")}, {QStringLiteral("TEST7")}));

    Data::Dataset people(QStringLiteral("cdsTempDeltagere"));
    Data::Dataset groups(QStringLiteral("cdsTempDyrGruppe"));
    EXPECT_GT(EntrySystem::GetEntryParticipants(*c, QStringLiteral("TEST7"), people, groups), 0)
        << Web::LastWebError.toStdString();
    EXPECT_EQ(people.recordCount(), 3);
    int animals = 0;
    for (groups.first(); !groups.eof(); groups.next())
        animals += groups.field(QStringLiteral("Antal")).asInteger();
    EXPECT_EQ(animals, 7);

    // The login cookie went along to the entry system, and not to the herd book on another host.
    const json lists = requestsTo("/oversigtJson.php");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_NE(recordedHeader(lists[0], "Cookie").find("Login="), std::string::npos);
    Data::Dataset groupsFromHerdBook(QStringLiteral("cdsTempGroup"));
    EXPECT_GT(HerdBook::GetGroups(*c, groupsFromHerdBook), 0) << Web::LastWebError.toStdString();
    const json herd = requestsTo(herdPath(QStringLiteral("group")));
    ASSERT_EQ(herd.size(), 1u);
    EXPECT_FALSE(hasRecordedHeader(herd[0], "Cookie"));
}

// ------------------------------------------------------------------------------------------------ herd book

TEST_F(WebSim, EveryFetchOfTheStandardAndTheMembersLoadsRows)
{
    auto c = client();
    struct Fetch
    {
        const char* what;
        int (*call)(Web::WebClient&, Data::Dataset&);
    } fetches[] = {{"members", &HerdBook::GetMembers},
                   {"groups", &HerdBook::GetGroups},
                   {"breeds", &HerdBook::GetBreeds},
                   {"schemes", &HerdBook::GetRacePoints},
                   {"race variants", &HerdBook::GetRaceVariants},
                   {"variant list", &HerdBook::GetVariantList}};
    for (const Fetch& f : fetches) {
        Data::Dataset ds(QStringLiteral("cdsTemp"));
        EXPECT_GT(f.call(*c, ds), 0) << f.what << ": " << Web::LastWebError.toStdString();
        EXPECT_GT(ds.recordCount(), 0) << f.what;
        EXPECT_TRUE(Web::LastWebError.isEmpty()) << f.what;
    }
    // The client's own headers, and Basic on every request, sent without waiting for a challenge, with the
    // password's UTF-8 intact.
    const QByteArray basic =
        "Basic " + (sim.value("USERNAME") + QLatin1Char(':') + sim.value("PASSWORD")).toUtf8().toBase64();
    for (const json& r : sim.requests()) {
        EXPECT_EQ(recordedHeader(r, "Authorization"), basic.toStdString()) << r.at("path");
        EXPECT_EQ(recordedHeader(r, "Accept"), "text/html,application/json,application/xml;q=0.9,*/*;q=0.8");
        EXPECT_EQ(recordedHeader(r, "Content-Type"), "application/json; charset=utf-8");
        EXPECT_FALSE(recordedHeader(r, "User-Agent").empty());
    }
}

TEST_F(WebSim, TheLoginCookieLivesForOneActionOnly)
{
    auto first = client();
    ASSERT_TRUE(Web::LoginSucceeded(*first, Web::LoginEntrySystem(*first))) << Web::LastWebError.toStdString();
    first.reset();
    // The next action has no cookie of the last one: without its own login the entry system refuses it.
    auto next = client();
    Data::Dataset shows(QStringLiteral("cdsOversigt"));
    EXPECT_EQ(EntrySystem::GetEntryShowList(*next, shows), -1);
    EXPECT_FALSE(Web::LastWebError.isEmpty());
    const json lists = requestsTo("/oversigtJson.php");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(hasRecordedHeader(lists[0], "Cookie"));
}

TEST_F(WebSim, AShortCodeReachesOnePathSegmentOnly)
{
    auto c = client();
    ASSERT_TRUE(Web::LoginSucceeded(*c, Web::LoginEntrySystem(*c))) << Web::LastWebError.toStdString();
    Data::Dataset people(QStringLiteral("p")), groups(QStringLiteral("g"));
    EntrySystem::GetEntryParticipants(*c, QStringLiteral("../oversigtJson.php?x"), people, groups);
    bool seen = false;
    for (const json& r : sim.requests()) {
        if (r.at("path") == "/login/")
            continue;
        seen = true;
        EXPECT_EQ(r.at("path"), "/..%2FoversigtJson.php%3Fx/export/deltagere/");
    }
    EXPECT_TRUE(seen);
    sim.reset();
    for (const char* code : {"", ".", ".."}) {
        EXPECT_EQ(EntrySystem::GetEntryParticipants(*c, QString::fromLatin1(code), people, groups), -1) << code;
        EXPECT_TRUE(Web::LastWebError.contains(QStringLiteral("forkortelse"))) << code;
    }
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(WebSim, AShowIsCreatedUpdatedAndGetsItsEntriesPointsAndEmails)
{
    auto c = client();
    const int id = createShow(*c);
    ASSERT_GT(id, 0);
    EXPECT_GT(HerdBook::UpdateShow(*c, id, showDocument()), 0) << Web::LastWebError.toStdString();
    EXPECT_EQ(HerdBook::UploadEntries(*c, id, Json::Value::array()), 1) << Web::LastWebError.toStdString();
    EXPECT_EQ(HerdBook::UploadPoints(*c, id, Json::Value::array()), 1) << Web::LastWebError.toStdString();
    Data::Dataset announced(QStringLiteral("cdsTempDyr"));
    EXPECT_GE(HerdBook::GetEntryForms(*c, id, announced), 0) << Web::LastWebError.toStdString();

    // The show document reached the herd book as sent: plain ASCII, the Danish letters as escapes.
    const json posts = requestsTo(herdPath(QStringLiteral("Exhibition")));
    ASSERT_EQ(posts.size(), 1u);
    const std::string body = posts[0].at("body");
    EXPECT_EQ(body.find("\xc3"), std::string::npos);
    EXPECT_NE(body.find("\\u00D8rb\\u00E6k"), std::string::npos) << body;
    EXPECT_EQ(json::parse(body).at("NavnPaaSkue"), "Fynsk Kaninskue");
}

// ------------------------------------------------------------------------------------------------ faults

enum class Kind
{
    Fetch,  // length, 0 or -1
    Id,     // the id, or -1
    Status, // 1 or -1
    Code,   // the HTTP status, or -1
    Entry   // entry-system fetch: no special reading of a 400
};

// An expected result that is a length: anything above 0.
constexpr int kPositive = std::numeric_limits<int>::max();

struct Operation
{
    const char* name;
    Kind kind;
    QString path; // below the service's base address
    bool entry = false;
    std::function<int(Web::WebClient&, int showId)> call;
};

std::vector<Operation> operations()
{
    const auto fetch = [](int (*f)(Web::WebClient&, Data::Dataset&)) {
        return [f](Web::WebClient& c, int) {
            Data::Dataset ds(QStringLiteral("cdsTemp"));
            return f(c, ds);
        };
    };
    return {
        {"GetMembers", Kind::Fetch, QStringLiteral("user"), false, fetch(&HerdBook::GetMembers)},
        {"GetGroups", Kind::Fetch, QStringLiteral("group"), false, fetch(&HerdBook::GetGroups)},
        {"GetBreeds", Kind::Fetch, QStringLiteral("race"), false, fetch(&HerdBook::GetBreeds)},
        {"GetRacePoints", Kind::Fetch, QStringLiteral("racepoint"), false, fetch(&HerdBook::GetRacePoints)},
        {"GetRaceVariants", Kind::Fetch, QStringLiteral("variant"), false, fetch(&HerdBook::GetRaceVariants)},
        {"GetVariantList", Kind::Fetch, QStringLiteral("variantlist"), false, fetch(&HerdBook::GetVariantList)},
        {"GetEntryForms", Kind::Fetch, QStringLiteral("Exhibition/%1/EntryForm"), false,
         [](Web::WebClient& c, int id) {
             Data::Dataset ds(QStringLiteral("cdsTempDyr"));
             return HerdBook::GetEntryForms(c, id, ds);
         }},
        {"CreateShow", Kind::Id, QStringLiteral("Exhibition"), false,
         [](Web::WebClient& c, int) { return HerdBook::CreateShow(c, sampleShow()); }},
        {"UpdateShow", Kind::Id, QStringLiteral("Exhibition/%1"), false,
         [](Web::WebClient& c, int id) { return HerdBook::UpdateShow(c, id, sampleShow()); }},
        {"UploadEntries", Kind::Status, QStringLiteral("Exhibition/%1/EntryForm"), false,
         [](Web::WebClient& c, int id) { return HerdBook::UploadEntries(c, id, Json::Value::array()); }},
        {"UploadPoints", Kind::Status, QStringLiteral("Exhibition/%1/Point"), false,
         [](Web::WebClient& c, int id) { return HerdBook::UploadPoints(c, id, Json::Value::array()); }},
        {"SendEmails", Kind::Code, QStringLiteral("Email"), false,
         [](Web::WebClient& c, int id) {
             Json::Value doc = Json::Value::object();
             doc.add(QStringLiteral("subject"), Json::Value::string(QStringLiteral("Emne")));
             doc.add(QStringLiteral("body"), Json::Value::string(QStringLiteral("<p>Tekst</p>")));
             doc.add(QStringLiteral("skueId"), Json::Value::number(qint64(id)));
             Json::Value items = Json::Value::object();
             items.add(QStringLiteral("avlerNr"), Json::Value::string(QStringLiteral("avlernr")));
             items.add(QStringLiteral("name"), Json::Value::string(QStringLiteral("udstillernavn")));
             items.add(QStringLiteral("email"), Json::Value::string(QStringLiteral("udstilleremail")));
             doc.add(QStringLiteral("replaceItems"), items);
             doc.add(QStringLiteral("recipients"), Json::Value::array());
             return HerdBook::SendEmails(c, doc);
         }},
        {"GetEntryShowList", Kind::Entry, QStringLiteral("oversigtJson.php"), true,
         [](Web::WebClient& c, int) {
             Data::Dataset ds(QStringLiteral("cdsOversigt"));
             return EntrySystem::GetEntryShowList(c, ds);
         }},
        {"GetEntryParticipants", Kind::Entry, QStringLiteral("FAULT1/export/deltagere/"), true,
         [](Web::WebClient& c, int) {
             Data::Dataset people(QStringLiteral("p")), groups(QStringLiteral("g"));
             return EntrySystem::GetEntryParticipants(c, QStringLiteral("FAULT1"), people, groups);
         }},
    };
}

TEST_F(WebSim, EveryOperationUnderEveryScriptedFault)
{
    struct Fault
    {
        const char* what;
        json script; // without "path"
        bool (*applies)(const Operation&);
        // The expected result, and a text LastWebError must hold ("" for empty, nullptr for any).
        int (*result)(const Operation&);
        const char* (*text)(const Operation&);
        int stallSeconds = 30;
    };
    const auto all = [](const Operation&) { return true; };
    const auto minusOne = [](const Operation&) { return -1; };
    const Fault faults[] = {
        {"server error", {{"status", 500}}, all, minusOne, [](const Operation&) { return "HTTP/1.1 500"; }},
        {"not found", {{"status", 404}}, all, minusOne, [](const Operation&) { return "HTTP/1.1 404"; }},
        {"400 with a message",
         {{"status", 400}, {"message", "Skuen er l\u00e5st a\\/b"}},
         all,
         minusOne,
         [](const Operation& op) { return op.kind == Kind::Entry ? "HTTP/1.1 400" : "Skuen er l\u00e5st a/b"; }},
        // Mended: the status line stays, so the office is not left with an empty reason.
        {"400 without a message",
         {{"status", 400}, {"body", "{}"}},
         all,
         minusOne,
         [](const Operation&) { return "HTTP/1.1 400"; }},
        {"400 that is not JSON",
         {{"status", 400}, {"body", "<html>"}},
         all,
         minusOne,
         [](const Operation&) { return "HTTP/1.1 400"; }},
        {"empty answer",
         {{"status", 200}, {"body", ""}},
         all,
         [](const Operation& op) {
             return op.kind == Kind::Fetch || op.kind == Kind::Entry ? 0 : op.kind == Kind::Code ? 200 : -1;
         },
         [](const Operation&) { return ""; }},
        {"malformed answer",
         {{"status", 200}, {"body", "{"}},
         all,
         [](const Operation& op) {
             if (op.kind == Kind::Fetch)
                 return 0;
             if (op.kind == Kind::Entry)
                 return op.name == std::string("GetEntryShowList") ? 0 : 1; // participants: the length
             return op.kind == Kind::Code ? 200 : -1;
         },
         [](const Operation&) { return ""; }},
        {"hung server", {{"delayMs", 4000}}, all, minusOne, [](const Operation&) { return "svarede ikke i tide"; }, 1},
        {"redirect to http", {{"redirect", "PLAIN"}}, all, minusOne, [](const Operation&) { return "uden https"; }},
        {"one redirect on the same server",
         {{"redirect", "SELF"}, {"times", 1}},
         [](const Operation& op) { return op.kind == Kind::Fetch; },
         [](const Operation&) { return kPositive; },
         [](const Operation&) { return ""; }},
        {"redirect loop", {{"redirect", "SELF"}}, all, minusOne, [](const Operation&) { return "mere end 5 gange"; }},
        {"status not ok",
         {{"statusValue", "fejl"}},
         [](const Operation& op) { return op.kind == Kind::Status; },
         minusOne,
         [](const Operation&) { return ""; }},
        {"id 0",
         {{"id", 0}},
         [](const Operation& op) { return op.kind == Kind::Id; },
         [](const Operation&) { return 0; },
         [](const Operation&) { return ""; }},
    };

    for (const Operation& op : operations()) {
        for (const Fault& f : faults) {
            if (!f.applies(op))
                continue;
            SCOPED_TRACE(std::string(op.name) + " / " + f.what);
            sim.reset();
            auto c = client(f.stallSeconds);
            int id = 0;
            if (op.entry) {
                ASSERT_TRUE(Web::LoginSucceeded(*c, Web::LoginEntrySystem(*c))) << Web::LastWebError.toStdString();
            } else {
                id = createShow(*c);
            }
            const QString base = op.entry ? sim.value("ENTRY_BASE_URL") : sim.value("HERDBOOK_BASE_URL");
            const QString relative = op.path.contains(QStringLiteral("%1")) ? op.path.arg(id) : op.path;
            const std::string path = (QUrl(base).path() + relative).toStdString();
            json script = f.script;
            script["path"] = path;
            if (script.contains("redirect")) {
                const std::string target = script["redirect"];
                script["redirect"] = target == "PLAIN" ? (sim.value("PLAIN_HTTP_URL").chopped(1).toStdString() + path)
                                                       : (Simulator::origin(base).toStdString() + path);
            }
            sim.fault(script);

            Web::LastWebError = QStringLiteral("fra før");
            const int result = op.call(*c, id);
            const int expected = f.result(op);
            if (expected == kPositive || (expected == 1 && op.kind == Kind::Entry))
                EXPECT_GT(result, 0);
            else
                EXPECT_EQ(result, expected);
            const char* text = f.text(op);
            if (text && !*text) {
                EXPECT_TRUE(Web::LastWebError.isEmpty()) << Web::LastWebError.toStdString();
            } else if (text) {
                EXPECT_TRUE(Web::LastWebError.contains(QString::fromUtf8(text))) << Web::LastWebError.toStdString();
            }
            expectNoPassword();
        }
    }
}

TEST_F(WebSim, TheWaitingThreadKeepsHandlingEventsWhileATransferRuns)
{
    // The answer comes late; meanwhile the starting thread waits in the seam and its events (paints, timers)
    // are handled there.
    sim.fault({{"path", herdPath(QStringLiteral("group"))}, {"delayMs", 1500}, {"times", 1}});
    int waits = 0;
    bool timerRan = false;
    Web::setWaitSeam([&](QEventLoop& loop) {
        ++waits;
        loop.exec();
    });
    QTimer::singleShot(0, [&] { timerRan = true; });
    auto c = client();
    Data::Dataset ds(QStringLiteral("cdsTempGroup"));
    const int result = HerdBook::GetGroups(*c, ds);
    Web::setWaitSeam({});
    EXPECT_GT(result, 0) << Web::LastWebError.toStdString();
    EXPECT_GE(waits, 1);
    EXPECT_TRUE(timerRan);
}

// A server that sends without end, or a byte at a time, is stopped: by the size cap, by the whole transfer's
// deadline, or by the user's "Annuller" in the wait; the fetch fails and its dataset is left as it was.
TEST_F(WebSim, AnEndlessAnswerIsStoppedByTheCapTheDeadlineOrTheUser)
{
    const std::string big = "[" + std::string(2 * 1024 * 1024, ' ') + "]";
    struct Case
    {
        const char* name;
        json fault;
        qint64 cap;
        int deadlineSeconds;
        bool cancel;
        const char* text;
    } cases[] = {
        {"a body larger than the cap", {{"body", big}}, 64 * 1024, 900, false, "større end 64 kB"},
        {"a trickle past the cap",
         {{"body", big}, {"trickleMs", 10}, {"trickleBytes", 32 * 1024}},
         256 * 1024,
         900,
         false,
         "større end 256 kB"},
        {"a trickle past the deadline",
         {{"body", big}, {"trickleMs", 100}, {"trickleBytes", 8}},
         1 << 30,
         2,
         false,
         "svarede ikke i tide"},
        {"a trickle stopped by Annuller",
         {{"body", big}, {"trickleMs", 100}, {"trickleBytes", 8}},
         1 << 30,
         900,
         true,
         "annulleret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.reset();
        json fault = c.fault;
        fault["path"] = herdPath(QStringLiteral("group"));
        sim.fault(fault);
        if (c.cancel) {
            Web::setWaitSeam([](QEventLoop& loop) {
                QTimer::singleShot(300, [] { Web::cancelTransfer(); });
                loop.exec();
            });
        }
        auto w = client();
        w->setLimits(c.cap, c.deadlineSeconds);
        Data::Dataset ds(QStringLiteral("cdsTempGroup"));
        Json::BuildTemporaryDataset(ds, HerdBook::GroupsLayout());
        EXPECT_EQ(HerdBook::GetGroups(*w, ds), -1);
        Web::setWaitSeam({});
        EXPECT_TRUE(Web::LastWebError.contains(QString::fromUtf8(c.text))) << Web::LastWebError.toStdString();
        EXPECT_TRUE(ds.active());
        EXPECT_EQ(ds.recordCount(), 0);
    }
    // The limits of a client as an action makes it.
    sim.reset();
    auto w = client();
    Data::Dataset ds(QStringLiteral("cdsTempGroup"));
    EXPECT_GT(HerdBook::GetGroups(*w, ds), 0) << Web::LastWebError.toStdString();
}

TEST_F(WebSim, AWrongPasswordGetsOneTryAndIsNeverShown)
{
    uGlobal::Settings().Password = QStringLiteral("forkert&=æ-kode");
    auto c = client();
    Data::Dataset ds(QStringLiteral("cdsTempGroup"));
    EXPECT_EQ(HerdBook::GetGroups(*c, ds), -1);
    EXPECT_TRUE(Web::LastWebError.contains(QStringLiteral("HTTP/1.1 401"))) << Web::LastWebError.toStdString();
    EXPECT_FALSE(Web::LastWebError.contains(QStringLiteral("forkert")));
    // No second try: twenty retries could lock the account.
    EXPECT_EQ(requestsTo(herdPath(QStringLiteral("group"))).size(), 1u);
}

TEST_F(WebSim, AMessageThatEchoesThePasswordIsShownWithoutIt)
{
    sim.fault({{"path", herdPath(QStringLiteral("group"))},
               {"status", 400},
               {"message", "Forkert kode: " + sim.value("PASSWORD").toStdString()}});
    auto c = client();
    Data::Dataset ds(QStringLiteral("cdsTempGroup"));
    EXPECT_EQ(HerdBook::GetGroups(*c, ds), -1);
    EXPECT_TRUE(Web::LastWebError.startsWith(QStringLiteral("Forkert kode: "))) << Web::LastWebError.toStdString();
    expectNoPassword();
}

TEST_F(WebSim, CredentialsAndCookiesNeverFollowARedirectToAnotherServer)
{
    // The herd book sends its caller on to the entry system's server (another host and port).
    const QString other = Simulator::origin(sim.value("ENTRY_BASE_URL"));
    sim.fault({{"path", herdPath(QStringLiteral("group"))},
               {"redirect", other.toStdString() + herdPath(QStringLiteral("group"))},
               {"times", 1}});
    auto c = client();
    ASSERT_TRUE(Web::LoginSucceeded(*c, Web::LoginEntrySystem(*c))) << Web::LastWebError.toStdString();
    Data::Dataset ds(QStringLiteral("cdsTempGroup"));
    HerdBook::GetGroups(*c, ds);
    bool reachedOther = false;
    for (const json& r : sim.requests()) {
        if (r.at("path") != herdPath(QStringLiteral("group")) || r.at("service") != "entry")
            continue;
        reachedOther = true;
        EXPECT_FALSE(hasRecordedHeader(r, "Authorization"));
    }
    EXPECT_TRUE(reachedOther);

    // And the entry system's login is never sent on to another server with the password in its body.
    sim.reset();
    sim.fault({{"path", "/login/"},
               {"redirect", Simulator::origin(sim.value("HERDBOOK_BASE_URL")).toStdString() + "/login/"},
               {"status", 307}});
    auto d = client();
    EXPECT_FALSE(Web::LoginSucceeded(*d, Web::LoginEntrySystem(*d)));
    const std::string password = QUrl::toPercentEncoding(sim.value("PASSWORD")).toStdString();
    for (const json& r : sim.requests()) {
        if (r.at("service") == "entry")
            continue;
        EXPECT_FALSE(hasRecordedHeader(r, "Authorization"));
        EXPECT_EQ(r.at("body").get<std::string>().find(password), std::string::npos);
    }
}

// Every request with a body (the show, the entries, the points, the e-mails) goes to its own server or nowhere: a
// 307 or 308 to another server would send the body there again.
TEST_F(WebSim, ABodyIsNeverSentOnToAnotherServer)
{
    const QString other = Simulator::origin(sim.value("ENTRY_BASE_URL"));
    for (const Operation& op : operations()) {
        if (op.kind == Kind::Fetch || op.kind == Kind::Entry)
            continue;
        for (const int status : {307, 308}) {
            SCOPED_TRACE(std::string(op.name) + " / " + std::to_string(status));
            sim.reset();
            auto c = client();
            const int id = createShow(*c);
            const QString relative = op.path.contains(QStringLiteral("%1")) ? op.path.arg(id) : op.path;
            const std::string path = herdPath(relative);
            sim.fault({{"path", path},
                       {"method", op.name == std::string("UpdateShow") ? "PUT" : "POST"},
                       {"redirect", other.toStdString() + path},
                       {"status", status}});
            EXPECT_EQ(op.call(*c, id), -1);
            EXPECT_TRUE(Web::LastWebError.contains(QStringLiteral("videre til en anden server")))
                << Web::LastWebError.toStdString();
            for (const json& r : sim.requests())
                EXPECT_NE(r.at("service"), "entry") << r.at("path");
        }
    }
}

TEST_F(WebSim, OnlyATrustedCertificateForTheRightNameIsAccepted)
{
    struct Case
    {
        const char* what;
        const char* baseKey;
        bool extraCa;
        const char* text;
    } cases[] = {
        {"untrusted certificate", "UNTRUSTED_BASE_URL", true, "certifikat"},
        {"certificate for another name", "WRONGNAME_BASE_URL", true, "certifikat"},
        // The test CA is no CA of the system: without the extra file nothing is trusted.
        {"no extra CA", "HERDBOOK_BASE_URL", false, "certifikat"},
        {"extra CA added to the system's", "HERDBOOK_BASE_URL", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uGlobal::Settings().HerdBookApiBaseUrl = sim.value(c.baseKey);
        uGlobal::Settings().ExtraCaCertificateFile = c.extraCa ? sim.value("CA_FILE") : QString();
        auto w = client();
        Data::Dataset ds(QStringLiteral("cdsTempGroup"));
        const int result = HerdBook::GetGroups(*w, ds);
        if (c.text) {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(Web::LastWebError.contains(QString::fromUtf8(c.text))) << Web::LastWebError.toStdString();
        } else {
            EXPECT_GT(result, 0) << Web::LastWebError.toStdString();
        }
    }
}

TEST_F(WebSim, ABadCaFileIsNamedAndNothingIsSent)
{
    QTemporaryDir dir;
    const QString notPem = dir.filePath(QStringLiteral("ca.txt"));
    QFile f(notPem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ikke et certifikat\n");
    f.close();
    for (const QString& file : {notPem, dir.filePath(QStringLiteral("findes-ikke.pem"))}) {
        uGlobal::Settings().ExtraCaCertificateFile = file;
        auto c = client();
        Data::Dataset ds(QStringLiteral("cdsTempGroup"));
        EXPECT_EQ(HerdBook::GetGroups(*c, ds), -1);
        EXPECT_TRUE(Web::LastWebError.contains(QStringLiteral("Certifikatfilen \"") + file))
            << Web::LastWebError.toStdString();
    }
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(WebSim, ABadBaseAddressSendsNothing)
{
    for (const char* address : {"http://127.0.0.1/api/", "https://bruger:kode@127.0.0.1/api/", "ftp://x/"}) {
        uGlobal::Settings().HerdBookApiBaseUrl = QString::fromLatin1(address);
        auto c = client();
        Data::Dataset ds(QStringLiteral("cdsTempGroup"));
        EXPECT_EQ(HerdBook::GetGroups(*c, ds), -1) << address;
        EXPECT_TRUE(Web::LastWebError.contains(QStringLiteral("HerdBookApiBaseUrl"))) << address;
        EXPECT_FALSE(Web::LastWebError.contains(QStringLiteral("kode@"))) << Web::LastWebError.toStdString();
    }
    EXPECT_TRUE(sim.requests().empty());
}

} // namespace
