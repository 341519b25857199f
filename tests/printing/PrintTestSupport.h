#pragma once

#include "printing/ReportDocument.h"

#include <QString>
#include <QStringList>

namespace PrintTest {

// The exhibitor whose name looks like markup in every file format.
inline const QString trickyName = QStringLiteral("<b>&{x}\\");

// The small two-page document every writer is tried with: a club header with its logo, the centred title with
// Danish letters, a ruled table with the tricky name, text turned 90°, and a second page that shows the same
// logo again. The logo file is written into `folder`.
Gobelinox::Print::Document twoPageDocument(const QString& folder);

// Runs a program and gives its standard output as UTF-8 text; an empty result and a failed expectation when it
// could not run.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr);
// The same, the output as the program wrote it, run in `folder` (for programs that leave files behind).
QByteArray runRaw(const QString& program, const QStringList& arguments, int* exitCode = nullptr,
                  const QString& folder = {});

} // namespace PrintTest
