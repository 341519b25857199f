#include "exchange/Json.h"

#include "FuzzCheck.h"
#include "common/Errors.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

// A temporary dataset with a field of every type, so that each member of an answer meets each conversion.
Json::Layout everyType()
{
    return {{defineField(QStringLiteral("navn"), FieldType::String, 40),
             defineField(QStringLiteral("tekst"), FieldType::Memo),
             defineField(QStringLiteral("lille"), FieldType::SmallInt),
             defineField(QStringLiteral("id"), FieldType::Integer),
             defineField(QStringLiteral("stor"), FieldType::LargeInt),
             defineField(QStringLiteral("solgt"), FieldType::Boolean, 1),
             defineField(QStringLiteral("point"), FieldType::Float),
             defineField(QStringLiteral("pris"), FieldType::Currency),
             defineField(QStringLiteral("dato"), FieldType::Date), defineField(QStringLiteral("kl"), FieldType::Time),
             defineField(QStringLiteral("tid"), FieldType::DateTime)},
            QStringLiteral("navn;id")};
}

void checkAscii(const QByteArray& json)
{
    for (const char c : json)
        FUZZ_CHECK(uchar(c) >= 32 && uchar(c) <= 127, QString::fromLatin1(json));
}

} // namespace

// Any answer of a web service: what the reader accepts is written as plain ASCII that reads back as the same
// document, and loading it into a dataset either gives rows or a Danish error, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<Json::Value> document = Json::parse(text, &error);
    if (!document) {
        FUZZ_CHECK(!error.isEmpty(), QString());
        return 0;
    }
    const QByteArray written = Json::toJson(*document);
    checkAscii(written);
    const std::optional<Json::Value> again = Json::parse(written, &error);
    FUZZ_CHECK(again.has_value(), error + QStringLiteral(" in ") + QString::fromLatin1(written));
    FUZZ_CHECK(*again == *document, QString::fromLatin1(written));
    FUZZ_CHECK(Json::toJson(*again) == written, QString::fromLatin1(written));

    static const std::unique_ptr<Dataset> ds = std::make_unique<Dataset>(QStringLiteral("cdsTempFuzz"));
    Json::BuildTemporaryDataset(*ds, everyType());
    try {
        Json::loadJSONToDataset(*ds, text);
    } catch (const Error& e) {
        FUZZ_CHECK(!e.message().isEmpty(), QString());
    }
    FUZZ_CHECK(ds->state() == DatasetState::Browse, QString());
    // Whatever was stored goes out again as JSON that reads.
    Json::Value rows = Json::Value::array();
    for (ds->first(); !ds->eof(); ds->next()) {
        Json::Value row = Json::Value::object();
        for (int f = 0; f < ds->fieldCount(); ++f) {
            const Field field = ds->field(f);
            Json::storeFieldValueToJSON(row, &field, field.name());
        }
        rows.append(std::move(row));
    }
    const QByteArray out = Json::toJson(rows);
    checkAscii(out);
    FUZZ_CHECK(Json::parse(out).has_value(), QString::fromLatin1(out));
    return 0;
}
