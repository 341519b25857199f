#pragma once

#include "printing/ReportDocument.h"

#include <QString>

// The floor of a printout to PDF: cairo's PDF surface drawing the document's texts, lines and pictures at their
// final places (taken from a document made before the clock starts), without datasets, layout, shaping or
// caches. A printout's own PDF time is compared with it in the same run.
namespace BenchFloor {

// Writes the pages into the file (an empty name: into memory that is thrown away); the bytes written.
qint64 cairoPdf(const Gobelinox::Print::Document& document, const QString& file = {});

} // namespace BenchFloor
