/*
 * Keeps the log of requests and the list of scripted faults behind one mutex, and serves the HTTP
 * routes by which a test reads and drives them. A request is logged with record, which hands out a
 * ticket for setHandlerMs to add the time later; take finds the fault to apply and sleep waits out
 * a delay. A reset raises the generation, which makes old tickets void and ends waits in progress.
 * Routes about the herd book's data go to the Store, called without the mutex held, and those that
 * alter shows or lists then call changed.
 */
#include "Control.h"

#include "Store.h"

#include <chrono>
#include <map>

namespace Simulator {
namespace {

const char* const JsonType = "application/json; charset=utf-8";

void answer(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(body.dump(), JsonType);
}

// For a request the control endpoint cannot use: status 400 with the reason as "message". The
// handlers return its result directly, which ends them at once.
void refuse(httplib::Response& res, const std::string& message) { answer(res, 400, {{"message", message}}); }

} // namespace

// The ticket is the generation and the index in the log: {0, 0} for the very first request. The
// index stays right because the log only grows until a reset empties it.
std::pair<unsigned, size_t> Control::record(RecordedRequest request)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(request));
    return {m_generation, m_requests.size() - 1};
}

// A ticket from before a reset is ignored. Say {0, 5} was handed out and a reset made the
// generation 1: the time is dropped instead of landing on the new log's sixth request.
void Control::setHandlerMs(std::pair<unsigned, size_t> recorded, double ms)
{
    std::lock_guard lock(m_mutex);
    if (recorded.first == m_generation && recorded.second < m_requests.size())
        m_requests[recorded.second].handlerMs = ms;
}

// Either spelling of the path may match, so a fault can be scripted as "/a%2Fb" or as "/a/b". The
// caller gets a copy and can use it after the lock is gone.
std::optional<Fault> Control::take(const std::string& rawPath, const std::string& decodedPath,
                                   const std::string& method)
{
    std::lock_guard lock(m_mutex);
    // The latest fault scripted for a path wins, so a test can put a narrower one over a general one.
    for (auto it = m_faults.rbegin(); it != m_faults.rend(); ++it) {
        // A used-up fault stays in the list with times 0 and is passed over, so an older one shows
        // through again: with a lasting fault and a later one with times 1 on the same path, the
        // first request gets the later, the second the lasting one.
        if ((it->path != rawPath && it->path != decodedPath) || (!it->method.empty() && it->method != method) ||
            it->times == 0)
            continue;
        // Only positive counts go down; a negative one, the default -1, lasts until the reset.
        if (it->times > 0)
            --it->times;
        return *it;
    }
    return std::nullopt;
}

// The mutex is released while waiting, so other requests and the control routes go on. The
// generation is noted under the lock first; a reset after that is seen as a difference, and a
// wake-up without cause just goes on waiting.
void Control::sleep(int ms)
{
    std::unique_lock lock(m_mutex);
    const unsigned generation = m_generation;
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stopping || m_generation != generation; });
}

// The flag is not cleared again, so sleeps begun after this return at once. Setting it under the
// mutex keeps a sleeper from missing it between its check and its wait.
void Control::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
}

// Takes the mutex itself, so it must not be called with it held.
Json Control::requestsJson(bool withBodies) const
{
    std::lock_guard lock(m_mutex);
    Json list = Json::array();
    for (const RecordedRequest& r : m_requests) {
        // Name and value pairs in a list, not an object, so that repeated headers and their order
        // are kept.
        Json headers = Json::array();
        for (const auto& [name, value] : r.headers)
            headers.push_back(Json::array({name, value}));
        Json item = {{"service", r.service},
                     {"host", r.host},
                     {"method", r.method},
                     {"path", r.path},
                     {"query", r.query},
                     {"headers", headers},
                     {"body", withBodies ? r.body : std::string()},
                     {"listener", r.listener},
                     {"scheme", r.scheme},
                     {"port", r.port},
                     {"bodyLength", r.body.size()},
                     {"handlerMs", r.handlerMs}};
        list.push_back(std::move(item));
    }
    return list;
}

