#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

using SSL_CTX = struct ssl_ctx_st;

namespace Simulator {

// The head of a request as it came over the wire: the request line and the header lines in their order, with
// their names as written. cpp-httplib keeps headers in a sorted map, which would hide the order the client sent.
struct RawHead
{
    std::string requestLine;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The head of the request this thread is handling; set just before the handler runs.
const RawHead& currentHead();
// Whether the request this thread is handling came over TLS.
bool currentIsTls();

// A TLS context for a server: TLS 1.2 at least, the certificate chain and key from PEM files. Throws when they
// cannot be read.
SSL_CTX* makeServerContext(const std::string& certFile, const std::string& keyFile);

// An HTTP server on one port, over TLS when given a context (it takes ownership) or plain otherwise. It does its
// own TLS and reads the socket itself so that every request's head is seen as sent.
class Listener : public httplib::Server
{
public:
    explicit Listener(SSL_CTX* context);
    ~Listener() override;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool is_valid() const override { return true; }
    bool isTls() const { return m_context != nullptr; }
    // Connections whose TLS handshake failed: a client that refused the certificate ends here.
    int handshakeFailures() const { return m_handshakeFailures.load(); }

private:
    bool process_and_close_socket(socket_t sock) override;

    SSL_CTX* m_context;
    std::atomic<int> m_handshakeFailures{0};
};

} // namespace Simulator
