#pragma once

#include "printing/PrintJobs.h"

#include <QString>
#include <QStringList>

class QTextStream;

// Printing without the window: "skue --print <nr> [tilvalg] --pdf <fil> <skuemappe>". A club can make its
// catalogue for the web site every night from a script; the pages are the print dialog's, through the same
// routines and page set-up.
namespace Gobelinox::Print {

struct PrintCommand
{
    bool help = false;
    PrintChoice choice;
    QString writer; // "pdf", "txt", "html", "rtf"
    QString file;
    QString show; // the show's folder, or its name in the data folder
};

// Whether the program was started to print (or to explain how) rather than to open its window.
bool isPrintCommand(const QStringList& arguments);

// Reads the arguments after the program's name. Throws Error with a Danish message for anything it cannot use.
PrintCommand parsePrintCommand(const QStringList& arguments);

// The text of --help: the printouts by number and every option with the printouts it belongs to.
QString printCommandHelp();

// Parses, opens the show, makes the printout and writes the file. Messages go to `err`, the help to `out`.
// Returns the exit code: 0 when the file was written, 1 when not (with the reason on `err`), 2 for arguments
// that cannot be used. A message the printout shows on the way (a missing breed, a faulty trophy number) means
// the printout is not whole: the file is then not written. Questions are answered yes and noted on `err`.
int runPrintCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace Gobelinox::Print
