// How a send of the e-mails ends when the connection does: a herd book that falls silent, hangs up after reading
// the request or cuts its answer short may have sent the mails, so the outcome is unknown; one that could not be
// reached, or whose certificate was refused, got nothing. A small TLS server of the test's own plays each part.
#include "common/uGlobal.h"
#include "entries/ParticipantEmail.h"
#include "exchange/WebClient.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Gobelinox;
using namespace Gobelinox::Entries;

namespace {

// A self-signed certificate for 127.0.0.1, usable as its own trust anchor.
struct Certificate
{
    // Both are owned here and freed in the destructor, which is why copying is deleted: two copies
    // would free the same key and certificate.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    Certificate()
    {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // The version field counts from zero, so 2 means X.509 version 3, the one that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago, which leaves room for clock rounding, until an hour from now,
        // far longer than the tests run.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, and the key below signs its own certificate. That
        // makes it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The address has to stand as a subject alternative name, since that is what a client
        // compares an IP address with. CA:TRUE lets the same certificate serve as the authority
        // the client is told to trust.
        for (const auto& [nid, value] :
             {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signed last, because the signature covers the fields and extensions above; a change
        // after it would make the certificate invalid.
        X509_sign(cert, key, EVP_sha256());
    }
    ~Certificate()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;
};

// Reads one whole request (head and body), then writes `answer` and hangs up; with `silentMs` it says nothing
// for that long first.
class OneAnswerServer
{
public:
    OneAnswerServer(const Certificate& c, QByteArray answer, int silentMs = 0)
        : m_answer(std::move(answer)), m_silentMs(silentMs)
    {
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_ctx, c.cert);
        SSL_CTX_use_PrivateKey(m_ctx, c.key);
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in addr is zero, so the system picks a free one, and getsockname reads back
        // which. Tests therefore need no fixed port.
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 1);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, since serve uses the context and the socket. The socket already listens,
        // so a client may connect as soon as the constructor returns.
        m_thread = std::thread([this] { serve(); });
    }
    ~OneAnswerServer()
    {
        // Wakes a serve that still waits in accept because no client came; otherwise join would
        // wait for ever. The context is freed after the join, as the thread uses it to the end.
        // With a silent server the destructor also waits for the rest of the silence.
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
        SSL_CTX_free(m_ctx);
    }
    int port() const { return m_port; }
    // Whether a whole request arrived: what matters for "the mails may have gone".
    bool requestArrived() const { return m_arrived; }

private:
    void serve()
    {
        const int fd = accept(m_listen, nullptr, nullptr);
        // The way out when the destructor shut the socket down before anyone connected.
        if (fd < 0)
            return;
        SSL* ssl = SSL_new(m_ctx);
        SSL_set_fd(ssl, fd);
        // A client that refuses the certificate breaks off the handshake, so nothing is read and
        // m_arrived stays false.
        if (SSL_accept(ssl) == 1) {
            QByteArray request;
            char buf[4096];
            qsizetype end = -1;
            qsizetype length = 0;
            // Reads on until the head has ended and the body is complete. With a head whose blank
            // line starts at 200 and a length of 50, that is 254 bytes, the 4 being the blank line
            // itself.
            while (end < 0 || request.size() < end + 4 + length) {
                const int n = SSL_read(ssl, buf, sizeof buf);
                if (n <= 0)
                    break;
                request.append(buf, n);
                if (end < 0 && (end = request.indexOf("\r\n\r\n")) >= 0) {
                    // The search runs on a lower-case copy, whose positions also fit the request.
                    // 15 is the length of "content-length:", so the number is what stands between
                    // it and the end of the line. Without the header the body counts as empty.
                    const qsizetype at = request.toLower().indexOf("content-length:");
                    length =
                        at < 0 ? 0 : request.mid(at + 15, request.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                }
            }
            // Set from what was read and before anything is answered, so a connection that ended
            // halfway through the request does not count as arrived.
            m_arrived = end >= 0 && request.size() >= end + 4 + length;
            if (m_silentMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_silentMs));
            // With an empty answer the server goes straight to hanging up, which is the case "hung
            // up without a word".
            if (!m_answer.isEmpty())
                SSL_write(ssl, m_answer.constData(), int(m_answer.size()));
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(fd);
    }

    QByteArray m_answer;
    int m_silentMs;
    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    bool m_arrived = false;
};

class EmailOutcomes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A server thread may write to a client that has already given up, as after the long
        // silence. The signal for that would end the whole test program; ignored, it is just a
        // failed write.
        std::signal(SIGPIPE, SIG_IGN);
        const QString ca = m_dir.filePath(QStringLiteral("ca.pem"));
        // The client takes its extra authority from a file, so the certificate is written out
        // before the settings name it.
        FILE* f = std::fopen(ca.toLocal8Bit().constData(), "w");
        ASSERT_TRUE(f);
        PEM_write_X509(f, m_cert.cert);
        std::fclose(f);
        // Starts from the defaults so that settings left by another test do not count; TearDown
        // puts them back again.
        uGlobal::ResetToDefaults();
        uGlobal::Settings().ExtraCaCertificateFile = ca;
        uGlobal::Settings().Username = QStringLiteral("ole");
        uGlobal::Settings().Password = QStringLiteral("kode");
    }
    void TearDown() override { uGlobal::ResetToDefaults(); }

