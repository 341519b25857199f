#pragma once

#include "exchange/Json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QEventLoop;

// The client of the association's two web services: one object per user action, one connection handle, one
// cookie store that dies with it. Every operation answers with a number and leaves the reason for a failure in
// LastWebError; none of them throws.
namespace Gobelinox::Web {

// The text of the last failure (Danish, with the technical detail after it), or a 400 answer's "message";
// empty after a success. Read and written on the thread that starts the operations.
extern QString LastWebError;
// The HTTP status of the answer to the last document sent (Post/PutJSONFor...), also when it was a failure; 0 when
// no answer came. A caller that must tell "refused" from "may have arrived" reads it beside the result.
extern long LastHttpStatus;

// While a transfer runs on its worker thread, the starting thread waits in `loop` (which the worker quits when
// it is done). The windows install a wait that paints but drops clicks and keys; without one, the loop runs
// with user input held back. Without an application object the transfer runs on the calling thread.
using WaitSeam = std::function<void(QEventLoop& loop)>;
void setWaitSeam(WaitSeam seam);

// Stops the transfer that runs now (the wait window's "Annuller"), from the thread that waits for it. The operation
// then fails as any broken transfer does; nothing local has changed by then.
void cancelTransfer();

// One request as the client sends it. `headers` are sent in their order after Accept and Content-Type.
struct Request
{
    QByteArray method = "GET";
    QString url;
    QByteArray body;
    QByteArray accept;
    QByteArray contentType;
    QList<QByteArray> headers;
    // The body carries the password: it is never sent on to another server by a redirect.
    bool bodyHoldsCredentials = false;
};

// The final answer after redirects, or why there is none.
struct Response
{
    bool transferred = false; // an HTTP answer arrived; otherwise `failure` says why
    QString failure;          // Danish text with the detail after it
    long status = 0;
    QByteArray statusLine; // "HTTP/1.1 404 Not Found"
    QByteArray body;
};

class WebClient
{
public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    void setCredentials(const QString& username, const QString& password);
    const QString& username() const { return m_username; }
    const QString& password() const { return m_password; }
    // An extra CA certificate file (PEM) trusted beside the system's store; empty for none.
    void setExtraCaCertificateFile(const QString& path) { m_extraCaFile = path; }
    // Seconds to connect, and seconds without a byte moving before a transfer counts as hung.
    void setTimeouts(int connectSeconds, int stallSeconds);
    // The largest answer read, and the longest a whole transfer (with its redirects) may take: a server that sends
    // without end, or a byte at a time, is stopped instead of filling the memory or holding the office for hours.
    void setLimits(qint64 maxAnswerBytes, int deadlineSeconds);
    static constexpr qint64 kMaxAnswerBytes = 512LL * 1024 * 1024;
    static constexpr int kDeadlineSeconds = 15 * 60;

    // The cookie store lives in memory for this client only (the entry-system login attaches it).
    void attachCookieStore();
    bool hasCookieStore() const { return m_cookies; }
    // Whether the store holds a cookie of exactly that name.
    bool hasCookie(const QByteArray& name) const;
    // Every Set-Cookie header of every answer of this client, as the servers wrote them.
    const QList<QByteArray>& setCookieHeaders() const { return m_setCookies; }

    // Sends the request and follows at most five redirects, over https only; credentials go only to the server
    // of the first address. Never throws.
    Response perform(const Request& request);

    // The password, and its encoded forms, replaced in a text that is about to be shown.
    QString withoutSecrets(const QString& text) const;

    // The client's own Accept and Content-Type.
    static const QByteArray DefaultAccept;
    static const QByteArray JsonContentType;

private:
    struct Handle;
    Response transfer(const Request& request);

    std::unique_ptr<Handle> m_handle;
    QString m_username;
    QString m_password;
    QString m_extraCaFile;
    int m_connectSeconds = 10;
    int m_stallSeconds = 30;
    qint64 m_maxAnswerBytes = kMaxAnswerBytes;
    int m_deadlineSeconds = kDeadlineSeconds;
    bool m_cookies = false;
    QList<QByteArray> m_setCookies;
};

// A client for one user action, with the herd-book credentials and the extra CA of the settings.
std::unique_ptr<WebClient> CreateWebClient();

// The danish text for a failed answer: what the show office can do about it, then the status line.
QString httpFailureText(const QString& host, long status, const QByteArray& statusLine);

// Reads a 400 answer's "message" members (through the collection rule): the last sets LastWebError.
bool ExtractErrorMessage(const Json::Value& value);

// The answer readers, apart from the transfer: the last "id" (ParseIntLenient) or -1; 1 when a "status" member
// says "ok" in any case, else -1; the last "message" or nothing.
int idFromAnswer(QByteArrayView answer);
int statusFromAnswer(QByteArrayView answer);
std::optional<QString> messageFromAnswer(const Json::Value& value);

// Sends the request and gives the body of a 2xx answer; otherwise nothing, with LastWebError set (a 400's
// "message" only when `read400Message`). Does not clear LastWebError first.
std::optional<QByteArray> successfulAnswer(WebClient& client, const Request& request, bool read400Message);

// Logs in to the entry system with the herd-book credentials: the status of the final answer, or -1.
int LoginEntrySystem(WebClient& client);
// Whether a login answered `result` really let us in: 200, a "Login" cookie in the store, and that cookie as the
// server set it not "deleted".
bool LoginSucceeded(const WebClient& client, int result);
bool loginCookieAccepted(const QList<QByteArray>& setCookieHeaders, bool storeHoldsLogin);

// GET into a temporary dataset built from the layout: the answer's length in characters, 0 for an empty answer
// (dataset untouched) or one that is no JSON object or array, -1 on failure.
int FetchJSONDataset(WebClient& client, Data::Dataset& dataset, const Json::Layout& layout, const QString& url,
                     const QStringList& extraHeaderLines = {});

// Sends a JSON document (POST, or PUT): the answer's "id", 1 for a "status" of "ok", or the HTTP status; -1 on
// failure. `answer` gets the answer text of a success.
int PostJSONForId(WebClient& client, const QString& url, const QByteArray& json, QString* answer = nullptr);
int PutJSONForId(WebClient& client, const QString& url, const QByteArray& json, QString* answer = nullptr);
int PostJSONForStatus(WebClient& client, const QString& url, const QByteArray& json, QString* answer = nullptr);
int PostJSONForCode(WebClient& client, const QString& url, const QByteArray& json, QString* answer = nullptr);

} // namespace Gobelinox::Web
