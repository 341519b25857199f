/*
 * Sends HTTPS requests through libcurl and turns the answers into ids, status codes, datasets or a
 * Danish error text. An operation builds a Request and calls WebClient::perform, which runs
 * transfer on a worker thread while the user's thread keeps an event loop going; transfer follows
 * redirects itself, hop by hop. Failures end in the shared LastWebError, with the password masked.
 * CreateWebClient gives a client with the credentials from the settings. For the entry system,
 * LoginEntrySystem comes first and LoginSucceeded reads its cookies before the client sends
 * anything else.
 */
#include "exchange/WebClient.h"

#include "common/Errors.h"
#include "common/Integer.h"
#include "common/StoredSecret.h"
#include "common/uGlobal.h"
#include "exchange/WebAddress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <curl/curl.h>
#include <limits>
#include <mutex>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <thread>
#include <vector>

namespace Gobelinox::Web {

// The text of the last failure, shared by all clients. Read it right after the call that failed,
// since the next operation may clear or replace it.
QString LastWebError;
// Set by send alone: 0 when no whole answer came, otherwise the HTTP status, also for a refused
// request. Logins and dataset fetches leave it as it was.
long LastHttpStatus = 0;

const QByteArray WebClient::DefaultAccept = "text/html,application/json,application/xml;q=0.9,*/*;q=0.8";
const QByteArray WebClient::JsonContentType = "application/json; charset=utf-8";

namespace {

// Hops count from 0, so five redirects are followed and a sixth ends the transfer: at most six
// requests for one perform.
constexpr int kMaxRedirects = 5;
constexpr int kKeyringWaitMs = 3000;

// A local static is made at first use, so the seam can be set from other static set-up code
// whatever the order of initialization.
WaitSeam& waitSeam()
{
    static WaitSeam seam;
    return seam;
}

// The transfer blocks for up to 40 s; the user's thread keeps painting meanwhile, in whatever wait the windows
// installed.
void runOffThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or on a thread other than the application's, there is no
    // window to keep painting, so the work runs right here and blocks the caller.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        // The flag is set before the quit is posted. If the worker ends before the loop starts,
        // either the flag keeps the loop from being entered or the queued quit ends it at once.
        done = true;
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // A wait that returns early (the window went away) is simply entered again: the worker uses our stack.
    while (!done) {
        // The seam must run the loop it is given, or return soon. Without a seam, the plain loop
        // leaves clicks and keys unhandled until the transfer is over, so the user cannot start a
        // second action meanwhile.
        if (waitSeam())
            waitSeam()(loop);
        else
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The worker may still be inside invokeMethod when the flag is seen. Joining keeps loop, done
    // and the caller's captured variables alive until it has finished with them.
    worker.join();
}

// libcurl's global set-up has to be done once, before the first handle is made; call_once also
// holds when two threads make their first clients together.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Set by cancelTransfer, read by the transfer's progress callback on the worker thread.
std::atomic<bool> g_cancelled{false};

// Collects one hop's body. tooLarge tells a stop caused by the limit from other write errors,
// since libcurl reports both with the same code.
struct BodySink
{
    QByteArray data;
    qint64 max = 0;
    bool tooLarge = false;
};

// The size is tested before the append, so data never grows beyond max: with a max of 10 and 8
// bytes held, a block of 3 is refused whole. Returning fewer bytes than were offered makes libcurl
// end with CURLE_WRITE_ERROR.
size_t onBody(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<BodySink*>(target);
    const qint64 n = qint64(size * count);
    if (sink->data.size() + n > sink->max) {
        sink->tooLarge = true;
        return 0; // libcurl stops the transfer
    }
    sink->data.append(data, qsizetype(n));
    return size * count;
}

// A non-zero result makes libcurl end with CURLE_ABORTED_BY_CALLBACK. libcurl also calls this
// while nothing moves, about once a second, so a cancel works during a silent wait too.
int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return g_cancelled ? 1 : 0; }

struct HeaderSink
{
    QByteArray statusLine;
    // The blank line that ends the last answer's head. libcurl reports a connection that closes in the middle of
    // the head as a finished transfer with the status it had read, so an answer cut there would pass for a whole
    // (empty) one.
    bool headEnded = false;
    QList<QByteArray>* setCookies = nullptr;
};

// libcurl hands over one complete header line per call, including the status line and the blank
// line that ends the head.
size_t onHeader(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<HeaderSink*>(target);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // Each answer of a redirect chain (and a "100 Continue") starts with its status line; the last one stays.
    if (line.startsWith("HTTP/")) {
        sink->statusLine = line;
        // A new status line opens a new head, so the blank line after a "100 Continue" or a
        // redirect does not count as the end of the answer that follows.
        sink->headEnded = false;
    } else if (line.isEmpty()) {
        sink->headEnded = !sink->statusLine.isEmpty();
    } else if (line.size() > 11 && line.left(11).compare("set-cookie:", Qt::CaseInsensitive) == 0)
        sink->setCookies->append(line.mid(11).trimmed());
    return size * count;
}

// Other 3xx codes, such as 304, are not followed. They come back as ordinary answers, and
// httpFailureText words them.
bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString detailed(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

// Picks the sentence for the user by libcurl's code and puts the technical detail in brackets
// after it. The detail is the error buffer's text, or libcurl's general text for the code when the
// buffer is null or empty.
QString transferFailureText(CURLcode rc, const char* errorBuffer, const QString& host)
{
    const QString detail =
        QStringLiteral("curl %1: %2")
            .arg(int(rc))
            .arg(QString::fromUtf8(errorBuffer && *errorBuffer ? errorBuffer : curl_easy_strerror(rc)));
    QString text;
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        text = QStringLiteral("Serveren %1 blev ikke fundet. Kontroller internetforbindelsen og adressen i "
                              "indstillingerne.")
                   .arg(host);
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Der kunne ikke oprettes forbindelse til %1. Kontroller internetforbindelsen, og prøv "
                              "igen senere.")
                   .arg(host);
        break;
    // The time can run out after the request has left, so the text leaves open whether the server
    // got it. The same goes for the broken connections further down.
    case CURLE_OPERATION_TIMEDOUT:
        text = QStringLiteral("%1 svarede ikke i tide, så forespørgslen blev opgivet. Prøv igen senere; det er "
                              "uvist, om serveren nåede at modtage den.")
                   .arg(host);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        text = QStringLiteral("Serverens certifikat for %1 kunne ikke godkendes (ukendt udsteder eller forkert "
                              "navn), så intet blev sendt. Kontroller adressen i indstillingerne; bruger serveren et "
                              "eget certifikat, skal dets CA-fil angives i ExtraCaCertificateFile.")
                   .arg(host);
        break;
    case CURLE_SSL_CACERT_BADFILE:
        text = QStringLiteral("Computerens lager af betroede certifikater kunne ikke læses, så forbindelsen til %1 "
                              "blev ikke oprettet.")
                   .arg(host);
        break;
    // These codes arise while the encrypted connection is being set up, before any request goes
    // over it; that is why the text can say that nothing was sent.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
        text = QStringLiteral("Der kunne ikke oprettes en sikker forbindelse (TLS 1.2 eller nyere) til %1, så intet "
                              "blev sendt. Kontroller adressen i indstillingerne.")
                   .arg(host);
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        text = QStringLiteral("Forbindelsen til %1 blev afbrudt under overførslen. Prøv igen; det er uvist, om "
                              "serveren nåede at modtage forespørgslen.")
                   .arg(host);
        break;
    default: text = QStringLiteral("Overførslen til %1 mislykkedes. Prøv igen senere.").arg(host); break;
    }
    return detailed(text, detail);
}

