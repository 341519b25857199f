#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class TdmMain;

namespace Gobelinox::Data {
class Dataset;
}

// Brings the local breed standard in line with the herd book's copy: local rows are linked to the herd-book rows
// by their keys in OnlineUQ, take over names, sort positions and flags, and what is missing is added. Nothing
// local is ever deleted, and herd-book rows whose validity has ended are left alone.
namespace Gobelinox::Standard {

// The herd book's standard as fetched, in the herd-book layouts. The rows are read as they are stored; masters,
// orders and filters of the datasets do not matter.
struct HerdBookStandard
{
    Data::Dataset& varList;  // cdsTempVarList
    Data::Dataset& groups;   // cdsTempGroup
    Data::Dataset& breeds;   // cdsTempRaces
    Data::Dataset& points;   // cdsTempPoints
    Data::Dataset& variants; // cdsTempVariants
};

// The "Vent venligst" window of the run, as the run sees it: the values beside "Gruppe :", "Race :" and
// "Variant :", and the bar from 0 to 100.
class WaitFormProgress
{
public:
    virtual ~WaitFormProgress() = default;
    // Shown with the hour-glass cursor until close().
    virtual void show() = 0;
    virtual void setGroup(const QString& text) = 0;
    virtual void setRace(const QString& text) = 0;
    virtual void setVariant(const QString& text) = 0;
    virtual void setPercent(int percent) = 0;
    // Lets the windows paint; the user's clicks and keys wait.
    virtual void processMessages() = 0;
    virtual void close() = 0;
};

enum class SyncOutcome
{
    Refused,   // the fetched data cannot be used: nothing changed
    Declined,  // the question was answered no
    Completed, // linked, and the exchange step is 1 or more
    Failed     // stopped by an error: what was stored before it stays, the step is unchanged
};

// Why the fetched data cannot be used (a list empty, a key empty or repeated within its list); empty when it can.
// Checked before anything local changes: an empty list would otherwise clear every link and still count as done.
QString checkHerdBookStandard(const HerdBookStandard& herd);

// Whether a herd-book row whose validity ends at `aktivTil` is no longer taken over on `today`: set, after the
// first day of the calendar (the empty date counts as unset), and before today.
bool isExpired(const QVariant& aktivTil, const QDate& today);

class StandardSync
{
public:
    using Today = std::function<QDate()>;

    // `today` is asked once, when the variant list's pass starts; by default the machine's date.
    StandardSync(TdmMain& dm, const HerdBookStandard& herd, WaitFormProgress& progress, Today today = {});

    // The whole run: the check, reading the standard again, the question, the clean-up and the passes, and the
    // exchange step. Messages go through the message dialogs; the error of a failed run is lastError().
    SyncOutcome run();
    const QString& lastError() const { return m_lastError; }

    // The question before the run.
    static QString question();

private:
    struct Tables;
    // The clean-up and the passes; throws at the first error, leaving the last rows unwritten in the change logs.
    void synchronize(Tables& t);
    void cleanUp(Tables& t);
    void finishCleanUp(Tables& t);
    void variantListPass(Tables& t);
    void groupPass(Tables& t);
    // Writes what the passes have posted since the last time.
    void writePending(Tables& t);

    TdmMain& m_dm;
    HerdBookStandard m_herd;
    WaitFormProgress& m_progress;
    Today m_today;
    QDate m_day;
    QString m_lastError;
};

} // namespace Gobelinox::Standard
