#pragma once

#include "printing/ReportDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// Turning a finished document into files. Each writer is known by a short name; the set-up window and the
// preview list them by their display names. Files are written whole or not at all: a failed write leaves any
// older file as it was and throws a Gobelinox::Error in Danish.
namespace Gobelinox::Print {

// What the PDF carries about itself.
struct DocumentInfo
{
    QString title = QStringLiteral("Skue");
    QString author = QStringLiteral("Skue");
    QString subject = QStringLiteral("Skue");
    QString keywords = QStringLiteral("Skue");
    QString creator = QStringLiteral("Gobelinox");
};

struct WriterInfo
{
    QString name;         // "pdf", "html", "rtf", "txt", "ndr"
    QString displayName;  // as the lists show it
    QStringList patterns; // "*.html", "*.htm"
};

// The file renderers, in the order the lists show them (the snapshot is not one of them).
const QList<WriterInfo>& fileRenderers();
// The snapshot writer's entry.
const WriterInfo& snapshotWriter();
// A writer by its name (any of the above), or nullptr.
const WriterInfo* writerByName(const QString& name);

// Writes the document with the named writer into the file. Throws Error on an unknown writer or a failed write.
void writeDocument(const Document& document, const QString& writerName, const QString& fileName,
                   const DocumentInfo& info = {});

// The writers themselves, onto any device.
void writePdf(const Document& document, QIODevice& device, const DocumentInfo& info);
void writeHtml(const Document& document, QIODevice& device, const DocumentInfo& info);
void writeRtf(const Document& document, QIODevice& device, const DocumentInfo& info);
void writeText(const Document& document, QIODevice& device);

// A text as RTF shows it: backslash and braces escaped, every letter beyond ASCII as a Unicode escape.
QString rtfEscaped(QStringView text);

} // namespace Gobelinox::Print