// Callers tell a failure from an answer by transferred, which transfer sets to true just for an
// answer that came whole.
Response failed(const QString& text)
{
    Response r;
    r.failure = text;
    return r;
}

// The certificates of a PEM file, or why there are none.
struct ExtraCertificates
{
    // Owned here and freed in the destructor. The certificate store takes a reference of its own
    // to each one added, so the two lifetimes do not clash.
    std::vector<X509*> certificates;
    ~ExtraCertificates()
    {
        for (X509* c : certificates)
            X509_free(c);
    }
};

// Returns an empty text on success, otherwise the message for the user. The certificates are
// appended to into, which then owns them.
QString loadCertificates(const QString& path, ExtraCertificates& into)
{
    const auto fail = [&](const QString& detail) {
        return detailed(QStringLiteral("Certifikatfilen \"%1\" fra indstillingen ExtraCaCertificateFile kan ikke "
                                       "bruges, så intet blev sendt. Ret indstillingen, eller fjern den, hvis "
                                       "serverne har almindelige certifikater.")
                            .arg(path),
                        detail);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray pem = file.readAll();
    // The BIO reads directly from pem's memory without copying it, so pem must outlive the BIO.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return fail(QStringLiteral("ikke mere hukommelse"));
    // A file may hold several certificates after one another. The loop takes them until the reader
    // finds no further one, and then returns null.
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
        into.certificates.push_back(certificate);
    BIO_free(bio);
    ERR_clear_error(); // the end of the file reads as an error
    if (into.certificates.empty())
        return fail(QStringLiteral("filen rummer intet certifikat i PEM-form"));
    return QString();
}

// Adds the extra CA to the store libcurl has just filled from the system: trusted beside it, never instead.
CURLcode addCertificates(CURL*, void* sslContext, void* certificates)
{
    // The store still belongs to the SSL context, so it is not freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    for (X509* c : static_cast<ExtraCertificates*>(certificates)->certificates)
        X509_STORE_add_cert(store, c); // one the system already trusts is refused as a duplicate: harmless
    // A refused duplicate leaves an entry in OpenSSL's error queue for this thread, where a later
    // TLS call could take it for its own failure.
    ERR_clear_error();
    return CURLE_OK;
}

} // namespace

