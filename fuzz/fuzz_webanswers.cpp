#include "exchange/EntrySystem.h"
#include "exchange/WebClient.h"

#include "FuzzCheck.h"
#include "common/Errors.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Gobelinox;

// Any answer of the two services through the readers that act on it: the id, the status, the error message, the
// participants with their groups, and the login cookie. Each gives a result or a Danish error, never a crash, and
// a failed participant load leaves no row half built.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));

    const int id = Web::idFromAnswer(text);
    const int status = Web::statusFromAnswer(text);
    FUZZ_CHECK(status == 1 || status == -1, QString::number(status));
    if (const std::optional<Json::Value> document = Json::parse(text)) {
        const bool found = Web::ExtractErrorMessage(*document);
        FUZZ_CHECK(found || Web::LastWebError.isEmpty(), Web::LastWebError);
        FUZZ_CHECK(!Web::LastWebError.contains(QLatin1String("\\/")), Web::LastWebError);
    } else {
        FUZZ_CHECK(id == -1, QString::number(id));
    }

    static const std::unique_ptr<Data::Dataset> people = std::make_unique<Data::Dataset>(QStringLiteral("p"));
    static const std::unique_ptr<Data::Dataset> groups = std::make_unique<Data::Dataset>(QStringLiteral("g"));
    try {
        EntrySystem::loadParticipants(text, *people, *groups);
    } catch (const Error& e) {
        FUZZ_CHECK(!e.message().isEmpty(), QString());
    }
    FUZZ_CHECK(!people->editing() && !groups->editing(), QString());

    // The same bytes as the Set-Cookie headers of a login.
    const QList<QByteArray> headers = QByteArray(text.data(), text.size()).split('\n');
    Web::loginCookieAccepted(headers, true);
    return 0;
}
