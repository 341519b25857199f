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
    // The groups "Hun med unger" and "Ungdyrsgruppe" are added to the standard (the shipped one has neither), each
    // with a breed of its own; the class D animals are does with their litters in the first, the class M animals
    // young-animal groups in the second, with the litters' colour, birth date and ear numbers.
    bool litterGroups = false;
    // Trophies, one for about every 300 animals (three at least), their numbers typed as the office types them
    // ("12", "12,15,18", now and then "12;15/18"), winner, breed, sex count and points filled as the trophy rule
    // fills them.
    bool trophies = false;
    // The prize table as the prize computation writes it (the real run, on the day after the show opens); needs
    // points and prizes. Only makeShow runs it, on the filled show opened afresh.
    bool prizeTable = false;
    // The club's logo, a picture written to this file and named in the club record; empty: no logo.
    QString logoFile;
    quint32 seed = 1;
    // The show's id in the herd book (StambogID), for a show that is already created there; 0: not yet.
    int stambogId = 0;
    QDate showStart = QDate(2026, 11, 14);
};

// The three files a show is opened with: the show database in its own folder, and the standard and member
// databases it is read with.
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
    int trophies = 0;
    int prizes = 0; // rows of the prize table
};

// Fills an opened, empty show: the show record, judges, exhibitors, their animals numbered 1..N in catalogue order
// (Katalognr), and optionally the points.
// The rows are written in one change log per table; the data rules' checks are kept by construction, so every
// animal would pass the check before posting.
ShowCounts fillShow(TdmMain& dm, const ShowPlan& plan);

// The prize computation over an opened, filled show with points, as the prize window runs it; the animals
// without points are passed over without asking. Throws Gobelinox::Error when the run did not complete.
int computePrizeTable(TdmMain& dm, const ShowPlan& plan);

// Where the standard and member databases of a made show are.
enum class DataFiles
{
    // Copies beside the show: the show and the changes made to its standard stay apart from everything else
    // (tests and benchmarks).
    Copied,
    // The data folder's own files, as the program opens a show: the show folder gets the show database only,
    // and the litter groups go into the data folder's standard, so the program prints the show whole.
    Shared,
};

// The show database is copied from the data folder's template into `folder` (with DataFiles::Copied, the
// standard and member databases too); a data module opens it and fillShow fills it; with plan.prizeTable the show
// is opened afresh and computePrizeTable runs on it. The caller has set the program's folders
// (uGlobal::InitPaths) because the data module reads its defaults file.
ShowCounts makeShow(const QString& dataFolder, const QString& folder, const ShowPlan& plan, ShowFiles* files = nullptr,
                    DataFiles data = DataFiles::Copied);

} // namespace Gobelinox::Tools