// An empty seam brings back the plain event loop in runOffThread.
void setWaitSeam(WaitSeam seam) { waitSeam() = std::move(seam); }

// There is one flag for all clients. It just asks: the transfer ends at the next progress call,
// and perform then returns a failure that says it was cancelled.
void cancelTransfer() { g_cancelled = true; }

// What must live as long as the libcurl handle. libcurl keeps pointers to errorBuffer and extra,
// so neither may go away or move while easy is in use.
struct WebClient::Handle
{
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    ExtraCertificates extra;
    bool extraLoaded = false;
};

// globalInit must come before curl_easy_init. If no handle can be made, easy stays null; the
// methods that use it test for that, and perform reports it to the user.
WebClient::WebClient() : m_handle(std::make_unique<Handle>())
{
    globalInit();
    m_handle->easy = curl_easy_init();
}

WebClient::~WebClient()
{
    // The libcurl handle goes first, in this body. The error buffer and certificates it points to
    // are destroyed afterwards, together with m_handle.
    if (m_handle->easy)
        curl_easy_cleanup(m_handle->easy);
}

void WebClient::setCredentials(const QString& username, const QString& password)
{
    m_username = username;
    m_password = password;
}

// connectSeconds limits the making of a connection; stallSeconds is how long a transfer may stand
// still before it is given up.
void WebClient::setTimeouts(int connectSeconds, int stallSeconds)
{
    m_connectSeconds = connectSeconds;
    m_stallSeconds = stallSeconds;
}

// The size limit applies to each hop's body by itself, while the deadline covers the whole chain
// of redirects.
void WebClient::setLimits(qint64 maxAnswerBytes, int deadlineSeconds)
{
    m_maxAnswerBytes = maxAnswerBytes;
    m_deadlineSeconds = deadlineSeconds;
}

void WebClient::attachCookieStore()
{
    // Calling this again changes nothing. The cookies stay in the handle, so requests made later
    // with the same client send them back to the server that set them.
    if (m_cookies || !m_handle->easy)
        return;
    // An empty file name switches the engine on in memory: nothing is read from or written to disk.
    curl_easy_setopt(m_handle->easy, CURLOPT_COOKIEFILE, "");
    m_cookies = true;
}

bool WebClient::hasCookie(const QByteArray& name) const
{
    // Without the cookie engine there is no list to read, so the answer is no.
    if (!m_cookies || !m_handle->easy)
        return false;
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(m_handle->easy, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return false;
    bool found = false;
    for (curl_slist* item = list; item; item = item->next) {
        // domain, tail match, path, secure, expiry, name, value: tab-separated
        const QList<QByteArray> parts = QByteArray(item->data).split('\t');
        // The name is the sixth field, hence index 5. The domain is not compared: a cookie of that
        // name from any server the client has talked to counts.
        if (parts.size() >= 6 && parts[5] == name)
            found = true;
    }
    // libcurl hands the list over to the caller, who must free it.
    curl_slist_free_all(list);
    return found;
}

// Masks the three forms in which the password leaves the program: as typed, percent-encoded as in
// the login form, and as the Base64 of "user:password" that Basic authentication sends.
QString WebClient::withoutSecrets(const QString& text) const
{
    if (m_password.isEmpty())
        return text;
    QString out = text;
    const QString mask = QStringLiteral("*****");
    const QString forms[] = {
        m_password,
        QString::fromLatin1(QUrl::toPercentEncoding(m_password)),
        QString::fromLatin1((m_username + QLatin1Char(':') + m_password).toUtf8().toBase64()),
    };
    // The length is tested per form. A password "ab" is masked in "ab!" but not in "label", while
    // its longer Base64 form is replaced wherever it appears.
    for (const QString& form : forms) {
        // A short password is masked where it stands alone, so that it is hidden without blotting out every
        // word that holds its letters.
        if (form.size() < 3)
            out.replace(QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(form) +
                                           QStringLiteral("(?![\\p{L}\\p{N}])")),
                        mask);
        else
            out.replace(form, mask);
    }
    return out;
}

Response WebClient::perform(const Request& request)
{
    if (!m_handle->easy)
        return failed(
            QStringLiteral("Forbindelsen kunne ikke forberedes. Luk programmet, og prøv igen. (curl_easy_init)"));
    // The file is read once per client. A failed read is not remembered, so the next perform tries
    // again, and no request goes out without the extra certificates the setting asks for.
    if (!m_extraCaFile.isEmpty() && !m_handle->extraLoaded) {
        const QString problem = loadCertificates(m_extraCaFile, m_handle->extra);
        if (!problem.isEmpty())
            return failed(problem);
        m_handle->extraLoaded = true;
    }
    Response response;
    // Clears a cancel left over from an earlier transfer, which would otherwise stop this one at
    // its first progress call.
    g_cancelled = false;
    runOffThread([&] {
        // An exception that left the worker thread would end the program, so it becomes a failed
        // response here. The caller reads response after runOffThread has joined the worker.
        try {
            response = transfer(request);
        } catch (const std::exception& e) {
            response = failed(QStringLiteral("Overførslen mislykkedes. Prøv igen. (%1)").arg(exceptionText(e)));
        }
    });
    return response;
}

