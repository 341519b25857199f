// The simulator checked from outside, as the client meets it: over TLS with the test CA, through the control
// endpoint, and with hand-written requests where the order of the bytes matters. Runs in the Simulator fixture.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

using Json = nlohmann::ordered_json;

namespace {

// The port is 0 until a URL has been parsed into it; OwnSimulator::running() relies on that.
struct Address
{
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;
};

Address parseUrl(const std::string& url)
{
    Address a;
    const size_t colon = url.find("://");
    a.scheme = url.substr(0, colon);
    const std::string rest = url.substr(colon + 3);
    const size_t slash = rest.find('/');
    const std::string hostPort = rest.substr(0, slash);
    a.path = rest.substr(slash);
    a.host = hostPort.substr(0, hostPort.rfind(':'));
    a.port = std::stoi(hostPort.substr(hostPort.rfind(':') + 1));
    return a;
}

// All tests talk to one simulator that runs on between them, so what a test leaves behind is
// cleared by the reset in SetUp. Tests run at the same time against the same simulator would wipe
// each other's shows, log and counts.
class Simulator : public ::testing::Test
{
protected:
    // The env file is read once, on first use. Without the variable or the file the map stays
    // empty, which SetUp turns into a failure with a reason. A key that is missing later reads as
    // an empty text.
    static std::map<std::string, std::string>& env()
    {
        static std::map<std::string, std::string> values = [] {
            std::map<std::string, std::string> v;
            const char* path = std::getenv("SKUE_SIMULATOR_ENV");
            std::ifstream in(path ? path : "");
            std::string line;
            while (std::getline(in, line)) {
                // Only the first "=" splits the line, because a value may hold more of them:
                // PASSWORD=Kanin&Avl=æble must keep its whole tail.
                const size_t eq = line.find('=');
                if (eq != std::string::npos)
                    v[line.substr(0, eq)] = line.substr(eq + 1);
            }
            return v;
        }();
        return values;
    }

    void SetUp() override
    {
        ASSERT_FALSE(env().empty()) << "SKUE_SIMULATOR_ENV does not name the fixture's env file";
        // A httplib result is true as soon as an answer has arrived, whatever its status. This
        // asks only whether the control endpoint can be reached.
        ASSERT_TRUE(control().Post("/reset", "{}", "application/json"));
    }

    // The certificate is checked against the host in the URL, so the host is taken from the env
    // file as it stands. Only host and port go into the client: callers give the full path,
    // "/api/" included.
    static std::unique_ptr<httplib::SSLClient> tls(const std::string& baseKey)
    {
        const Address a = parseUrl(env()[baseKey]);
        auto client = std::make_unique<httplib::SSLClient>(a.host, a.port);
        client->set_ca_cert_path(env()["CA_FILE"].c_str());
        client->enable_server_certificate_verification(true);
        client->set_connection_timeout(5);
        client->set_read_timeout(10);
        return client;
    }

    // The credentials go along with each request from the start, without waiting for a 401. Pass
    // false to test what happens without them or with others.
    static std::unique_ptr<httplib::SSLClient> herdBook(bool withCredentials = true)
    {
        auto client = tls("HERDBOOK_BASE_URL");
        if (withCredentials)
            client->set_basic_auth(env()["USERNAME"].c_str(), env()["PASSWORD"].c_str());
        return client;
    }

    // Control is plain HTTP on a port of its own and needs neither CA nor credentials.
    static httplib::Client control()
    {
        const Address a = parseUrl(env()["CONTROL_URL"]);
        httplib::Client client(a.host, a.port);
        client.set_read_timeout(30);
        return client;
    }

    // No answer gives a null value, so the failure shows in the caller's comparison. The status is
    // not checked; a body that is not JSON throws and fails the test.
    static Json get(const std::string& controlPath)
    {
        auto res = control().Get(controlPath.c_str());
        return res ? Json::parse(res->body) : Json();
    }

