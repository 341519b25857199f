#pragma once

#include "printing/ReportDocument.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The program's own file of a finished printout (".ndr"): the document as the canvas recorded it, so that it can
// be opened, looked at and printed later. Only files this program wrote are read; anything else, and any file
// damaged or cut short, is refused with a Danish message before a single page is shown.
namespace Gobelinox::Print {

inline constexpr char snapshotMagic[8] = {'G', 'X', 'S', 'K', 'N', 'D', 'R', '\x1a'};
inline constexpr quint32 snapshotVersion = 1;

void writeSnapshot(const Document& document, QIODevice& device);
QByteArray snapshotBytes(const Document& document);

// Throws Gobelinox::Error with a Danish text (naming `fileName` when given) for anything but a sound file.
Document readSnapshot(QByteArrayView bytes, const QString& fileName = {});
Document loadSnapshotFile(const QString& fileName);

} // namespace Gobelinox::Print