Response WebClient::transfer(const Request& request)
{
    CURL* h = m_handle->easy;
    // Each hop is compared with the address first asked for, not with the hop before it, so a
    // chain cannot move the credentials to another server step by step.
    const QString origin = request.url;
    // Holds the Set-Cookie lines from all hops of this one request, in the order they came.
    // LoginSucceeded depends on lines from earlier requests being gone.
    m_setCookies.clear();

    // Options that hold for every hop.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_handle->errorBuffer);
    // libcurl must not use signals for its timeouts, as the transfer runs beside other threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L); // followed below, where each hop is checked
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // This sets the lowest version allowed; a newer TLS version is still negotiated when both ends
    // know it.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host being reached. The check above
    // covers the issuer alone, so both are needed.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_PROXY, ""); // no proxy, also none from the environment
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(m_connectSeconds));
    // A hung server, not a long upload: the transfer ends only when nothing moves for the whole period.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(m_stallSeconds));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; Skue REST client)");
    // libcurl does not call the progress function unless this is 0, and cancelling would then have
    // no effect.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, nullptr);
    QElapsedTimer clock;
    // Started once, before the first hop, so that a row of slow redirects cannot stretch the
    // deadline.
    clock.start();
    const qint64 deadlineMs = qint64(m_deadlineSeconds) * 1000;
    curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    if (m_handle->extraLoaded) {
        curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L); // a cached store would miss (or keep) the extra CA
        // libcurl calls this while it prepares a TLS connection, after it has loaded the system's
        // certificates and before the handshake.
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &addCertificates);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &m_handle->extra);
    }

    QByteArray method = request.method;
    QByteArray body = request.body;
    QString url = request.url;
    // The loop has no end condition of its own: it goes on for a redirect that may be followed and
    // leaves by return in all other cases.
    for (int hop = 0;; ++hop) {
        const QString host = hostOf(url);
        const QByteArray urlBytes = url.toUtf8();
        curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
        // The handle keeps its options between hops and requests, so each branch also undoes what
        // the other may have set. Without the null, a GET after a PUT would still say PUT.
        if (method == "GET") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            // The length is given explicitly, so libcurl does not look for a zero byte to find the
            // end of the body.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            // libcurl keeps this pointer and makes no copy, so body must stay unchanged until
            // curl_easy_perform has returned.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
            // Methods other than GET and POST, such as PUT, are prepared as a POST with a body,
            // and just the method word in the request line is replaced.
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method == "POST" ? nullptr : method.constData());
        }

        curl_slist* headers = nullptr;
        // curl_slist_append copies the text, so a temporary line may be passed.
        const auto addHeader = [&headers](const QByteArray& line) {
            headers = curl_slist_append(headers, line.constData());
        };
        if (!request.accept.isEmpty())
            addHeader("Accept: " + request.accept);
        if (!request.contentType.isEmpty())
            addHeader("Content-Type: " + request.contentType);
        bool expectGiven = false;
        for (const QByteArray& line : request.headers) {
            addHeader(line);
            // When the caller gives an Expect line, as the login does, it is sent as given and the
            // empty one below is left out.
            expectGiven = expectGiven || line.trimmed().toLower().startsWith("expect:");
        }
        if (!expectGiven)
            addHeader("Expect:"); // libcurl would otherwise wait for a "100 Continue" before a large body
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

        // Basic only, sent with the first request: a server that answers 401 gets no second try, so a wrong
        // password cannot lock the account. Another server never sees the credentials.
        const QByteArray user = m_username.toUtf8();
        const QByteArray password = m_password.toUtf8();
        if (sameOrigin(url, origin) && !m_username.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        } else {
            // Credentials set for an earlier hop or request stay in the handle until they are
            // taken away, so they are removed explicitly.
            curl_easy_setopt(h, CURLOPT_USERNAME, nullptr);
            curl_easy_setopt(h, CURLOPT_PASSWORD, nullptr);
        }

        // Fresh for each hop: the body of a redirect answer is dropped, and its size does not
        // count against the next answer.
        BodySink answer;
        answer.max = m_maxAnswerBytes;
        HeaderSink sink;
        sink.setCookies = &m_setCookies;
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
        // What is left of the whole transfer's time, over every hop.
        const qint64 leftMs = deadlineMs - clock.elapsed();
        // With a deadline of 60 s and 45 s used, the next hop gets 15000 ms. Zero must not reach
        // libcurl, which reads a timeout of 0 as no limit at all.
        if (leftMs <= 0)
            return failed(transferFailureText(CURLE_OPERATION_TIMEDOUT, "", host));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(leftMs));
        // libcurl may leave the buffer untouched on failure, and the message would then show the
        // detail of an earlier one.
        m_handle->errorBuffer[0] = 0;
        const CURLcode rc = curl_easy_perform(h);
        // The handle holds a pointer to the list, not a copy, so the pointer is taken away before
        // the list is freed.
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            return failed(detailed(QStringLiteral("Overførslen til %1 blev annulleret. Her er intet ændret; det er "
                                                  "uvist, om serveren nåede at modtage forespørgslen.")
                                       .arg(host),
                                   QStringLiteral("curl %1: annulleret").arg(int(rc))));
        // The limit is shown in whole units: 8388608 bytes as "8 MB", 524288 bytes as "512 kB".
        if (rc == CURLE_WRITE_ERROR && answer.tooLarge)
            return failed(detailed(QStringLiteral("Svaret fra %1 var større end %2, så overførslen blev stoppet. "
                                                  "Her er intet ændret; kontakt foreningen, hvis det sker igen.")
                                       .arg(host, m_maxAnswerBytes >= 1024 * 1024
                                                      ? QStringLiteral("%1 MB").arg(m_maxAnswerBytes / (1024 * 1024))
                                                      : QStringLiteral("%1 kB").arg(m_maxAnswerBytes / 1024)),
                                   QStringLiteral("curl %1: svaret for stort").arg(int(rc))));
        if (rc != CURLE_OK)
            return failed(transferFailureText(rc, m_handle->errorBuffer, host));
        // libcurl reported success here, but the head was cut off. The answer is treated as a
        // broken transfer and not as an empty one.
        if (!sink.headEnded)
            return failed(transferFailureText(CURLE_PARTIAL_FILE, "svaret endte midt i sine overskrifter", host));

        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // libcurl has already resolved a relative Location against the current address. The text
        // belongs to the handle and is therefore copied before the handle is used again. It is
        // null when the answer named no target.
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        if (isRedirect(status) && location) {
            const QString next = QString::fromUtf8(location);
            const QString where = QUrl(next).toString(QUrl::RemoveUserInfo);
            if (hop >= kMaxRedirects)
                return failed(detailed(QStringLiteral("%1 sendte forespørgslen videre mere end %2 gange, så den blev "
                                                      "opgivet. Kontroller adressen i indstillingerne.")
                                           .arg(hostOf(origin))
                                           .arg(kMaxRedirects),
                                       where));
            // CURLOPT_PROTOCOLS_STR would stop such a hop as well, but with a general error;
            // testing here lets the message say what happened and where the redirect led.
            if (!next.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
                return failed(detailed(QStringLiteral("%1 sendte forespørgslen videre til en adresse uden https. Den "
                                                      "blev ikke fulgt, så intet gik ukrypteret ud. Kontroller "
                                                      "adressen i indstillingerne.")
                                           .arg(host),
                                       where));
            // A request with a body (the login, the show, the entries, the points, the e-mails) goes to the
            // server it was meant for or nowhere: another server must get neither the data nor the chance to
            // answer for the herd book.
            if (!request.body.isEmpty() && !sameOrigin(next, origin)) {
                // The flag changes the wording alone. Both cases stop here, before anything is
                // sent to the other server.
                if (request.bodyHoldsCredentials)
                    return failed(detailed(QStringLiteral("%1 sendte login videre til en anden server. Adgangskoden "
                                                          "blev ikke sendt med, og der blev ikke logget ind.")
                                               .arg(host),
                                           where));
                return failed(detailed(QStringLiteral("%1 sendte forespørgslen videre til en anden server. Den blev "
                                                      "ikke fulgt, så data blev ikke sendt dertil. Kontroller "
                                                      "adressen i indstillingerne.")
                                           .arg(host),
                                       where));
            }
            // A 303 always continues as a GET; a 301 or 302 does so for a POST. A PUT answered
            // with 302, and any request answered with 307 or 308, is repeated with the same method
            // and body. Since request.body itself is not cleared, a POST that has become a GET
            // stays bound to its first server on later hops.
            if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
                method = "GET";
                body.clear();
            }
            url = next;
            continue;
        }
        Response r;
        // True for any whole answer, a 404 or 500 included; whether the status means success is
        // for the caller to judge.
        r.transferred = true;
        r.status = status;
        r.statusLine = sink.statusLine;
        r.body = std::move(answer.data);
        return r;
    }
}

