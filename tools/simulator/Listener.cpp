/*
 * Serves HTTP connections, plain or over TLS, and keeps each request's head as it arrived.
 * Listener takes a connection over from cpp-httplib, does the handshake and runs the keep-alive
 * loop on a RecordingStream, which buffers input and records the bytes the library consumes. When
 * the library has parsed a head, a callback cuts the recording into a RawHead and stores it, with
 * the TLS flag, in thread-local variables. Handlers read these through currentHead and
 * currentIsTls, so they must ask on the thread that serves the request.
 */
#include "Listener.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace Simulator {
namespace {

// The next request on the same thread overwrites this, so a reference from currentHead must not be
// kept beyond the handler.
thread_local RawHead t_head;
thread_local bool t_tls = false;

bool waitFor(int sock, short events, int timeoutMs)
{
    pollfd p{sock, events, 0};
    int r;
    do {
        // An interrupted poll starts over with the full timeout. A hang-up or socket error also
        // counts as ready; the read or write that follows reports it.
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

void addressOf(int sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    const int r = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                       : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    // On failure ip and port keep what the caller put there.
    if (r != 0)
        return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof(host), service, sizeof(service),
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// The connection as cpp-httplib reads it. The library reads the head one byte at a time and the body by its
// length, so the bytes handed out from the start of a request to the handler are exactly that request's head.
class RecordingStream : public httplib::Stream
{
public:
    RecordingStream(int sock, SSL* ssl, int readTimeoutMs, int writeTimeoutMs)
        : m_sock(sock), m_ssl(ssl), m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    bool is_readable() const override { return buffered() || waitFor(m_sock, POLLIN, m_readTimeoutMs); }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override
    {
        // Gives what is at hand, at most one buffer, without waiting to fill size. A timeout, an
        // error and a closed peer all come out as -1.
        if (m_pos == m_end && !fill(m_readTimeoutMs))
            return -1;
        const size_t n = std::min(size, m_end - m_pos);
        std::memcpy(ptr, m_buffer + m_pos, n);
        // Only bytes handed out are recorded; what is buffered beyond the head, such as the start
        // of a body, stays out.
        if (m_recording)
            m_record.append(m_buffer + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        size_t done = 0;
        while (done < size) {
            if (!waitFor(m_sock, POLLOUT, m_writeTimeoutMs))
                return -1;
            ssize_t n;
            if (m_ssl) {
                // The cap keeps the length within an int; the loop sends the rest.
                n = SSL_write(m_ssl, ptr + done, int(std::min<size_t>(size - done, 1 << 20)));
                if (n <= 0) {
                    const int e = SSL_get_error(m_ssl, int(n));
                    if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ)
                        continue;
                    return -1;
                }
            } else {
                // Without MSG_NOSIGNAL a peer that has closed would raise SIGPIPE, which ends the
                // process by default.
                n = ::send(m_sock, ptr + done, size - done, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return -1;
            }
            done += size_t(n);
        }
        return ssize_t(done);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

    // Waits for the next request on a kept-alive connection; false when the peer is gone or stays silent.
    bool waitForRequest(int timeoutMs, const std::function<bool()>& running)
    {
        // Waiting in steps of 200 ms lets a stopping server leave early; a timeout of 5000 ms
        // makes 25 steps.
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            if (!running())
                return false;
            // A pipelined request may already be in the buffer. A closed peer also makes the
            // socket readable, which fill then turns into false.
            if (buffered() || waitFor(m_sock, POLLIN, 200))
                return buffered() || fill(m_readTimeoutMs);
        }
        return false;
    }

    void startRecording()
    {
        m_record.clear();
        m_recording = true;
    }

    // Must run after the library has read the head's blank line and before it reads the body.
    RawHead takeHead()
    {
        m_recording = false;
        RawHead head;
        size_t start = 0;
        bool first = true;
        while (start < m_record.size()) {
            size_t end = m_record.find('\n', start);
            if (end == std::string::npos)
                end = m_record.size();
            std::string line = m_record.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            start = end + 1;
            if (first) {
                head.requestLine = line;
                first = false;
                continue;
            }
            if (line.empty())
                break;
            // The first colon divides: "Host: a:80" gives "Host" and "a:80". A line without one is
            // kept as a name with an empty value.
            const size_t colon = line.find(':');
            if (colon == std::string::npos) {
                head.headers.emplace_back(line, std::string());
                continue;
            }
            std::string value = line.substr(colon + 1);
            const size_t from = value.find_first_not_of(" \t");
            value = from == std::string::npos ? std::string() : value.substr(from);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.pop_back();
            head.headers.emplace_back(line.substr(0, colon), value);
        }
        m_record.clear();
        return head;
    }

private:
    // poll cannot see bytes that OpenSSL has already taken off the socket, hence the SSL_pending
    // test.
    bool buffered() const { return m_pos < m_end || (m_ssl && SSL_pending(m_ssl) > 0); }

    bool fill(int timeoutMs)
    {
        // Resetting the positions drops whatever is left, so this may only be called once the
        // buffer has been read to its end.
        m_pos = m_end = 0;
        for (;;) {
            if (!(m_ssl && SSL_pending(m_ssl) > 0) && !waitFor(m_sock, POLLIN, timeoutMs))
                return false;
            ssize_t n;
            if (m_ssl) {
                n = SSL_read(m_ssl, m_buffer, int(sizeof(m_buffer)));
                if (n <= 0) {
                    const int e = SSL_get_error(m_ssl, int(n));
                    // OpenSSL needs more from the socket, as when only part of a record has
                    // arrived, so the wait starts again.
                    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
                        continue;
                    return false;
                }
            } else {
                n = ::recv(m_sock, m_buffer, sizeof(m_buffer), 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
            }
            m_end = size_t(n);
            return true;
        }
    }

    int m_sock;
    SSL* m_ssl;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    char m_buffer[16384];
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_recording = false;
    std::string m_record;
};

} // namespace

const RawHead& currentHead() { return t_head; }
bool currentIsTls() { return t_tls; }

SSL_CTX* makeServerContext(const std::string& certFile, const std::string& keyFile)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        throw std::runtime_error("SSL_CTX_new failed");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
    // The last of the three checks that the key belongs to the certificate. On failure ctx is
    // freed here before the throw; on success it is the caller's to free or to give to a Listener.
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("cannot load the certificate " + certFile + " or its key " + keyFile);
    }
    return ctx;
}

Listener::Listener(SSL_CTX* context) : m_context(context) {}

Listener::~Listener()
{
    if (m_context)
        SSL_CTX_free(m_context);
}

// Runs on one thread for the whole life of the connection and closes the socket itself, whether or
// not the handshake succeeded.
bool Listener::process_and_close_socket(socket_t sock)
{
    SSL* ssl = nullptr;
    bool ok = true;
    if (m_context) {
        // A client that never finishes its handshake must not hold a worker for long.
        timeval tv{5, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        ssl = SSL_new(m_context);
        if (!ssl || SSL_set_fd(ssl, sock) != 1 || SSL_accept(ssl) != 1) {
            ++m_handshakeFailures;
            ERR_clear_error();
            ok = false;
        }
    }
    if (ok) {
        RecordingStream stream(sock, ssl, int(read_timeout_sec_ * 1000), int(write_timeout_sec_ * 1000));
        bool closed = false;
        // With left at 1 the library is told that this is the last request. It sets closed when
        // the connection is to end before that.
        for (size_t left = keep_alive_max_count_; left > 0 && !closed; --left) {
            if (!stream.waitForRequest(int(keep_alive_timeout_sec_ * 1000), [this] { return is_running(); }))
                break;
            stream.startRecording();
            const bool handled = process_request(stream, left == 1, closed, [&](httplib::Request& req) {
                t_head = stream.takeHead();
                t_tls = ssl != nullptr;
                req.ssl = ssl;
            });
            if (!handled)
                break;
        }
        if (ssl)
            SSL_shutdown(ssl);
    }
    // SSL_set_fd leaves the socket with the caller, so freeing ssl does not close it.
    if (ssl)
        SSL_free(ssl);
    // OpenSSL's error queue belongs to the thread; leftovers would mislead SSL_get_error on the
    // thread's next connection.
    ERR_clear_error();
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace Simulator
