// The read time-out counts time without progress, not the length of a whole transfer: a server that keeps
// sending slowly is waited for, one that falls silent is given up. A small TLS server of the test's own sends
// its answer byte by byte, under a certificate the test makes and trusts as the extra CA.
#include "common/uGlobal.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"

#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Gobelinox;

namespace {

// A self-signed certificate for 127.0.0.1, usable as its own trust anchor.
struct Certificate
{
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Certificate()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

void makeCertificate(Certificate& c)
{
    c.key = EVP_EC_gen("P-256");
    c.cert = X509_new();
    X509_set_version(c.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(c.cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(c.cert), 3600);
    X509_set_pubkey(c.cert, c.key);
    X509_NAME* name = X509_get_subject_name(c.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(c.cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, c.cert, c.cert, nullptr, nullptr, 0);
    for (const auto& [nid, value] :
         {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(c.cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(c.cert, c.key, EVP_sha256());
}

// Serves one request: the answer's head at once, then its body a byte at a time, `gapMs` apart; with
// `silentMs` it stops for that long after the first byte instead.
class TrickleServer
{
public:
    TrickleServer(const Certificate& c, QByteArray body, int gapMs, int silentMs)
        : m_body(std::move(body)), m_gapMs(gapMs), m_silentMs(silentMs)
    {
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_ctx, c.cert);
        SSL_CTX_use_PrivateKey(m_ctx, c.key);
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 1);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TrickleServer()
    {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
        SSL_CTX_free(m_ctx);
    }
    int port() const { return m_port; }

private:
    void serve()
    {
        const int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        SSL* ssl = SSL_new(m_ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            QByteArray request;
            char buf[4096];
            while (!request.contains("\r\n\r\n")) {
                const int n = SSL_read(ssl, buf, sizeof buf);
                if (n <= 0)
                    break;
                request.append(buf, n);
            }
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                    QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
            bool ok = SSL_write(ssl, head.constData(), int(head.size())) > 0;
            for (qsizetype i = 0; ok && i < m_body.size(); ++i) {
                ok = SSL_write(ssl, m_body.constData() + i, 1) > 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 && m_silentMs ? m_silentMs : m_gapMs));
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(fd);
    }

    QByteArray m_body;
    int m_gapMs;
    int m_silentMs;
    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

class WebStall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        std::signal(SIGPIPE, SIG_IGN); // the server writes on after the client gave up
        makeCertificate(m_cert);
        const QString ca = m_dir.filePath(QStringLiteral("ca.pem"));
        FILE* f = std::fopen(ca.toLocal8Bit().constData(), "w");
        ASSERT_TRUE(f);
        PEM_write_X509(f, m_cert.cert);
        std::fclose(f);
        uGlobal::ResetToDefaults();
        uGlobal::Settings().ExtraCaCertificateFile = ca;
        uGlobal::Settings().Username = QStringLiteral("ole");
        uGlobal::Settings().Password = QStringLiteral("kode");
    }
    void TearDown() override { uGlobal::ResetToDefaults(); }

    // GetGroups from the server, with a stall limit of one second.
    int fetch(const TrickleServer& server)
    {
        uGlobal::Settings().HerdBookApiBaseUrl = QStringLiteral("https://127.0.0.1:%1/api/").arg(server.port());
        auto client = Web::CreateWebClient();
        client->setTimeouts(10, 1);
        Data::Dataset ds(QStringLiteral("cdsTempGroup"));
        return HerdBook::GetGroups(*client, ds);
    }

    QTemporaryDir m_dir;
    Certificate m_cert;
};

const QByteArray kAnswer = R"([{"uniquekey":"G1","gruppe":"Store racer"}])";

TEST_F(WebStall, ASlowButMovingAnswerIsWaitedForPastTheStallTime)
{
    // 44 bytes 80 ms apart: three and a half seconds in all, never a second without a byte.
    TrickleServer server(m_cert, kAnswer, 80, 0);
    EXPECT_EQ(fetch(server), int(kAnswer.size())) << Web::LastWebError.toStdString();
}

TEST_F(WebStall, AnAnswerThatFallsSilentIsGivenUp)
{
    TrickleServer server(m_cert, kAnswer, 0, 3500);
    EXPECT_EQ(fetch(server), -1);
    EXPECT_TRUE(Web::LastWebError.contains(QStringLiteral("svarede ikke i tide"))) << Web::LastWebError.toStdString();
}

} // namespace
