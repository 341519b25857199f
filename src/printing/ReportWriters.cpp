/*
 * Maps a short format name to the writer that saves a document as that kind of file. The name is
 * looked up first, then the matching writer fills a QSaveFile, which replaces the target only when
 * committed. Failures reach the caller as Error with a Danish message.
 */
#include "printing/ReportWriters.h"

#include "common/Errors.h"
#include "printing/Snapshot.h"

#include <QSaveFile>

namespace Gobelinox::Print {

// The list is built once and lives as long as the program, so pointers into it from writerByName
// stay valid. The snapshot format is kept out of it and has to be asked for separately.
const QList<WriterInfo>& fileRenderers()
{
    static const QList<WriterInfo> renderers = {
        {QStringLiteral("pdf"), QStringLiteral("Adobe Acrobat (PDF)"), {QStringLiteral("*.pdf")}},
        {QStringLiteral("html"),
         QStringLiteral("Web Page (HTML)"),
         {QStringLiteral("*.html"), QStringLiteral("*.htm")}},
        {QStringLiteral("rtf"), QStringLiteral("Rich Text Format (RTF)"), {QStringLiteral("*.rtf")}},
        {QStringLiteral("txt"), QStringLiteral("Plain Text (TXT)"), {QStringLiteral("*.txt")}},
    };
    return renderers;
}

const WriterInfo& snapshotWriter()
{
    static const WriterInfo snapshot{
        QStringLiteral("ndr"), QStringLiteral("Udskriftsfil (NDR)"), {QStringLiteral("*.ndr")}};
    return snapshot;
}

const WriterInfo* writerByName(const QString& name)
{
    if (name == snapshotWriter().name)
        return &snapshotWriter();
    for (const WriterInfo& writer : fileRenderers()) {
        if (writer.name == name)
            return &writer;
    }
    return nullptr;
}

void writeDocument(const Document& document, const QString& writerName, const QString& fileName,
                   const DocumentInfo& info)
{
    // Checked before the file is opened, and it is what lets the last branch below take any
    // remaining name as the snapshot.
    if (!writerByName(writerName))
        throw Error(QStringLiteral("Ukendt filformat: \"%1\".").arg(writerName));
    auto failed = [&fileName](const QString& reason) {
        return Error(QStringLiteral("Udskriften kunne ikke gemmes i filen \"%1\":\r\n%2").arg(fileName, reason));
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    if (writerName == QLatin1String("pdf"))
        writePdf(document, file, info);
    else if (writerName == QLatin1String("html"))
        writeHtml(document, file, info);
    else if (writerName == QLatin1String("rtf"))
        writeRtf(document, file, info);
    else if (writerName == QLatin1String("txt"))
        writeText(document, file);
    else
        writeSnapshot(document, file);
    // A write that failed half-way leaves the error on the device; commit then refuses and the old file stays.
    if (file.error() != QFileDevice::NoError) {
        // The reason must be read first, because cancelWriting puts its own error in its place.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw failed(reason);
    }
    // Only here does the new content take the target's name; leaving earlier, also by an exception
    // from a writer, discards it.
    if (!file.commit())
        throw failed(file.errorString());
}

} // namespace Gobelinox::Print