std::unique_ptr<WebClient> CreateWebClient()
{
    auto client = std::make_unique<WebClient>();
    // A reference to the program's settings, so a password fetched from the keyring below is there
    // for later clients too.
    uGlobal::ProgramSettings& s = uGlobal::Settings();
    // The keyring is read in the background from the program's start; the first action waits for it a little. A
    // password typed in the database window meanwhile wins over the stored one.
    if (Secrets::secretPending()) {
        // If the keyring gives nothing within the wait, the password stays empty and the client is
        // made all the same; the server's answer then tells the user.
        if (!s.Password.isEmpty())
            Secrets::discardPendingSecret();
        else if (const std::optional<QString> password = Secrets::awaitSecret(kKeyringWaitMs))
            s.Password = *password;
    }
    client->setCredentials(s.Username, s.Password);
    client->setExtraCaCertificateFile(s.ExtraCaCertificateFile.trimmed());
    return client;
}

// Chooses the sentence by status and adds the server's own status line in brackets. A 3xx arrives
// here when it was not followed: it named no target, or is a code that isRedirect does not list.
QString httpFailureText(const QString& host, long status, const QByteArray& statusLine)
{
    QString text;
    if (status == 400)
        text = QStringLiteral("%1 afviste de sendte data uden at give en grund. Kontroller skuens oplysninger, og prøv "
                              "igen; kontakt foreningen, hvis fejlen bliver ved.")
                   .arg(host);
    else if (status == 401)
        text = QStringLiteral("%1 afviste brugernavn eller kodeord. Ret dem i vinduet, hvor databasen vælges; der "
                              "blev ikke prøvet igen, så kontoen ikke spærres.")
                   .arg(host);
    else if (status == 403)
        text = QStringLiteral("%1 nægtede adgang. Kontroller, at brugeren har ret til at gøre dette.").arg(host);
    else if (status == 404)
        text = QStringLiteral("%1 kender ikke det, der blev spurgt efter. Kontroller adressen i indstillingerne, og "
                              "at skuen findes der.")
                   .arg(host);
    else if (status == 408 || status == 429 || status >= 500)
        text = QStringLiteral("%1 kunne ikke svare lige nu. Prøv igen senere.").arg(host);
    else if (status >= 300 && status < 400)
        text = QStringLiteral("%1 sendte forespørgslen videre uden at sige hvorhen. Kontroller adressen i "
                              "indstillingerne.")
                   .arg(host);
    else
        text = QStringLiteral("%1 svarede med en fejl. Prøv igen senere, og kontakt foreningen, hvis fejlen bliver "
                              "ved.")
                   .arg(host);
    // When there is no status line, the number stands in for it, as in "HTTP 503".
    const QByteArray line = statusLine.isEmpty() ? "HTTP " + QByteArray::number(qlonglong(status)) : statusLine;
    return detailed(text, QString::fromLatin1(line));
}

