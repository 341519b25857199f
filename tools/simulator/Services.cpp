/*
 * Plays two web services: an entry system with a cookie login, and a herd book with Basic
 * authentication and JSON documents. installServices routes requests to a Service, whose handle
 * picks the side, records the request through Control and times the answer. On either side a
 * scripted Fault can take the place of the normal answer; otherwise the request is checked step by
 * step and the Store is read or changed. Uploads are validated in full before the store gets them.
 * A thread-local Trickle carries a slow answer's pace from the fault to the response.
 */
#include "Services.h"

#include "Control.h"
#include "Listener.h"
#include "Store.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <strings.h>

namespace Simulator {
namespace {

const char* const JsonType = "application/json; charset=utf-8";
const char* const HtmlType = "text/html; charset=utf-8";

void answer(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(body.dump(), JsonType);
}

// The text counts as JSON unless told otherwise, which is how the store's show list goes out.
void answerText(httplib::Response& res, int status, const std::string& text, const char* type = JsonType)
{
    res.status = status;
    res.set_content(text, type);
}

// A shared answer goes out in slices straight from the store's text, without a copy into the response.
// A scripted slow answer for the request this thread handles (see Fault::trickleMs).
struct Trickle
{
    int ms = 0;
    size_t bytes = 0;
    // Not owned. It must outlive the sending of the response, which happens after the handler has
    // returned.
    Control* control = nullptr;
};
// Set by Service::faulted and read by answerShared and Service::handle, all on one thread. handle
// resets it for each request, because threads are reused.
thread_local Trickle t_trickle;

void answerShared(httplib::Response& res, std::shared_ptr<const std::string> text, int status = 200,
                  const std::string& type = JsonType)
{
    res.status = status;
    const size_t length = text->size();
    // The slices are fetched after the handler has returned, so the provider holds its own copy of
    // the pace and a share of the text. The text thus stays alive even if the store lets go of it
    // meanwhile.
    const Trickle trickle = t_trickle;
    res.set_content_provider(length, type, [text, trickle](size_t offset, size_t size, httplib::DataSink& sink) {
        // The first slice goes at once and each later one after a pause: with 100 ms and 10 bytes,
        // a text of 25 bytes leaves as 10, 10 and 5 bytes with two pauses.
        if (trickle.ms > 0) {
            if (offset > 0)
                trickle.control->sleep(trickle.ms);
            size = std::min(size, trickle.bytes);
        }
        return sink.write(text->data() + offset, std::min(size, text->size() - offset));
    });
}

void refuse(httplib::Response& res, const std::string& message) { answer(res, 400, {{"message", message}}); }

void notFound(httplib::Response& res, const std::string& message) { answer(res, 404, {{"message", message}}); }

// Names are compared without regard to case and the first match wins. A missing header and an
// empty one both give "".
std::string headerValue(const RawHead& head, const char* name)
{
    for (const auto& [n, v] : head.headers) {
        if (strcasecmp(n.c_str(), name) == 0)
            return v;
    }
    return std::string();
}

// Empty parts are kept, and an empty text gives one empty part, so the result always has an
// element. "/a/b/" split at "/" gives "", "a", "b" and "".
std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(by); at != std::string::npos; at = text.find(by, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A show id as the herd book's routes take it: decimal digits only.
std::optional<int> showId(const std::string& text)
{
    // At most nine digits, 999999999, fit an int, so stoi cannot overflow. Leading zeros are
    // allowed: "007" is show 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

// Answers a request from its scripted fault. False when the fault only delays the request and the service should
// answer as usual. A replaced answer changes nothing in the state, as a failing server would not.
bool applyFault(const Fault& f, Control& control, httplib::Response& res)
{
    // The delay comes first and so holds back whichever answer follows, the service's own
    // included.
    if (f.delayMs > 0)
        control.sleep(f.delayMs);
    // From here on the first field that is set decides the answer, and status merely changes its
    // code. A fault with both body and message sends the body.
    if (f.redirect) {
        res.status = f.status.value_or(302);
        res.set_header("Location", *f.redirect);
        res.set_content("", "text/html");
        return true;
    }
    if (f.body) {
        answerText(res, f.status.value_or(200), *f.body, f.contentType.c_str());
        return true;
    }
    if (f.statusValue) {
        answer(res, f.status.value_or(200), {{"status", *f.statusValue}});
        return true;
    }
    if (f.id) {
        answer(res, f.status.value_or(200), {{"id", *f.id}});
        return true;
    }
    if (f.message) {
        answer(res, f.status.value_or(400), {{"message", *f.message}});
        return true;
    }
    // A status by itself gives a plain text error. For 401 the challenge header goes along, as in
    // the herd book's own refusal.
    if (f.status) {
        if (*f.status == 401)
            res.set_header("WWW-Authenticate", "Basic realm=\"Stambog\"");
        answerText(res, *f.status, "Fejl " + std::to_string(*f.status), "text/plain; charset=utf-8");
        return true;
    }
    return false;
}

// This fixes how scores are written when "Delpoint" is checked: 18 gives "18.0" and 17.5 gives
// "17.5".
std::string oneDecimal(const Json& v)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.1f", v.get<double>());
    return buf;
}

// This list and the ones like it below are function-local statics because checkObject keys its
// index by a list's address and keeps views of the names. A member without KNull can be read with
// get right after a successful check, with no test for null.
const std::vector<Member>& showMembers()
{
    static const std::vector<Member> members = {
        {"Skue", KText | KNull},           {"NavnPaaSkue", KText | KNull}, {"Adresse", KText | KNull},
        {"Postnr", KText | KNull},         {"Bynavn", KText | KNull},      {"FraDato", KDate | KNull},
        {"TilDato", KDate | KNull},        {"AflevDato", KDate | KNull},   {"AflevFraKl", KTime | KNull},
        {"AflevTilKl", KTime | KNull},     {"Forening", KText | KNull},    {"Ansvarlig", KText | KNull},
        {"AnsvarligEmail", KText | KNull}, {"Synlig", KDate | KNull},      {"ReferenceNoegle", KText}};
    return members;
}

const std::vector<Member>& entryMembers()
{
    // Katalognr, RaceUQ and VarlistUQ do not admit null, which uploadEntries counts on when it
    // reads them straight after the check.
    static const std::vector<Member> members = {
        {"Avlernr", KInteger | KNull}, {"Ungdomsmedlem", KFlag},   {"RaceUQ", KText},         {"Race", KText | KNull},
        {"VarlistUQ", KText},          {"Variant", KText | KNull}, {"Klasse", KText | KNull}, {"Katalognr", KInteger}};
    return members;
}

// The categories in the order of "Delpoint".
const char* const DelpointOrder[] = {"Vaegt",
                                     "Racepraeg",
                                     "Kropsform",
                                     "Pelstaet",
                                     "Pelskval",
                                     "Uldlngd",
                                     "Filttendens",
                                     "Farve",
                                     "Grundfarve",
                                     "Farvetegning",
                                     "Farvesloer",
                                     "Schattegning",
                                     "Schatdaek",
                                     "Mellembund",
                                     "Tegnfarve",
                                     "Hovedtegnfarve",
                                     "Hovedbrysttf",
                                     "Hovedbrystfarve",
                                     "Kroptegnfarve",
                                     "Tegning",
                                     "Oerelngd",
                                     "Oerebredde",
                                     "Manke",
                                     "Kondition",
                                     "A",
                                     "B",
                                     "C",
                                     "D",
                                     "E"};

// DelpointOrder supplies the middle of the list, so a category added there is at once required in
// documents and part of the expected "Delpoint". The list has 5 + 29 + 8 = 42 members.
const std::vector<Member>& pointMembers()
{
    static const std::vector<Member> members = [] {
        std::vector<Member> m = {{"Avlernr", KInteger | KNull},
                                 {"Regnr", KText},
                                 {"Katalognr", KInteger},
                                 {"Dato", KDate | KNull},
                                 {"Dommer", KText | KNull}};
        for (const char* c : DelpointOrder)
            m.push_back({c, KNumber | KNull});
        for (const Member& more : std::initializer_list<Member>{{"Samlet", KNumber | KNull},
                                                                {"Delpoint", KText},
                                                                {"PrmAndre", KText | KNull},
                                                                {"PrmType", KText | KNull},
                                                                {"PrmKlasse", KText | KNull},
                                                                {"PrmPoint", KNumber | KNull},
                                                                {"PrmIdx", KInteger | KNull},
                                                                {"PrmNr", KInteger | KNull}})
            m.push_back(more);
        return m;
    }();
    return members;
}

// This covers the outer shape only; sendMails checks what is inside replaceItems and recipients.
const std::vector<Member>& mailMembers()
{
    static const std::vector<Member> members = {{"subject", KText},
                                                {"body", KText},
                                                {"skueId", KInteger | KNull},
                                                {"replaceItems", KObject},
                                                {"recipients", KArray}};
    return members;
}

const std::vector<Member>& recipientMembers()
{
    static const std::vector<Member> members = {{"avlerNr", KInteger | KNull}, {"name", KText}, {"email", KText}};
    return members;
}

bool isClassLetter(const std::string& s)
{
    // The length test is needed because find would also match a run such as "AB". The letter J,
    // for one, is not in the list, and small letters are refused.
    return s.size() == 1 && std::string("ABCDEFGHIKLMQS").find(s) != std::string::npos;
}

// One Service answers for all threads of its server, so its fields hold only what is fixed at
// construction. Whatever belongs to a single request travels in parameters or thread-local
// variables.
class Service
{
public:
    Service(Role role, std::string listener, bool tls, int port, ServiceContext& context)
        : m_role(role), m_listener(std::move(listener)), m_tls(tls), m_port(port), m_context(context)
    {
    }

    void handle(const httplib::Request& req, httplib::Response& res)
    {
        const RawHead& head = currentHead();
        const std::vector<std::string> line = split(head.requestLine, ' ');
        // The path is taken from the request line as sent, still percent-encoded, where req.path
        // has been decoded. "GET /api/race?x=1 HTTP/1.1" gives the path "/api/race" and the query
        // "x=1". Without a usable request line the library's target stands in.
        const std::string target = line.size() > 1 ? line[1] : req.target;
        const size_t q = target.find('?');
        const std::string rawPath = target.substr(0, q);
        const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
        // With both services on one port, paths under "/api/" go to the herd book and the others
        // to the entry system.
        const bool herdBook = m_role == Role::HerdBook || (m_role == Role::Both && rawPath.rfind("/api/", 0) == 0);

        RecordedRequest r;
        r.service = herdBook ? "herdbook" : "entry";
        r.listener = m_listener;
        r.scheme = m_tls ? "https" : "http";
        r.port = m_port;
        r.host = headerValue(head, "Host");
        r.method = req.method;
        r.path = rawPath;
        r.query = query;
        r.headers = head.headers;
        r.body = req.body;
        // Recorded before anything can refuse the request, so refused and faulted ones are on
        // record too. r is spent after the move; the returned value is what setHandlerMs needs at
        // the end.
        const auto recorded = m_context.control.record(std::move(r));
        const auto started = std::chrono::steady_clock::now();
        t_trickle = Trickle();
        if (herdBook)
            herdBookRequest(head, req, rawPath, res);
        else
            entryRequest(head, req, rawPath, res);
        // Answers from answerShared leave the body empty and already have their pace. A body set
        // by answer or answerText is moved into a shared text here, so that it goes out just as
        // slowly.
        if (t_trickle.ms > 0 && !res.body.empty()) {
            const std::string type = res.get_header_value("Content-Type");
            // The provider brings its own type, so the old header is taken out first to leave a
            // single one.
            res.headers.erase("Content-Type");
            answerShared(res, std::make_shared<const std::string>(std::move(res.body)), res.status, type);
            res.body.clear();
        }
        // The peer's own share of a request, for the benchmarks' split; the body was read before the clock ran.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        char timing[64];
        // A scripted delay counts in this time. The pauses between slices do not, as they fall
        // while the response is being sent.
        std::snprintf(timing, sizeof(timing), "handler;dur=%.1f", ms);
        res.set_header("Server-Timing", timing);
        m_context.control.setHandlerMs(recorded, ms);
    }

private:
    // True means the answer is complete and the caller must only return. The pace is set before
    // applyFault, so it holds for a scripted answer and also for the service's own when this gives
    // false.
    bool faulted(const httplib::Request& req, const std::string& rawPath, httplib::Response& res)
    {
        const std::optional<Fault> fault = m_context.control.take(rawPath, req.path, req.method);
        if (fault && fault->trickleMs > 0)
            t_trickle = {fault->trickleMs, size_t(fault->trickleBytes), &m_context.control};
        return fault && applyFault(*fault, m_context.control, res);
    }

    // ---- entry system ----

    void entryRequest(const RawHead& head, const httplib::Request& req, const std::string& rawPath,
                      httplib::Response& res)
    {
        // The fault is taken before login and routing here, so one can be scripted for any path
        // and without a session.
        if (faulted(req, rawPath, res))
            return;
        if (rawPath == "/login/") {
            if (req.method != "POST")
                return methodNotAllowed(res, "POST");
            return login(head, req, res);
        }
        // The slashes at both ends make empty parts, so "/x1/export/deltagere/" has five. Without
        // the last slash there are four, and the path is unknown.
        const std::vector<std::string> parts = split(rawPath, '/');
        const bool list = rawPath == "/oversigtJson.php";
        // "/<code>/export/deltagere/"
        const bool export_ = parts.size() == 5 && parts[0].empty() && !parts[1].empty() && parts[2] == "export" &&
                             parts[3] == "deltagere" && parts[4].empty();
        if (!list && !export_)
            return answerText(res, 404, "<html><body><h1>404 Siden findes ikke</h1></body></html>", HtmlType);
        if (req.method != "GET")
            return methodNotAllowed(res, "GET");
        // The order of the tests settles the status: 404 for an unknown path, 405 for a wrong
        // method, 403 without a session, and only then 404 for a code the store does not have.
        if (!loggedIn(head))
            return answerText(res, 403, "<html><body><h1>403 Du er ikke logget ind</h1></body></html>", HtmlType);
        if (list)
            return answerText(res, 200, m_context.store.entryShowList());
        // Decoded after the split, so an encoded slash stays inside the code instead of making
        // another part.
        const std::string code = percentDecode(parts[1], false);
        Store::Text text = m_context.store.participants(code);
        if (!text)
            return answerText(res, 404, "<html><body><h1>404 Skuet findes ikke</h1></body></html>", HtmlType);
        answerShared(res, std::move(text));
    }

    void login(const RawHead& head, const httplib::Request& req, httplib::Response& res)
    {
        // The site answers the program only; a browser gets the web page's own login.
        if (headerValue(head, "Skueprogram") != "True")
            return answerText(res, 403, "<html><body><h1>403 Kun for skueprogrammet</h1></body></html>", HtmlType);
        // Only the start is compared, so a charset parameter may follow.
        if (headerValue(head, "Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
            return answerText(res, 415, "<html><body><h1>415 Formularen skal være url-kodet</h1></body></html>",
                              HtmlType);
        std::string user;
        std::string password;
        bool haveUser = false;
        bool havePassword = false;
        // The pairs are split before they are decoded, so an encoded "&" or "=" in a password
        // survives. If a field comes twice, the last one counts.
        for (const std::string& pair : split(req.body, '&')) {
            const size_t eq = pair.find('=');
            const std::string name = percentDecode(pair.substr(0, eq), true);
            const std::string value =
                eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
            if (name == "username") {
                user = value;
                haveUser = true;
            } else if (name == "password") {
                password = value;
                havePassword = true;
            }
        }
        // The two flags tell a field that was left out from one that was sent empty.
        if (haveUser && havePassword && user == m_context.credentials.user &&
            password == m_context.credentials.password) {
            res.set_header("Set-Cookie", "Login=" + m_context.store.newLoginToken() + "; path=/; secure; HttpOnly");
            return answerText(res, 200, "<html><body><p>Du er logget ind.</p></body></html>", HtmlType);
        }
        // A refused login is also a 200. What differs is the text of the page and the cookie,
        // which is expired here instead of set.
        res.set_header("Set-Cookie", "Login=deleted; expires=Thu, 01-Jan-1970 00:00:01 GMT; Max-Age=0; path=/");
        answerText(res, 200, "<html><body><p>Forkert brugernavn eller adgangskode.</p></body></html>", HtmlType);
    }

    bool loggedIn(const RawHead& head) const
    {
        // A request may carry several Cookie headers with several cookies in each; one valid token
        // is enough.
        for (const auto& [name, value] : head.headers) {
            if (strcasecmp(name.c_str(), "Cookie") != 0)
                continue;
            for (std::string cookie : split(value, ';')) {
                const size_t from = cookie.find_first_not_of(' ');
                cookie = from == std::string::npos ? std::string() : cookie.substr(from);
                // "Login=" is six characters long, and its case has to match.
                if (cookie.rfind("Login=", 0) == 0 && m_context.store.validLoginToken(cookie.substr(6)))
                    return true;
            }
        }
        return false;
    }

    // ---- herd book ----

    bool authorized(const RawHead& head) const
    {
        int count = 0;
        std::string value;
        for (const auto& [name, v] : head.headers) {
            if (strcasecmp(name.c_str(), "Authorization") == 0) {
                ++count;
                value = v;
            }
        }
        // There must be exactly one Authorization header; with two, neither is tried.
        if (count != 1 || value.size() < 6 || strncasecmp(value.c_str(), "Basic ", 6) != 0)
            return false;
        // Comparing the joined text avoids splitting at a colon, which a password may itself
        // contain. Input that is not base64 decodes to "", which cannot match, since the expected
        // text has at least the colon.
        return base64Decode(value.substr(6)) == m_context.credentials.user + ":" + m_context.credentials.password;
    }

    void herdBookRequest(const RawHead& head, const httplib::Request& req, const std::string& rawPath,
                         httplib::Response& res)
    {
        // Credentials are checked before the scripted faults, the reverse of the entry system's
        // order. A request with wrong credentials gets this 401 and never reaches take.
        if (!authorized(head)) {
            res.set_header("WWW-Authenticate", "Basic realm=\"Stambog\"");
            return answer(res, 401, {{"message", "Adgang nægtet: forkert brugernavn eller adgangskode"}});
        }
        if (faulted(req, rawPath, res))
            return;
        // This applies when the herd book has the port to itself; with Role::Both, handle sends
        // such paths to the entry system.
        if (rawPath.rfind("/api/", 0) != 0)
            return notFound(res, "Ukendt adresse " + rawPath);
        // "/api/Exhibition/12/Point" gives "Exhibition", "12" and "Point". The parts are compared
        // as sent, without decoding, and their case must match.
        const std::vector<std::string> parts = split(rawPath.substr(5), '/'); // after "/api/"
        static const std::set<std::string> lists = {"user", "group", "race", "racepoint", "variant", "variantlist"};
        if (parts.size() == 1 && lists.count(parts[0])) {
            if (req.method != "GET")
                return methodNotAllowed(res, "GET");
            return answerShared(res, m_context.store.standardAnswer(parts[0]));
        }
        if (parts.size() == 1 && parts[0] == "Exhibition") {
            if (req.method != "POST")
                return methodNotAllowed(res, "POST");
            return createShow(req, res);
        }
        if (parts.size() == 1 && parts[0] == "Email") {
            if (req.method != "POST")
                return methodNotAllowed(res, "POST");
            return sendMails(req, res);
        }
        if (parts.size() >= 2 && parts.size() <= 3 && parts[0] == "Exhibition") {
            const std::optional<int> id = showId(parts[1]);
            const bool entryForm = parts.size() == 3 && parts[2] == "EntryForm";
            const bool point = parts.size() == 3 && parts[2] == "Point";
            // Any other third part falls through to the unknown address at the end.
            if (parts.size() == 2 || entryForm || point) {
                // An unknown show is a 404 whatever the method. The methods called below get an id
                // that has passed this test and do not repeat it.
                if (!id || !m_context.store.hasShow(*id))
                    return notFound(res, "Skue " + parts[1] + " findes ikke i stambogen");
                if (parts.size() == 2) {
                    if (req.method != "PUT")
                        return methodNotAllowed(res, "PUT");
                    return updateShow(*id, req, res);
                }
                if (point) {
                    if (req.method != "POST")
                        return methodNotAllowed(res, "POST");
                    return uploadPoints(*id, req, res);
                }
                if (req.method == "GET")
                    return answerShared(res, m_context.store.entryForms(*id));
                if (req.method == "POST")
                    return uploadEntries(*id, req, res);
                return methodNotAllowed(res, "GET, POST");
            }
        }
        notFound(res, "Ukendt adresse " + rawPath);
    }

    static void methodNotAllowed(httplib::Response& res, const char* allow)
    {
        // HTTP requires a 405 to name the permitted methods in an Allow header.
        res.set_header("Allow", allow);
        answer(res, 405, {{"message", std::string("Metoden er ikke tilladt her; brug ") + allow}});
    }

    // A JSON document in the body, or a 400 (415 for another content type) already answered.
    std::optional<Json> document(const httplib::Request& req, httplib::Response& res)
    {
        const std::string type = req.get_header_value("Content-Type");
        // Compared by its start, so "application/json; charset=utf-8" passes.
        if (type.rfind("application/json", 0) != 0) {
            answer(res, 415, {{"message", "Content-Type skal være application/json, ikke \"" + type + "\""}});
            return std::nullopt;
        }
        Json doc = parseBody(req.body);
        if (doc.is_discarded()) {
            refuse(res, "Dokumentet er ikke gyldig JSON");
            return std::nullopt;
        }
        return doc;
    }

    std::string checkShow(const Json& doc)
    {
        std::string error = checkObject(doc, showMembers(), "Skue");
        // The member may only be read once checkObject has found it present and a string, hence
        // the look at error first. KText lets "" through, so emptiness needs its own test.
        if (error.empty() && doc["ReferenceNoegle"].get<std::string>().empty())
            error = "Skue: \"ReferenceNoegle\" må ikke være tom";
        return error;
    }

    void createShow(const httplib::Request& req, httplib::Response& res)
    {
        std::optional<Json> doc = document(req, res);
        if (!doc)
            return;
        if (const std::string error = checkShow(*doc); !error.empty())
            return refuse(res, error);
        // The document is moved from and must not be read after this. changed is called once the
        // store has the show.
        const int id = m_context.store.createShow(std::move(*doc));
        m_context.changed();
        answer(res, 200, {{"id", id}});
    }

    void updateShow(int id, const httplib::Request& req, httplib::Response& res)
    {
        // A change takes a complete document: checkShow demands every member, just as for a new
        // show.
        std::optional<Json> doc = document(req, res);
        if (!doc)
            return;
        if (const std::string error = checkShow(*doc); !error.empty())
            return refuse(res, error);
        m_context.store.updateShow(id, std::move(*doc));
        m_context.changed();
        answer(res, 200, {{"id", id}});
    }

    void uploadEntries(int id, const httplib::Request& req, httplib::Response& res)
    {
        std::optional<Json> doc = document(req, res);
        if (!doc)
            return;
        if (!doc->is_array())
            return refuse(res, "Tilmeldingerne skal være en JSON-liste");
        std::set<long long> numbers;
        // The whole list is checked before the store gets it, so one bad animal refuses the upload
        // and leaves the stored entries as they were. An empty list passes.
        for (size_t i = 0; i < doc->size(); ++i) {
            const Json& e = (*doc)[i];
            const std::string where = "Dyr " + std::to_string(i + 1);
            if (const std::string error = checkObject(e, entryMembers(), where); !error.empty())
                return refuse(res, error);
            const long long number = e["Katalognr"].get<long long>();
            if (number <= 0)
                return refuse(res, where + ": \"Katalognr\" skal være over 0");
            // insert reports whether the number was new, so the complaint names the second animal
            // of a pair.
            if (!numbers.insert(number).second)
                return refuse(res, where + ": katalognr " + std::to_string(number) + " findes to gange");
            if (!m_context.store.knownBreed(e["RaceUQ"].get<std::string>()))
                return refuse(res, where + ": ukendt RaceUQ \"" + e["RaceUQ"].get<std::string>() + "\"");
            if (!m_context.store.knownVariant(e["VarlistUQ"].get<std::string>()))
                return refuse(res, where + ": ukendt VarlistUQ \"" + e["VarlistUQ"].get<std::string>() + "\"");
            // Null passes as a class, but an empty string does not.
            if (e["Klasse"].is_string() && !isClassLetter(e["Klasse"].get<std::string>()))
                return refuse(res, where + ": ukendt klasse \"" + e["Klasse"].get<std::string>() + "\"");
        }
        m_context.store.storeEntries(id, std::move(*doc));
        m_context.changed();
        answer(res, 200, {{"status", "ok"}});
    }

    void uploadPoints(int id, const httplib::Request& req, httplib::Response& res)
    {
        std::optional<Json> doc = document(req, res);
        if (!doc)
            return;
        if (!doc->is_array())
            return refuse(res, "Pointene skal være en JSON-liste");
        std::set<long long> numbers;
        // As with the entries, the first fault refuses the whole list. Messages count from 1, so
        // element 0 is "Point 1".
        for (size_t i = 0; i < doc->size(); ++i) {
            const Json& p = (*doc)[i];
            const std::string where = "Point " + std::to_string(i + 1);
            if (const std::string error = checkObject(p, pointMembers(), where); !error.empty())
                return refuse(res, error);
            const long long number = p["Katalognr"].get<long long>();
            if (number <= 0 || !numbers.insert(number).second)
                return refuse(res,
                              where + ": katalognr " + std::to_string(number) + " er ugyldigt eller findes to gange");
            // The herd book reads the scores from "Delpoint" too: it must say what the categories say.
            std::string expected;
            // Null categories leave no gap: Vaegt 18, Racepraeg null and Kropsform 17.5 give "18.0
            // - 17.5" when the rest are null. With no scores at all the expected text is "".
            for (const char* c : DelpointOrder) {
                if (p[c].is_null())
                    continue;
                if (!expected.empty())
                    expected += " - ";
                expected += oneDecimal(p[c]);
            }
            // Compared as text, so "18 - 17.5" is refused although the numbers agree.
            if (p["Delpoint"].get<std::string>() != expected)
                return refuse(res, where + " (katalognr " + std::to_string(number) + "): \"Delpoint\" er \"" +
                                       p["Delpoint"].get<std::string>() + "\", men pointene giver \"" + expected +
                                       "\"");
        }
        m_context.store.storePoints(id, std::move(*doc));
        m_context.changed();
        answer(res, 200, {{"status", "ok"}});
    }

    // Strings come out without the quotes that dump would add. A number such as 1234 becomes
    // "1234", and null becomes an empty text.
    static std::string text(const Json& v)
    {
        if (v.is_string())
            return v.get<std::string>();
        if (v.is_null())
            return std::string();
        return v.dump();
    }

    void sendMails(const httplib::Request& req, httplib::Response& res)
    {
        std::optional<Json> doc = document(req, res);
        if (!doc)
            return;
        if (const std::string error = checkObject(*doc, mailMembers(), "Email"); !error.empty())
            return refuse(res, error);
        // Each entry maps a recipient's field to the placeholder that stands for it: {"name":
        // "Navn"} puts the recipient's name where the texts say "[Navn]".
        const Json& items = (*doc)["replaceItems"];
        for (const auto& item : items.items()) {
            // The key later picks a field out of each recipient, so only names that
            // recipientMembers guarantees may pass.
            if (item.key() != "avlerNr" && item.key() != "name" && item.key() != "email")
                return refuse(res, "Email: ukendt felt \"" + item.key() + "\" i \"replaceItems\"");
            if (!item.value().is_string() || item.value().get<std::string>().empty())
                return refuse(res, "Email: \"replaceItems\"." + item.key() + " skal være et pladsholdernavn");
        }
        const Json& recipients = (*doc)["recipients"];
        // The recipients are all checked before any mail is built, so a fault in the last one
        // still stops the whole mailing.
        for (size_t i = 0; i < recipients.size(); ++i) {
            if (const std::string error =
                    checkObject(recipients[i], recipientMembers(), "Modtager " + std::to_string(i + 1));
                !error.empty())
                return refuse(res, error);
        }
        const Json& skueId = (*doc)["skueId"];
        // A mailing may go without a show, but a show that is named must be known.
        if (!skueId.is_null() && !m_context.store.hasShow(skueId.get<int>()))
            return notFound(res, "Skue " + skueId.dump() + " findes ikke i stambogen");

        Json mails = Json::array();
        int skipped = 0;
        size_t sent = 0;
        for (const Json& r : recipients) {
            // A recipient without an address gets no mail; the outbox keeps it, marked, so a test sees every one.
            const bool deliverable = !r["email"].get<std::string>().empty();
            if (deliverable)
                ++sent;
            else
                ++skipped;
            // Each recipient starts from fresh copies of both texts, because the replacements
            // write into them.
            std::string subject = (*doc)["subject"].get<std::string>();
            std::string body = (*doc)["body"].get<std::string>();
            for (const auto& item : items.items()) {
                // Placeholders are replaced in the order of replaceItems, so a later one also
                // works on text that an earlier one put in.
                const std::string placeholder = "[" + item.value().get<std::string>() + "]";
                replaceAll(subject, placeholder, text(r[item.key()]));
                replaceAll(body, placeholder, text(r[item.key()]));
            }
            // linkBase is joined as it stands, so it has to bring its own final slash. Show 12 and
            // avlerNr 345 give linkBase followed by "anmeldelse/12/345".
            const std::string link = m_context.linkBase + "anmeldelse/" + text(skueId) + "/" + text(r["avlerNr"]);
            for (std::string* t : {&subject, &body}) {
                replaceAll(*t, "[LinkTilDigitalAnmeldelse]", link);
                replaceAll(*t, "[LinkTilPdfTilUdskrift]", link + ".pdf");
            }
            // Recipients without an address are included: of three with one such, the store gets
            // three mails and the answer says sent 2 and skipped 1.
            mails.push_back({{"skueId", skueId},
                             {"to", r["email"]},
                             {"name", r["name"]},
                             {"avlerNr", r["avlerNr"]},
                             {"subject", subject},
                             {"body", body},
                             {"sent", deliverable}});
        }
        m_context.store.sendMails(mails);
        // The invitation is what makes the exhibitors complete their entries.
        if (!skueId.is_null() && !m_context.store.hasAnnounced(skueId.get<int>()))
            m_context.store.announce(skueId.get<int>(), -1);
        // Called last, when the mails and a first announcement of the show are both in the store.
        m_context.changed();
        answer(res, 200, {{"status", "ok"}, {"sent", sent}, {"skipped", skipped}});
    }

    Role m_role;
    std::string m_listener;
    bool m_tls;
    int m_port;
    // A reference to the caller's object, which must outlive the server and its handlers.
    ServiceContext& m_context;
};

} // namespace

// The services read the request's head through currentHead, which only Listener fills. With
// another httplib::Server the headers would be empty, and each herd book request would end in a
// 401.
void installServices(httplib::Server& server, Role role, const std::string& listenerName, bool tls, int port,
                     ServiceContext& context)
{
    // The six handlers share the Service, so it lives as long as the server keeps one of them.
    auto service = std::make_shared<Service>(role, listenerName, tls, port, context);
    auto handler = [service](const httplib::Request& req, httplib::Response& res) { service->handle(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    server.Options(".*", handler);
}

} // namespace Simulator