    EmailSendResult send(int port)
    {
        uGlobal::Settings().HerdBookApiBaseUrl = QStringLiteral("https://127.0.0.1:%1/api/").arg(port);
        auto client = Web::CreateWebClient();
        // These limits must run out within the 9000 ms of silence in the case table. Raise them
        // and the silence has to grow too.
        client->setTimeouts(5, 1);
        const QList<EmailRecipient> recipients = {
            emailRecipient(1001, QStringLiteral("Jens"), QStringLiteral("Hansen"), QStringLiteral("jens@example.org"))};
        return sendEmailRequest(
            *client, emailRequest(QStringLiteral("Emne"), emailHtml(QStringLiteral("Hej<br />")), 101, recipients));
    }

    QTemporaryDir m_dir;
    Certificate m_cert;
};

// Content-Length is exactly the 15 bytes of the body. The cases that cut the answer short rely on
// this: the client can tell that bytes are lacking.
const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\n"
                       "Connection: close\r\n\r\n{\"status\":\"ok\"}";

TEST_F(EmailOutcomes, TheConnectionEndingAfterTheRequestLeavesTheOutcomeUnknown)
{
    // Taking 6 bytes off kOk leaves 9 of the 15 promised, and the first 30 bytes end just after
    // "Content-Type:", inside the head. The 503 is a whole answer that says no, so it is Refused
    // and not Unknown, though its result is -1 as well.
    struct Case
    {
        const char* name;
        QByteArray answer;
        int silentMs;
        EmailOutcome outcome;
        int result;
    } cases[] = {
        {"a whole answer", kOk, 0, EmailOutcome::Sent, 200},
        {"hung up without a word", QByteArray(), 0, EmailOutcome::Unknown, -1},
        {"the body cut short", kOk.left(kOk.size() - 6), 0, EmailOutcome::Unknown, -1},
        {"the head cut short", kOk.left(30), 0, EmailOutcome::Unknown, -1},
        {"silent past the stall time", kOk, 9000, EmailOutcome::Unknown, -1},
        {"a 503 answer", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 0,
         EmailOutcome::Refused, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, since one serves a single connection.
        OneAnswerServer server(m_cert, c.answer, c.silentMs);
        const EmailSendResult r = send(server.port());
        // Holds for each case, so the outcomes differ by the answer alone and not by whether the
        // request got through.
        EXPECT_TRUE(server.requestArrived());
        EXPECT_EQ(int(r.outcome), int(c.outcome)) << r.reason.toStdString();
        EXPECT_EQ(r.result, c.result);
        if (c.outcome != EmailOutcome::Sent) {
            EXPECT_FALSE(r.reason.trimmed().isEmpty());
        }
    }
}

TEST_F(EmailOutcomes, AHerdBookNeverReachedGotNothing)
{
    // A port nobody listens on.
    int port = 0;
    {
        // Bound to port zero to get a number from the system, then closed without ever listening,
        // so that a connection to it is refused.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        close(fd);
    }
    EmailSendResult r = send(port);
    EXPECT_EQ(int(r.outcome), int(EmailOutcome::Refused)) << r.reason.toStdString();

    // A certificate the client does not trust: the request never leaves.
    uGlobal::Settings().ExtraCaCertificateFile.clear();
    // This server would answer kOk, so a Refused here can only come from the client turning the
    // certificate down.
    OneAnswerServer server(m_cert, kOk);
    r = send(server.port());
    EXPECT_EQ(int(r.outcome), int(EmailOutcome::Refused)) << r.reason.toStdString();
    EXPECT_FALSE(server.requestArrived());
}

} // namespace