    // The ASSERTs leave only this helper: the test is marked as failed but runs on.
    static void fault(const Json& f)
    {
        auto res = control().Post("/fault", f.dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }

    // A document the herd book accepts in full. The strictness tests change one member at a time,
    // so this must stay valid or they would fail for the wrong reason. The quotes in Forening make
    // sure escaped text gets through.
    static Json showDocument()
    {
        return {{"Skue", "Odense"},
                {"NavnPaaSkue", "Fynsk Kaninudstilling"},
                {"Adresse", "Hallvej 1"},
                {"Postnr", "5000"},
                {"Bynavn", "Odense C"},
                {"FraDato", "2026-11-07"},
                {"TilDato", "2026-11-08"},
                {"AflevDato", "2026-11-06"},
                {"AflevFraKl", "16:00:00.000"},
                {"AflevTilKl", "19:30:00.000"},
                {"Forening", "\"Skovly\" Kaninavl"},
                {"Ansvarlig", "Jens Hansen"},
                {"AnsvarligEmail", "jens@example.org"},
                {"Synlig", ""},
                {"ReferenceNoegle", "SBS0000000000001ABCD"}};
    }

    // Gives -1 for no answer, for a refusal and for an answer without an id alike, so callers need
    // only check that the id is above 0.
    static int createShow()
    {
        auto res = herdBook()->Post("/api/Exhibition", showDocument().dump(), "application/json");
        return res && res->status == 200 ? Json::parse(res->body).value("id", -1) : -1;
    }
};

TEST_F(Simulator, HerdBookRefusesEveryCallWithoutTheRightBasicCredentials)
{
    struct Case
    {
        const char* what;
        bool send;
        std::string user;
        std::string password;
        int status;
    };
    // The wrong password differs from the usual one only by "ae" for "æ", so a comparison that is
    // careless with non-ASCII letters would let it in.
    const Case cases[] = {
        {"no Authorization", false, "", "", 401},
        {"wrong password", true, env()["USERNAME"], "Kanin&Avl=aeble", 401},
        {"wrong user", true, "gaest", env()["PASSWORD"], 401},
        {"right credentials, the password with & = and æ", true, env()["USERNAME"], env()["PASSWORD"], 200},
    };
    for (const Case& c : cases) {
        for (const char* path : {"/api/race", "/api/user", "/api/Exhibition"}) {
            // A fresh client for each request, so that no credentials or open connection carry
            // over from the case before.
            auto client = herdBook(false);
            if (c.send)
                client->set_basic_auth(c.user.c_str(), c.password.c_str());
            auto res = std::string(path) == "/api/Exhibition"
                           ? client->Post(path, showDocument().dump(), "application/json")
                           : client->Get(path);
            ASSERT_TRUE(res) << c.what << " " << path;
            EXPECT_EQ(res->status, c.status) << c.what << " " << path;
            if (c.status == 401) {
                // rfind with position 0 can match only at the very start, so a result of 0 means
                // "begins with". The tests below use the same form.
                EXPECT_EQ(res->get_header_value("WWW-Authenticate").rfind("Basic realm=", 0), 0u) << c.what;
            }
        }
    }
}

// A handshake as a verifying client makes it: the peer's certificate checked against the test CA and the host
// name during the handshake, so a refusal aborts it with an alert, as the web client's does.
bool verifiedHandshake(const std::string& url, const std::string& caFile)
{
    const Address a = parseUrl(url);
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr);
    // With no callback the library's own verdict stands, and a certificate that fails the check
    // makes SSL_connect fail.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(a.port));
    // The connection goes to the loopback address whatever host the URL names. The host is used
    // only for the server name sent and for the name check.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, sock);
        SSL_set_tlsext_host_name(ssl, a.host.c_str());
        // Without this only the chain to the CA would be checked, and the wrongname certificate
        // could pass.
        SSL_set1_host(ssl, a.host.c_str());
        ok = SSL_connect(ssl) == 1;
        // A shutdown belongs to a finished handshake only; after a failed one there is nothing to
        // close on the TLS level.
        if (ok)
            SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(sock);
    SSL_CTX_free(ctx);
    // A port nobody listens on gives false as well. The test below therefore also wants the
    // listener's own failure count to rise before it takes a false for a refusal.
    return ok;
}

TEST_F(Simulator, CertificatesOfTheWrongNameAndUntrustedPortsAreRefusedByAVerifyingClient)
{
    struct Case
    {
        const char* key;
        const char* listener;
        bool trusted;
    };
    const Case cases[] = {{"HERDBOOK_BASE_URL", "herdbook", true},
                          {"ENTRY_BASE_URL", "entry", true},
                          {"WRONGNAME_BASE_URL", "wrongname", false},
                          {"UNTRUSTED_BASE_URL", "untrusted", false}};
    for (const Case& c : cases) {
        // The count is compared with its value just before the handshake, not with zero, so
        // earlier failures on the same listener do no harm.
        const int before = get("/counts")["listeners"][c.listener]["handshakeFailures"];
        EXPECT_EQ(verifiedHandshake(env()[c.key], env()["CA_FILE"]), c.trusted) << c.key;
        if (c.trusted)
            continue;
        // The refusal reaches the simulator as a failed handshake, and no request is logged.
        int after = before;
        // The listener notes the failure on its own side, possibly after the client has already
        // returned, so the count is polled: 250 rounds of 20 ms, at least 5 seconds, before giving
        // up.
        for (int i = 0; i < 250 && after == before; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            after = get("/counts")["listeners"][c.listener]["handshakeFailures"];
        }
        EXPECT_GT(after, before) << c.key;
        // Zero also after several calls to /counts shows that control requests are not part of the
        // total.
        EXPECT_EQ(get("/counts")["total"], 0) << c.key;
        // Without the check the same herd book answers there.
        auto client = tls(c.key);
        // An answer with the check switched off proves that the port works and that the
        // certificate alone caused the refusal.
        client->enable_server_certificate_verification(false);
        client->set_basic_auth(env()["USERNAME"].c_str(), env()["PASSWORD"].c_str());
        auto res = client->Get("/api/race");
        ASSERT_TRUE(res) << c.key;
        EXPECT_EQ(res->status, 200) << c.key;
        // The request just made counts towards the total, and the next case expects that to be 0
        // again.
        ASSERT_TRUE(control().Post("/reset", "{}", "application/json"));
    }
}

TEST_F(Simulator, LoginGivesALoginCookieOnlyForTheRightPasswordFromTheProgram)
{
    // The password holds "&" and "=", which would split the form if sent as they are. Encoded,
    // Kanin&Avl=æble becomes Kanin%26Avl%3D%C3%A6ble.
    const std::string form = "username=" + httplib::detail::encode_query_param(env()["USERNAME"]) +
                             "&password=" + httplib::detail::encode_query_param(env()["PASSWORD"]) + "&remember=on";
    // The client keeps no cookies of its own, so each request below is logged in only if it sends
    // the Cookie header itself.
    auto entry = tls("ENTRY_BASE_URL");

    // A right login: the cookie opens the show list.
    auto res = entry->Post("/login/", {{"Skueprogram", "True"}}, form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const std::string cookie = res->get_header_value("Set-Cookie");
    ASSERT_EQ(cookie.rfind("Login=", 0), 0u) << cookie;
    EXPECT_EQ(cookie.find("=deleted"), std::string::npos) << cookie;
    // Keeps "Login=<token>" and drops the attributes after the first ";", which is the form a
    // Cookie header takes.
    const std::string token = cookie.substr(0, cookie.find(';'));
    auto list = entry->Get("/oversigtJson.php", {{"Cookie", token}});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_TRUE(Json::parse(list->body).is_array());

    // Without the cookie, or with a made-up one, the entry system answers with an error.
    for (const std::string& c : {std::string(), std::string("Login=0123")}) {
        auto refused = c.empty() ? entry->Get("/oversigtJson.php") : entry->Get("/oversigtJson.php", {{"Cookie", c}});
        ASSERT_TRUE(refused);
        EXPECT_GE(refused->status, 400) << c;
    }

    // A wrong password deletes the cookie; a request without "Skueprogram" gets none.
    const std::string wrong = "username=" + httplib::detail::encode_query_param(env()["USERNAME"]) +
                              "&password=Kanin%26Avl%3Dable&remember=on";
    res = entry->Post("/login/", {{"Skueprogram", "True"}}, wrong, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    // A refused login is also a 200, so a client has to look at the cookie to know whether it got
    // in.
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->get_header_value("Set-Cookie").find("Login=deleted"), std::string::npos);
    // The same right form as at first, only without the header: there must be no Set-Cookie at
    // all, not even one that deletes.
    res = entry->Post("/login/", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->has_header("Set-Cookie"));
}

// Each case sets one fault and sends the same request twice: the first must get the fault, the
// second the real list.
TEST_F(Simulator, ScriptedFaultsAnswerInsteadOfTheService)
{
    struct Case
    {
        const char* what;
        Json fault;
        int status;
        std::string body; // expected body; "*" for any
    };
    // Only the first and the last cases change the status by "status" or "redirect"; a "message"
    // alone already means 400, and the body faults keep 200, so the client has to find the error
    // in the text.
    const Case cases[] = {
        {"any status", {{"status", 503}}, 503, "*"},
        {"400 message", {{"message", "Skuet er lukket"}}, 400, R"({"message":"Skuet er lukket"})"},
        {"empty body", {{"body", ""}}, 200, ""},
        {"malformed body", {{"body", "{"}}, 200, "{"},
        {"status not ok", {{"statusValue", "fejl"}}, 200, R"({"status":"fejl"})"},
        {"id 0", {{"id", 0}}, 200, R"({"id":0})"},
        {"redirect to http", {{"redirect", env()["PLAIN_HTTP_URL"] + "api/race"}}, 302, "*"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(control().Post("/reset", "{}", "application/json"));
        Json f = c.fault;
        f["path"] = "/api/race";
        // One use, so the fault is spent on the first request and cannot reach the second.
        f["times"] = 1;
        fault(f);
        auto res = herdBook()->Get("/api/race");
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        if (c.body != "*") {
            EXPECT_EQ(res->body, c.body) << c.what;
        }
        // The client does not follow redirects unless told to, so the 302 itself arrives and its
        // target can be compared.
        if (f.contains("redirect")) {
            EXPECT_EQ(res->get_header_value("Location"), f["redirect"].get<std::string>());
        }
        // "times": 1 — the next request gets the service's own answer.
        res = herdBook()->Get("/api/race");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << c.what;
        EXPECT_TRUE(Json::parse(res->body).is_array()) << c.what;
    }

    // A fault for one method leaves the others alone; a delay past the client's read time-out is a time-out.
    const int id = createShow();
    ASSERT_GT(id, 0);
    const std::string entryForm = "/api/Exhibition/" + std::to_string(id) + "/EntryForm";
    // Without "times" the fault is not limited to one use. The GET comes first on purpose: it must
    // pass while the fault is waiting for a POST.
    fault({{"path", entryForm}, {"method", "POST"}, {"status", 500}});
    auto res = herdBook()->Get(entryForm.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    res = herdBook()->Post(entryForm.c_str(), "[]", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);

    // A slow answer that keeps coming arrives whole through a read time-out shorter than the whole transfer.
    fault({{"path", "/api/group"}, {"trickleMs", 100}, {"trickleBytes", 100}, {"times", 1}});
    auto patient = herdBook();
    // The second argument is in microseconds, so this is 0.6 s. It limits each wait for more data,
    // not the whole transfer: pauses of 0.1 s stay well below it, although ten of them add up to a
    // full second.
    patient->set_read_timeout(0, 600000);
    res = patient->Get("/api/group");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_GT(res->body.size(), 1000u); // eleven slices or more: ten pauses, longer than the 0.6 s time-out
    // Compared with the number of groups in the state, so an answer cut short but still readable
    // would be noticed.
    EXPECT_EQ(Json::parse(res->body).size(), get("/state")["group"].size());

    fault({{"path", "/api/user"}, {"delayMs", 3000}, {"times", 1}});
    auto slow = herdBook();
    // 0.3 s against a delay of 3 s, far enough apart that a slow machine does not change the
    // outcome.
    slow->set_read_timeout(0, 300000);
    res = slow->Get("/api/user");
    EXPECT_FALSE(res);
    // The kind of error matters: a failed connection would also give no result, but would not show
    // a time-out while reading.
    EXPECT_EQ(res.error(), httplib::Error::Read);
}

TEST_F(Simulator, RequestLogKeepsTheHeadersInTheOrderTheyArrived)
{
    // Written by hand because a client library decides on the order itself. The names are out of
    // alphabetical order, mix upper and lower case, and hold Zeta twice with another header
    // between, so sorting, changing case or merging would each show.
    const std::string request = "POST /api/Exhibition HTTP/1.1\r\n"
                                "Host: 127.0.0.1\r\n"
                                "Zeta: 1\r\n"
                                "accept: */*\r\n"
                                "Middle: to\r\n"
                                "Zeta: 3\r\n"
                                "Content-Type: application/json\r\n"
                                "Content-Length: 2\r\n"
                                "Connection: close\r\n"
                                "\r\n"
                                "{}";
    // The plain listener is used because these bytes go straight to the socket, without TLS.
    const Address plain = parseUrl(env()["PLAIN_HTTP_URL"]);
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(plain.port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::send(sock, request.data(), request.size(), 0), ssize_t(request.size()));
    char buffer[4096];
    std::string answer;
    // Reads until the server closes, which "Connection: close" in the request asks for. Without
    // that header the loop would wait for as long as the server keeps the connection open.
    for (ssize_t n; (n = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, size_t(n));
    ::close(sock);
    EXPECT_EQ(answer.rfind("HTTP/1.1 401", 0), 0u) << answer; // no credentials: refused, but recorded

    const Json log = get("/requests");
    ASSERT_EQ(log.size(), 1u) << log.dump();
    // The log gives the headers as a list of pairs, since an object could not hold both Zeta
    // lines. List comparison takes the order into account.
    const Json expected = Json::parse(R"([["Host","127.0.0.1"],["Zeta","1"],["accept","*/*"],["Middle","to"],
        ["Zeta","3"],["Content-Type","application/json"],["Content-Length","2"],["Connection","close"]])");
    EXPECT_EQ(log[0]["headers"], expected);
    // Service and listener differ here: the plain port serves both the entry system and the herd
    // book, and this path belongs to the latter.
    EXPECT_EQ(log[0]["service"], "herdbook");
    EXPECT_EQ(log[0]["listener"], "plain");
    EXPECT_EQ(log[0]["body"], "{}");
}

TEST_F(Simulator, DocumentsAreCheckedAsAStrictServerChecksThem)
{
    const int id = createShow();
    ASSERT_GT(id, 0);
    // The keys come from the running simulator because the seed takes them from the built data
    // file, which gets new ones on every build. Fixed keys in the test would soon be unknown.
    const Json state = get("/state");
    const Json breed = state["race"][0];
    const Json variant = state["variantlist"][0];
    // A valid entry to vary. Its flag is the text "false": the same value as a JSON boolean is one
    // of the refused cases below.
    const Json entry = {{"Avlernr", 1001},
                        {"Ungdomsmedlem", "false"},
                        {"RaceUQ", breed["uniquekey"]},
                        {"Race", breed["race"]},
                        {"VarlistUQ", variant["uniquekey"]},
                        {"Variant", variant["variant"]},
                        {"Klasse", "A"},
                        {"Katalognr", 1}};
    // Both helpers take the document by value, so the original stays valid and a case differs from
    // it in exactly the member it names.
    auto without = [](Json o, const char* member) {
        o.erase(member);
        return o;
    };
    auto with = [](Json o, const char* member, Json v) {
        o[member] = std::move(v);
        return o;
    };
    const std::string show = "/api/Exhibition/" + std::to_string(id);
    struct Case
    {
        const char* what;
        std::string path;
        std::string body;
        int status;
        std::string inMessage;
    };
    // The last column is a piece of text the error message must hold, so a document refused for
    // some other reason does not pass. For the catalogue numbers, the same entry twice gives 1 and
    // 1 and is refused, while 1 and 2 are accepted.
    const Case cases[] = {
        {"show without a member", "/api/Exhibition", without(showDocument(), "Bynavn").dump(), 400, "Bynavn"},
        {"show with a member of its own", "/api/Exhibition", with(showDocument(), "By", "Odense").dump(), 400, "By"},
        {"show date not yyyy-mm-dd", "/api/Exhibition", with(showDocument(), "FraDato", "7-11-2026").dump(), 400,
         "FraDato"},
        {"show not JSON", "/api/Exhibition", "{", 400, "JSON"},
        {"entries not a list", show + "/EntryForm", entry.dump(), 400, "liste"},
        {"entry of an unknown breed", show + "/EntryForm", Json::array({with(entry, "RaceUQ", "X")}).dump(), 400,
         "RaceUQ"},
        {"flag sent as a JSON boolean", show + "/EntryForm", Json::array({with(entry, "Ungdomsmedlem", false)}).dump(),
         400, "Ungdomsmedlem"},
        {"catalogue number twice", show + "/EntryForm", Json::array({entry, entry}).dump(), 400, "to gange"},
        {"entries of an unknown show", "/api/Exhibition/99999/EntryForm", Json::array({entry}).dump(), 404, "99999"},
        {"good entries", show + "/EntryForm", Json::array({entry, with(entry, "Katalognr", 2)}).dump(), 200, ""},
    };
    for (const Case& c : cases) {
        auto res = herdBook()->Post(c.path.c_str(), c.body, "application/json");
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
        if (c.status == 400 || c.status == 404) {
            const Json answer = Json::parse(res->body);
            EXPECT_NE(answer.value("message", "").find(c.inMessage), std::string::npos) << c.what << ": " << res->body;
        } else {
            // Compares the whole answer, so an extra member beside the status would fail here.
            EXPECT_EQ(Json::parse(res->body), Json({{"status", "ok"}})) << c.what;
        }
    }
    // The paths cover an unknown show, the bare roots, a name in the wrong case ("Race" for
    // "race") and a show id that is not a number. All must give 404 to a caller with the right
    // credentials.
    for (const char* path : {"/api/Exhibition/99999/EntryForm", "/", "/api", "/api/Race", "/api/Exhibition/x1/Point"}) {
        auto res = herdBook()->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    auto res = herdBook()->Get("/api/Exhibition/99999/EntryForm");
    res = tls("ENTRY_BASE_URL")->Get("/NOSUCHSHOW/export/deltagere/");
    ASSERT_TRUE(res);
    EXPECT_GE(res->status, 400);
}

TEST_F(Simulator, MailFillsThePlaceholdersAndTheExhibitorsThenAnnounceTheirAnimals)
{
    const int id = createShow();
    ASSERT_GT(id, 0);
    const Json state = get("/state");
    const Json entry = {{"Avlernr", 1001},
                        {"Ungdomsmedlem", "false"},
                        {"RaceUQ", state["race"][0]["uniquekey"]},
                        {"Race", state["race"][0]["race"]},
                        {"VarlistUQ", state["variantlist"][0]["uniquekey"]},
                        {"Variant", state["variantlist"][0]["variant"]},
                        {"Klasse", "A"},
                        {"Katalognr", 7}};
    const std::string entryForm = "/api/Exhibition/" + std::to_string(id) + "/EntryForm";
    ASSERT_EQ(herdBook()->Post(entryForm.c_str(), Json::array({entry}).dump(), "application/json")->status, 200);
    // Uploading entries announces nothing by itself: the list is empty until the mail below has
    // gone out.
    EXPECT_EQ(herdBook()->Get(entryForm.c_str())->body, "[]");

    // replaceItems maps a member of each recipient to the placeholder it fills: "name" goes into
    // [udstillernavn], so the first subject ends in "Jens Hansen". The link placeholder is not in
    // the map; the simulator has to fill it on its own.
    const Json mail = {
        {"subject", "Anmeldelse til Fynsk - [udstillernavn]"},
        {"body", "Hej [udstillernavn] ([avlernr], [udstilleremail])<br />[LinkTilDigitalAnmeldelse]"},
        {"skueId", id},
        {"replaceItems", {{"avlerNr", "avlernr"}, {"name", "udstillernavn"}, {"email", "udstilleremail"}}},
        {"recipients", Json::array({{{"avlerNr", 1001}, {"name", "Jens Hansen"}, {"email", "j@x.dk"}},
                                    {{"avlerNr", nullptr}, {"name", "Uden Post"}, {"email", ""}}})}};
    auto res = herdBook()->Post("/api/Email", mail.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(Json::parse(res->body), Json::parse(R"({"status":"ok","sent":1,"skipped":1})"));

    const Json outbox = get("/outbox");
    // Both recipients are kept, in the order of the mail, although only one was sent: 1 sent and 1
    // skipped make 2.
    ASSERT_EQ(outbox.size(), 2u) << outbox.dump();
    EXPECT_EQ(outbox[0]["sent"], true);
    EXPECT_EQ(outbox[1]["sent"], false); // no address: kept, not sent
    EXPECT_EQ(outbox[1]["subject"], "Anmeldelse til Fynsk - Uden Post");
    EXPECT_EQ(outbox[0]["subject"], "Anmeldelse til Fynsk - Jens Hansen");
    const std::string body = outbox[0]["body"];
    EXPECT_EQ(body.rfind("Hej Jens Hansen (1001, j@x.dk)<br />https://", 0), 0u) << body;
    // No "[" left means that no placeholder was forgotten, the link included.
    EXPECT_EQ(body.find('['), std::string::npos) << body;

    // The same request that gave an empty list before now holds the one uploaded animal, because
    // sending the mail made the exhibitors answer.
    const Json announced = Json::parse(herdBook()->Get(entryForm.c_str())->body);
    ASSERT_EQ(announced.size(), 1u);
    // The entry was uploaded with number 7 rather than 1, so numbering the animals by their
    // position would be caught.
    EXPECT_EQ(announced[0]["katalognr"], 7);
    EXPECT_EQ(announced[0]["raceUQ"], entry["RaceUQ"]);
    EXPECT_EQ(announced[0]["skueID"], id);
}

TEST_F(Simulator, EntryShowsOfAnySizeCarryTheirAnimalsInGroups)
{
    // 30,000 animals over 1,500 exhibitors is 20 each on average, the size at which the answer
    // becomes large.
    auto made = control().Post(
        "/entryshow", R"({"code":"STOR30","name":"Stor skue","exhibitors":1500,"animals":30000})", "application/json");
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 200) << made->body;
    auto entry = tls("ENTRY_BASE_URL");
    const std::string form = "username=" + httplib::detail::encode_query_param(env()["USERNAME"]) +
                             "&password=" + httplib::detail::encode_query_param(env()["PASSWORD"]) + "&remember=on";
    auto login = entry->Post("/login/", {{"Skueprogram", "True"}}, form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    const std::string cookie = login->get_header_value("Set-Cookie");
    auto res = entry->Get("/STOR30/export/deltagere/", {{"Cookie", cookie.substr(0, cookie.find(';'))}});
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json participants = Json::parse(res->body);
    ASSERT_EQ(participants.size(), 1500u);
    long animals = 0;
    for (const Json& p : participants) {
        for (const Json& g : p["Kaniner"]) {
            // Each group repeats the number of its exhibitor, and it must be the one it is listed
            // under.
            EXPECT_EQ(g["AutoNrFoerer"], p["AutoNrFoerer"]);
            // Antal is a text, and a group can stand for several animals, so the sum is taken over
            // the numbers and not over the groups.
            animals += std::stol(g["Antal"].get<std::string>());
        }
    }
    EXPECT_EQ(animals, 30000);
    const Json counts = get("/counts");
    // Requests are counted by method and path together, so the login before it does not add to
    // this number.
    EXPECT_EQ(counts["paths"]["GET /STOR30/export/deltagere/"], 1);
}

// A second simulator beside the fixture's, on the fixture's certificates, with a state file: what a trainer made
// is there again after a restart.
class OwnSimulator
{
public:
    OwnSimulator(const std::string& folder, const std::string& certs) : m_folder(folder)
    {
        // The env file is the sign that the simulator is ready. A second start in the same folder
        // would otherwise find the file of the first and talk to ports that are closed.
        std::remove((folder + "/env").c_str());
        m_pid = ::fork();
        // The child only replaces itself with the simulator. If that fails it leaves by _exit, so
        // that it does not run the test program's own clean-up. The lifetime of 120 s ends the
        // simulator even if the test dies before stopping it.
        if (m_pid == 0) {
            ::execl(SKUE_SIMULATOR_BINARY, SKUE_SIMULATOR_BINARY, "--certs", certs.c_str(), "--env",
                    (folder + "/env").c_str(), "--state", (folder + "/state.json").c_str(), "--lifetime", "120",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits for at least 10 seconds in steps of 20 ms. The file is renamed into place once all
        // listeners accept, so it is whole as soon as it exists. If it never comes, the port stays
        // 0 and running() is false.
        for (int i = 0; i < 500 && !std::ifstream(folder + "/env"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(folder + "/env");
        std::string line;
        while (std::getline(in, line)) {
            // 12 is the length of "CONTROL_URL=", so the rest of the line is the URL.
            if (line.rfind("CONTROL_URL=", 0) == 0)
                m_control = parseUrl(line.substr(12));
        }
    }
    // Covers the tests that leave early on a failed ASSERT; after an explicit stop() it does
    // nothing more.
    ~OwnSimulator() { stop(); }

    bool running() const { return m_control.port > 0; }
    httplib::Client control() const { return httplib::Client(m_control.host, m_control.port); }
    // Gives the raw wait status, which is 0 only for a normal exit with code 0; death by a signal
    // gives another value. It returns after the process has ended, and so after its last save of
    // the state file. A second call gives -1.
    int stop()
    {
        int status = -1;
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, &status, 0);
            // Forgetting the process id keeps a later call from signalling a process that has
            // already been waited for.
            m_pid = -1;
        }
        return status;
    }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    Address m_control;
};

TEST_F(Simulator, StateFileKeepsTheShowsOverARestart)
{
    // mkdtemp writes the chosen name over the X's, so this has to be an array that can be changed,
    // not a pointer to a literal.
    char folderTemplate[] = "/tmp/skue-simstate-XXXXXX";
    const std::string folder = ::mkdtemp(folderTemplate);
    const std::string ca = env()["CA_FILE"];
    // The simulator wants the folder, not the file: the CA file lies in the same folder as the
    // server certificates.
    const std::string certs = ca.substr(0, ca.rfind('/'));
    {
        // The inner block ends the first simulator before the second starts on the same env and
        // state files.
        OwnSimulator first(folder, certs);
        ASSERT_TRUE(first.running());
        auto res =
            first.control().Post("/entryshow", R"({"code":"GEMT","animals":4,"exhibitors":2})", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // Stopped explicitly rather than by the destructor, because only here can the exit status
        // be checked.
        EXPECT_EQ(first.stop(), 0); // a clean stop on SIGTERM
    }
    OwnSimulator second(folder, certs);
    ASSERT_TRUE(second.running());
    auto res = second.control().Get("/state");
    ASSERT_TRUE(res);
    std::vector<std::string> codes;
    const Json state = Json::parse(res->body);
    for (const Json& e : state["entryShows"])
        codes.push_back(e["code"]);
    // FYN2026 is the show every new simulator makes for itself. It must appear once, before GEMT:
    // a restore that added to the defaults instead of replacing them would list it twice.
    EXPECT_EQ(codes, (std::vector<std::string>{"FYN2026", "GEMT"}));
    // Has to come before the folder is removed, since the simulator writes its state there once
    // more on the way out.
    second.stop();
    std::filesystem::remove_all(folder);
}

} // namespace