// ------------------------------------------------------------------------------------------------ answers

namespace {

// The member's text as the old reader gave it: a string's content, a number as written, the literal words.
QString memberText(const Json::Value& value)
{
    switch (value.kind()) {
    case Json::Value::Kind::String:
    case Json::Value::Kind::Number: return value.text();
    case Json::Value::Kind::True: return QStringLiteral("true");
    case Json::Value::Kind::False: return QStringLiteral("false");
    case Json::Value::Kind::Null: return QStringLiteral("null");
    // An object or array has no text of its own and gives an empty one.
    default: return QString();
    }
}

// Calls `visit` for every member named `name` (any case) of the chosen object or of each object of the chosen
// array, in order.
void forEachMember(const Json::Value& document, const QString& name,
                   const std::function<void(const Json::Value&)>& visit)
{
    // Null means that the document has nothing to search, and visit is then not called.
    const Json::Value* chosen = Json::getJSONCollection(document);
    if (!chosen)
        return;
    const auto scan = [&](const Json::Value& object) {
        if (!object.isObject())
            return;
        // All matches are visited, not just the first, so a visitor that assigns its result ends
        // up with the last one.
        for (const Json::Value::Member& m : object.members()) {
            if (m.name.compare(name, Qt::CaseInsensitive) == 0)
                visit(m.value);
        }
    };
    if (chosen->isArray()) {
        for (const Json::Value& element : chosen->elements())
            scan(element);
    } else {
        scan(*chosen);
    }
}

} // namespace

std::optional<QString> messageFromAnswer(const Json::Value& value)
{
    // The last "message" in the answer wins. An empty one still counts as found; nothing is
    // returned just when no such member exists.
    std::optional<QString> message;
    forEachMember(value, QStringLiteral("message"),
                  [&](const Json::Value& v) { message = Json::unescapeJSONSlash(memberText(v)); });
    return message;
}

bool ExtractErrorMessage(const Json::Value& value)
{
    // Cleared first, so when this returns false the text is empty and not left from an earlier
    // failure. The text stored here is not masked yet; setHttpFailure does that.
    LastWebError.clear();
    const std::optional<QString> message = messageFromAnswer(value);
    if (message)
        LastWebError = *message;
    return message.has_value();
}

namespace {

// ParseIntLenient's reading of an id, but a number beyond the 32-bit range is no id: wrapped, 4294967338 would
// read as 42 and name another show.
int idOf(const QString& text)
{
    // Spaces are skipped, and reading stops at the first other character that does not fit: " 42x"
    // gives 42, "12-3" gives 12. Text with no digits before that point gives 0, not -1.
    qint64 value = 0;
    bool negative = false;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            value = value * 10 + (ch.unicode() - '0');
            // One more than the largest int is let through, because -2147483648 has to be read as
            // 2147483648 before its sign is applied. Stopping here also keeps value from
            // overflowing on a long row of digits.
            if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
                return -1;
        } else if (ch == QLatin1Char('-') && value == 0) {
            negative = true;
        } else if (ch == QLatin1Char('+') && value == 0) {
            negative = false;
        } else if (ch != QLatin1Char(' ')) {
            break;
        }
    }
    if (negative)
        value = -value;
    // Catches 2147483648 without a minus sign, which the test in the loop let through.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return -1;
    return int(value);
}

} // namespace