// The handlers hold this object's address and their own copies of the two functions, so the
// Control must outlive the server.
void Control::install(httplib::Server& server, std::function<void()> changed, std::function<Json()> listeners)
{
    server.Post("/reset", [this](const httplib::Request&, httplib::Response& res) {
        {
            // Emptying the log and raising the generation belong under one lock: in between, an
            // old ticket could match a new entry. The block ends before the store is reset, so
            // that work does not hold up the log.
            std::lock_guard lock(m_mutex);
            m_faults.clear();
            m_requests.clear();
            ++m_generation;
            m_wake.notify_all();
        }
        m_store.reset();
        answer(res, 200, {{"status", "ok"}});
    });

    server.Post("/fault", [this](const httplib::Request& req, httplib::Response& res) {
        const Json body = parseBody(req.body);
        if (!body.is_object() || !body.contains("path") || !body["path"].is_string())
            return refuse(res, "fault: \"path\" mangler");
        Fault f;
        // A field of the wrong type throws and becomes a 400. The fault joins the list only after
        // all fields are read, so a refused one leaves nothing behind.
        try {
            f.path = body["path"].get<std::string>();
            f.method = body.value("method", "");
            // Optional fields are set only when present, which keeps "not scripted" apart from a
            // scripted 0 or empty text.
            if (body.contains("status"))
                f.status = body["status"].get<int>();
            if (body.contains("message"))
                f.message = body["message"].get<std::string>();
            if (body.contains("body"))
                f.body = body["body"].get<std::string>();
            f.contentType = body.value("contentType", f.contentType);
            f.delayMs = body.value("delayMs", 0);
            if (body.contains("redirect"))
                f.redirect = body["redirect"].get<std::string>();
            if (body.contains("statusValue"))
                f.statusValue = body["statusValue"];
            if (body.contains("id"))
                f.id = body["id"];
            f.times = body.value("times", -1);
            f.trickleMs = body.value("trickleMs", 0);
            // A slice has at least one byte, or the transfer would not move on: 0 and -5 both
            // become 1.
            f.trickleBytes = std::max(1, body.value("trickleBytes", 1024));
        } catch (const std::exception& e) {
            return refuse(res, std::string("fault: ") + e.what());
        }
        std::lock_guard lock(m_mutex);
        m_faults.push_back(std::move(f));
        answer(res, 200, {{"status", "ok"}});
    });

    server.Get("/requests", [this](const httplib::Request& req, httplib::Response& res) {
        // Bodies are left out only for "bodies=0"; without the parameter they are included.
        answer(res, 200, requestsJson(req.get_param_value("bodies") != "0"));
    });

    // How many requests reached each path: for the benchmarks' "one request per upload".
    server.Get("/counts", [this, listeners](const httplib::Request&, httplib::Response& res) {
        // Held through the call of listeners() as well, so that function must not come back to a
        // Control method that locks.
        std::lock_guard lock(m_mutex);
        std::map<std::string, int> byPath;
        for (const RecordedRequest& r : m_requests)
            ++byPath[r.method + " " + r.path];
        Json paths = Json::object();
        for (const auto& [path, n] : byPath)
            paths[path] = n;
        answer(res, 200, {{"total", m_requests.size()}, {"paths", paths}, {"listeners", listeners()}});
    });

    server.Post("/announce", [this, changed](const httplib::Request& req, httplib::Response& res) {
        const Json body = parseBody(req.body);
        if (!body.is_object() || !body.contains("show"))
            return refuse(res, "announce: \"show\" mangler");
        const Json& show = body["show"];
        int id = 0;
        // The show may be given as 17 or "17". Anything else, such as "17a", "-3" or an empty
        // text, leaves the id at 0.
        if (show.is_number_integer())
            id = show.get<int>();
        else if (show.is_string() && !show.get<std::string>().empty() &&
                 show.get<std::string>().find_first_not_of("0123456789") == std::string::npos)
            id = std::stoi(show.get<std::string>());
        // -1 stands for a count that is missing or not a whole number.
        const int count = body.contains("count") && body["count"].is_number_integer() ? body["count"].get<int>() : -1;
        const int n = m_store.announce(id, count);
        // A negative result means the store does not know the show; the route then answers 404 and
        // changed is not called.
        if (n < 0)
            return answer(res, 404, {{"message", "Skue " + show.dump() + " findes ikke i stambogen"}});
        changed();
        answer(res, 200, {{"status", "ok"}, {"announced", n}});
    });

    server.Post("/entryshow", [this, changed](const httplib::Request& req, httplib::Response& res) {
        const Json body = parseBody(req.body);
        if (!body.is_object())
            return refuse(res, "entryshow: et JSON-objekt ventes");
        const std::string code = body.value("code", "");
        // Any code a test may need, "/" and blanks too (the client sends it as one encoded segment); only the
        // names a path cannot hold as a segment are refused.
        if (code == "." || code == "..")
            return refuse(res, "entryshow: ugyldig kode");
        // Without numbers in the request the show gets 10 exhibitors and 30 animals.
        const Json made = m_store.createEntryShow(code, body.value("name", ""), body.value("exhibitors", 10),
                                                  body.value("animals", 30));
        changed();
        answer(res, 200, made);
    });

    server.Get("/outbox",
               [this](const httplib::Request&, httplib::Response& res) { answer(res, 200, m_store.outbox()); });

    server.Get("/state",
               [this](const httplib::Request&, httplib::Response& res) { answer(res, 200, m_store.snapshot()); });

    // Replaces the herd book's answer rows for any of group, race, racepoint, variant, variantlist and user.
    server.Post("/standard", [this, changed](const httplib::Request& req, httplib::Response& res) {
        const Json body = parseBody(req.body);
        if (!body.is_object())
            return refuse(res, "standard: et JSON-objekt ventes");
        // Each member's name picks a list and its value holds the new rows; changed is called
        // once, after the last of them.
        for (const auto& item : body.items()) {
            if (!m_store.replaceStandard(item.key(), item.value()))
                return refuse(res, "standard: ukendt liste \"" + item.key() + "\" eller ikke en liste");
        }
        changed();
        answer(res, 200, {{"status", "ok"}});
    });
}

} // namespace Simulator
