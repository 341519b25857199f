#include "FuzzCheck.h"
#include "common/Errors.h"
#include "printing/ReportWriters.h"
#include "printing/Snapshot.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

using namespace Gobelinox;
using namespace Gobelinox::Print;

// Any file handed to "Åbn": it is refused with a Danish message, or it loads into a document whose every
// reference holds, that the text writer walks, and that saves into a file that loads to the same document again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Document document;
    try {
        document = readSnapshot(bytes, QStringLiteral("fuzz.ndr"));
    } catch (const Error& e) {
        FUZZ_CHECK(e.message().startsWith(QStringLiteral("Filen \"fuzz.ndr\"")), e.message());
        return 0;
    }
    for (const Page& page : document.pages) {
        for (const Item& item : page.items) {
            if (item.kind == ItemKind::Text)
                FUZZ_CHECK(qsizetype(item.textStart) + qsizetype(item.textLength) <= page.text.size(), QString());
        }
    }
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    writeText(document, sink);
    FUZZ_CHECK(sink.data().count('\f') == document.pageCount(), QString());

    const QByteArray saved = snapshotBytes(document);
    Document again;
    try {
        again = readSnapshot(saved);
    } catch (const Error& e) {
        FUZZ_CHECK(false, QStringLiteral("its own file is refused: ") + e.message());
    }
    FUZZ_CHECK(again.pageCount() == document.pageCount(), QString());
    FUZZ_CHECK(again.fonts == document.fonts, QString());
    FUZZ_CHECK(snapshotBytes(again) == saved, QString());
    return 0;
}