int idFromAnswer(QByteArrayView answer)
{
    const std::optional<Json::Value> document = Json::parse(answer);
    // Stays -1 when the answer is no JSON or has no "id" member. With several, the last one
    // decides.
    int id = -1;
    if (document) {
        forEachMember(*document, QStringLiteral("id"),
                      [&](const Json::Value& v) { id = idOf(Json::unescapeJSONSlash(memberText(v))); });
    }
    return id;
}

int statusFromAnswer(QByteArrayView answer)
{
    const std::optional<Json::Value> document = Json::parse(answer);
    int result = -1;
    // The result is 1 as soon as one "status" is "ok" in any case, and -1 otherwise, also for an
    // answer that is no JSON.
    if (document) {
        forEachMember(*document, QStringLiteral("status"), [&](const Json::Value& v) {
            if (Json::unescapeJSONSlash(memberText(v)).compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
                result = 1; // a later member that is not "ok" does not take it back
        });
    }
    return result;
}

// ------------------------------------------------------------------------------------------------ operations

namespace {

// Texts from a server or from libcurl may repeat what was sent, so failure texts are masked on
// their way into LastWebError.
void setFailure(const WebClient& client, const QString& text) { LastWebError = client.withoutSecrets(text); }

// A failed answer's text: a 400's own "message" when it has one, else what the status means.
void setHttpFailure(const WebClient& client, const QString& url, const Response& r, bool readMessage)
{
    // For a 400 the server's own words say more than the status does. Without a "message" in the
    // answer, the general text below is used.
    if (readMessage && r.status == 400) {
        const std::optional<Json::Value> document = Json::parse(r.body);
        if (document && ExtractErrorMessage(*document)) {
            LastWebError = client.withoutSecrets(LastWebError);
            return;
        }
    }
    // Names the host that was asked, also when a redirect led to a different one.
    setFailure(client, httpFailureText(hostOf(url), r.status, r.statusLine));
}

bool succeeded(const Response& r) { return r.transferred && r.status >= 200 && r.status < 300; }

// The successful answer to a sent document, or nothing with LastWebError set.
std::optional<Response> send(WebClient& client, const QByteArray& method, const QString& url, const QByteArray& json,
                             QString* answer)
{
    // Cleared before the request, so an empty LastWebError after the call means that the server
    // accepted the document.
    LastWebError.clear();
    LastHttpStatus = 0;
    Request request;
    request.method = method;
    request.url = url;
    request.body = json;
    request.accept = WebClient::DefaultAccept;
    request.contentType = WebClient::JsonContentType;
    Response r = client.perform(request);
    // Stored before the status is judged, so a caller can still see the code of a refused request.
    LastHttpStatus = r.transferred ? r.status : 0;
    if (!r.transferred) {
        setFailure(client, r.failure);
        return std::nullopt;
    }
    if (!succeeded(r)) {
        setHttpFailure(client, url, r, true);
        return std::nullopt;
    }
    // answer may be null. It is filled on success alone; after a failure the caller's text is as
    // it was before.
    if (answer)
        *answer = QString::fromUtf8(r.body);
    return r;
}

} // namespace

// Returns the raw body of a 2xx answer. Unlike send, it does not clear LastWebError first and
// leaves LastHttpStatus alone, so the returned value decides whether the call worked.
std::optional<QByteArray> successfulAnswer(WebClient& client, const Request& request, bool read400Message)
{
    Response r = client.perform(request);
    if (!r.transferred) {
        setFailure(client, r.failure);
        return std::nullopt;
    }
    if (!succeeded(r)) {
        setHttpFailure(client, request.url, r, read400Message);
        return std::nullopt;
    }
    return std::move(r.body);
}

int LoginEntrySystem(WebClient& client)
{
    LastWebError.clear();
    QString error;
    // The address is checked before the request is built, so a mistyped setting ends here with its
    // message and no password goes out.
    const auto base =
        checkedBaseUrl(uGlobal::Settings().EntrySystemBaseUrl, QStringLiteral("EntrySystemBaseUrl"), &error);
    if (!base) {
        setFailure(client, error);
        return -1;
    }
    const QString url = *base + QStringLiteral("login/");
    // Must be on before the request: the engine stores just the cookies that arrive while it runs,
    // and hasCookie would otherwise find no login.
    client.attachCookieStore();
    Request request;
    request.method = "POST";
    request.url = url;
    request.accept = "*/*";
    request.contentType = "application/x-www-form-urlencoded";
    // libcurl writes Host itself from the address it connects to: a Host of our own would follow a redirect to
    // another server and name the wrong one there.
    request.headers = {"Skueprogram: True", "Expect: 100-continue", "Connection: keep-alive"};
    // A password such as "a&b=c" is sent as "a%26b%3Dc" and cannot add a field of its own to the
    // form.
    request.body = formEncode({{QStringLiteral("username"), client.username()},
                               {QStringLiteral("password"), client.password()},
                               {QStringLiteral("remember"), QStringLiteral("on")}});
    request.bodyHoldsCredentials = true;
    const Response r = client.perform(request);
    if (!r.transferred) {
        setFailure(client, r.failure);
        return -1;
    }
    // Redirects that could be followed are done by now, so a 3xx here is a failure like a 4xx or
    // 5xx. The answer's own message is not read, not even for a 400.
    if (r.status >= 300) {
        setHttpFailure(client, url, r, false);
        return -1;
    }
    // A status below 300 does not prove that the password was right; LoginSucceeded looks at the
    // cookies for that.
    return int(r.status);
}

bool loginCookieAccepted(const QList<QByteArray>& setCookieHeaders, bool storeHoldsLogin)
{
    if (!storeHoldsLogin)
        return false;
    // The cookie as the server last set it: "Login=deleted" is how the entry system says the password was wrong.
    for (auto it = setCookieHeaders.crbegin(); it != setCookieHeaders.crend(); ++it) {
        // "Login=x7; Path=/" gives the name "Login". The comparison is case-sensitive.
        const QByteArray name = it->left(it->indexOf('=')).trimmed();
        if (name == "Login")
            return !it->contains("=deleted");
    }
    // The store holds a Login cookie but this answer set none, so it stems from an earlier request
    // and proves nothing about this login.
    return false;
}

bool LoginSucceeded(const WebClient& client, int result)
{
    // Call this right after LoginEntrySystem, because the next transfer clears the Set-Cookie
    // lines it reads. Just 200 counts, although LoginEntrySystem also returns other statuses below
    // 300.
    return result == 200 && loginCookieAccepted(client.setCookieHeaders(), client.hasCookie("Login"));
}

int FetchJSONDataset(WebClient& client, Data::Dataset& dataset, const Json::Layout& layout, const QString& url,
                     const QStringList& extraHeaderLines)
{
    // Returns -1 on failure, 0 when the answer was empty or gave no data to load, and otherwise
    // the length of the text.
    LastWebError.clear();
    try {
        Request request;
        request.url = url;
        request.accept = WebClient::DefaultAccept;
        request.contentType = WebClient::JsonContentType;
        for (const QString& line : extraHeaderLines) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            // A line without a colon is no header and is left out. "Key:abc" and "Key:  abc" are
            // both sent as "Key: abc".
            if (colon < 0)
                continue;
            request.headers << (line.left(colon) + QStringLiteral(": ") + line.mid(colon + 1).trimmed()).toUtf8();
        }
        const Response r = client.perform(request);
        if (!r.transferred) {
            setFailure(client, r.failure);
            return -1;
        }
        if (!succeeded(r)) {
            setHttpFailure(client, url, r, true);
            return -1;
        }
        const QString text = QString::fromUtf8(r.body);
        if (text.isEmpty())
            return 0;
        // The dataset is rebuilt after a good answer has arrived, so a failed request or an empty
        // answer leaves the old rows in place.
        Json::BuildTemporaryDataset(dataset, layout);
        if (!Json::loadJSONToDataset(dataset, r.body))
            return 0;
        // Counted in characters of the decoded text, not in bytes: "æ" takes two bytes in UTF-8
        // and counts as one.
        return int(text.size());
    } catch (const std::exception& e) {
        // Errors thrown while the dataset is built or loaded end as a message and -1, like a
        // failed transfer.
        setFailure(client, exceptionText(e));
        return -1;
    }
}

