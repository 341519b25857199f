#pragma once

#include "Json.h"

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Simulator {

class Store;

// A scripted answer for the requests to one path.
struct Fault
{
    std::string path;
    std::string method; // empty: every method
    std::optional<int> status;
    std::optional<std::string> message;
    std::optional<std::string> body;
    std::string contentType = "application/json";
    int delayMs = 0;
    std::optional<std::string> redirect;
    std::optional<Json> statusValue;
    std::optional<Json> id;
    int times = -1; // requests left; -1 until the next reset
    // The answer, whatever it is, goes out in slices of trickleBytes with trickleMs between them: a transfer
    // that is slow but never stalls.
    int trickleMs = 0;
    int trickleBytes = 1024;
};

struct RecordedRequest
{
    std::string service;  // "entry" or "herdbook"
    std::string listener; // "main", "wrongname", "untrusted" or "plain"
    std::string scheme;
    int port = 0;
    std::string host;
    std::string method;
    std::string path; // as sent, percent-encoding kept, without the query
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double handlerMs = 0; // how long the service took to answer, the body already read
};

// Scripted faults and the log of requests, shared by every listener, and the control endpoint that drives them.
class Control
{
public:
    explicit Control(Store& store) : m_store(store) {}

    // Logged on arrival, so that a request still waiting on a scripted delay is already in the log.
    std::pair<unsigned, size_t> record(RecordedRequest request);
    void setHandlerMs(std::pair<unsigned, size_t> recorded, double ms);
    // The fault for a request, counted as used; nothing when no fault is scripted for it.
    std::optional<Fault> take(const std::string& rawPath, const std::string& decodedPath, const std::string& method);
    // Waits, but gives up at a reset or when the simulator stops, so that a scripted delay never holds a shutdown.
    void sleep(int ms);
    void stop();

    // The control routes: /reset, /fault, /requests, /counts, /announce, /entryshow, /outbox, /state, /standard.
    // listeners gives, per listener, its port and how many TLS handshakes failed there.
    void install(httplib::Server& server, std::function<void()> changed, std::function<Json()> listeners);

private:
    Json requestsJson(bool withBodies) const;

    Store& m_store;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    unsigned m_generation = 0;
    bool m_stopping = false;
    std::vector<Fault> m_faults;
    std::vector<RecordedRequest> m_requests;
};

} // namespace Simulator
