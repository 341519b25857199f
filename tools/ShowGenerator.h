#pragma once

#include <QDate>
#include <QString>

class TdmMain;

// Realistic show databases of any size, for the benchmarks, for trying windows on a full show and for tests that
// need many rows. Everything follows from the seed: the same seed gives the same show.
namespace Gobelinox::Tools {

struct ShowPlan
{
    int exhibitors = 700;
    int animals = 5000;
    bool points = false; // one points row per animal that came (the judging is over)
    // What a prize computation needs besides the points: class priorities and minima, Stamdyr and Grpnr groups
    // for classes E, F and G, animals in other classes, litter and product scores, and a few animals without
    // points or not eligible for a prize. Drawn from a generator of its own, so the show is otherwise the same.
    bool prizes = false;
    quint32 seed = 1;
    // The show's id in the herd book (StambogID), for a show that is already created there; 0: not yet.
    int stambogId = 0;
    QDate showStart = QDate(2026, 11, 14);
};

// The three files of a show as the database window lays them out: the show database in its own folder, the
// standard and member databases beside it.
struct ShowFiles
{
    QString show;     // <folder>/SKUE.GDB
    QString standard; // <folder>/STANDARD.GDB
    QString member;   // <folder>/MEDLEM.FDB
};

// Copies the empty show template and the standard and member files from the program's Data folder.
// Throws Gobelinox::Error when a file cannot be copied.
ShowFiles copyShowFiles(const QString& dataFolder, const QString& folder);

struct ShowCounts
{
    int exhibitors = 0;
    int animals = 0;
    int points = 0;
    int judges = 0;
};

// Fills an opened, empty show: the show record, judges, exhibitors, their animals numbered 1..N in catalogue order
// (Katalognr), and optionally the points.
// The rows are written in one change log per table; the data rules' checks are kept by construction, so every
// animal would pass the check before posting.
ShowCounts fillShow(TdmMain& dm, const ShowPlan& plan);

// copyShowFiles, then a data module opens the copy and fillShow fills it. The caller has set the program's
// folders (uGlobal::InitPaths) because the data module reads its defaults file.
ShowCounts makeShow(const QString& dataFolder, const QString& folder, const ShowPlan& plan, ShowFiles* files = nullptr);

} // namespace Gobelinox::Tools