int PostJSONForId(WebClient& client, const QString& url, const QByteArray& json, QString* answer)
{
    // A result of -1 has two meanings. When LastWebError holds a text, the request failed; when it
    // is empty, the server accepted the document but its answer gave no usable id.
    const auto r = send(client, "POST", url, json, answer);
    return r ? idFromAnswer(r->body) : -1;
}

int PutJSONForId(WebClient& client, const QString& url, const QByteArray& json, QString* answer)
{
    const auto r = send(client, "PUT", url, json, answer);
    return r ? idFromAnswer(r->body) : -1;
}

int PostJSONForStatus(WebClient& client, const QString& url, const QByteArray& json, QString* answer)
{
    const auto r = send(client, "POST", url, json, answer);
    // 1 when the answer says "ok"; -1 for a failed request as well as for an accepted one without
    // it. LastWebError tells the two apart here too.
    return r ? statusFromAnswer(r->body) : -1;
}

int PostJSONForCode(WebClient& client, const QString& url, const QByteArray& json, QString* answer)
{
    const auto r = send(client, "POST", url, json, answer);
    // Returns the 2xx status without looking into the body. After a refusal the result is -1, and
    // the real code is in LastHttpStatus.
    return r ? int(r->status) : -1;
}

} // namespace Gobelinox::Web
