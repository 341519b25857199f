/*
 * Lets the exchange tests find the simulator, steer it and read what it recorded. load comes
 * first: it fills the map of names and values from which control takes the address of the control
 * endpoint. Resetting, scripting a fault and listing the requests are each one HTTP call through
 * control, with JSON in both directions. The free functions at the end pick headers and form
 * fields out of a recorded request and need no simulator object.
 */
#include "SimulatorSupport.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <stdexcept>

bool Simulator::load(QString* error)
{
    const QString path = qEnvironmentVariable("SKUE_SIMULATOR_ENV");
    if (path.isEmpty()) {
        *error = QStringLiteral("SKUE_SIMULATOR_ENV is not set: run the test through ctest (fixture Simulator)");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Split at the first equals sign, so a value may hold more of them: "A=b=c" gives A the
        // value "b=c". Lines without a name before the sign are passed over.
        if (eq > 0)
            m_values.insert(line.left(eq), line.mid(eq + 1));
    }
    // Checked here so that an incomplete file is reported by key, and not later as a failed
    // connection. An empty value counts as lacking.
    for (const char* key : {"ENTRY_BASE_URL", "HERDBOOK_BASE_URL", "WRONGNAME_BASE_URL", "UNTRUSTED_BASE_URL",
                            "PLAIN_HTTP_URL", "CA_FILE", "CONTROL_URL", "USERNAME", "PASSWORD"}) {
        if (value(key).isEmpty()) {
            *error = QStringLiteral("%1 lacks %2").arg(path, QString::fromLatin1(key));
            return false;
        }
    }
    return true;
}

namespace {

size_t collect(char* data, size_t size, size_t count, void* target)
{
    // libcurl may call this several times for one answer, each time with a piece that has no
    // terminating zero. Returning another number than it passed in would abort the transfer.
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

} // namespace

nlohmann::ordered_json Simulator::control(const char* method, const QString& path,
                                          const nlohmann::ordered_json& body) const
{
    QString base = value("CONTROL_URL");
    // The paths begin with a slash, so a base that ends in one would give "//reset".
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QByteArray url = (base + path).toUtf8();
    const std::string payload = body.dump();
    std::string answer;
    CURL* h = curl_easy_init();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    if (std::string(method) == "POST") {
        // curl does not copy the body, so payload has to live until the transfer is done. Other
        // methods go out as curl's default GET, and the dumped body is then not sent.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, payload.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(payload.size()));
    }
    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // The list belongs to the caller and is in use during the transfer, so it is freed after it,
    // and before the throw below.
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    if (rc != CURLE_OK || status != 200)
        throw std::runtime_error("simulator control " + std::string(method) + " " + path.toStdString() + " failed: " +
                                 curl_easy_strerror(rc) + " status " + std::to_string(status) + " " + answer);
    // An empty answer becomes a null value, because parse throws on empty text.
    return answer.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(answer);
}

QString Simulator::origin(const QString& url)
{
    const QUrl u(url);
    return u.scheme() + QStringLiteral("://") + u.host() + QLatin1Char(':') + QString::number(u.port());
}

std::string recordedHeader(const nlohmann::ordered_json& request, const std::string& name)
{
    // Headers are recorded as pairs of name and value, so a name can occur twice; the first one
    // wins.
    for (const auto& pair : request.at("headers")) {
        const std::string n = pair.at(0).get<std::string>();
        if (QString::fromStdString(n).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return pair.at(1).get<std::string>();
    }
    return {};
}

// Tells an absent header from one sent with an empty value, which recordedHeader returns alike.
bool hasRecordedHeader(const nlohmann::ordered_json& request, const std::string& name)
{
    for (const auto& pair : request.at("headers")) {
        if (QString::fromStdString(pair.at(0).get<std::string>())
                .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::string formField(const std::string& body, const std::string& name)
{
    for (const QString& pair : QString::fromStdString(body).split(QLatin1Char('&'))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq >= 0 && pair.left(eq) == QString::fromStdString(name)) {
            QByteArray value = pair.mid(eq + 1).toLatin1();
            // The plus signs are turned into spaces before the percent codes are decoded:
            // "a%2Bb+c" gives "a+b c". The other way round, the encoded plus would become a space
            // too.
            value.replace('+', ' ');
            return QByteArray::fromPercentEncoding(value).toStdString();
        }
    }
    return {};
}
