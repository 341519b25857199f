#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TdmMain;

// The points and prizes of the show sent to the herd book from the prize window.
namespace Gobelinox::Exchange {

// What decides whether a point record goes to the herd book.
struct PointRowFacts
{
    QVariant breederNumber; // the exhibitor's Avlernr; null when it has none
    bool hasDate = false;   // the record's Dato
    QString judge;          // the record's Dommer (a judge's key)
    QString klasse;         // the animal's class
};

// The herd book takes points of animals judged on a date by a named judge, shown by a breeder with a number,
// outside the classes it keeps no points for (D, E, G, I, M and Q).
bool pointRowQualifies(const PointRowFacts& row);

// The scan that looks for a record to send, with what it saw on the way.
struct PointScan
{
    bool found = false;     // a qualifying record; the scan stopped there
    int seen = 0;           // records looked at
    int withoutBreeder = 0; // exhibitor's Avlernr 0 or none
    int withoutDate = 0;
    int withoutJudge = 0;
    int outsideClasses = 0; // class none of D, E, G, I, M, Q
};

// Counts one record into the scan; false when the scan stops there (the record qualifies).
bool scanPointRow(PointScan& scan, const PointRowFacts& row);
PointScan scanPointRows(const QList<PointRowFacts>& rows);

// The warning when no record qualifies, built from the scan's counts.
QString noPointsWarning(const PointScan& scan);

// The scan over the show's point records in their order. Throws Gobelinox::Error "Katalognr "n" ikke fundet."
// or "Udstiller til katalognr "n" ikke fundet." at a record whose animal or exhibitor is missing.
PointScan scanPoints(TdmMain& dm);

enum class PointUploadOutcome
{
    Stopped,  // no point records, none to send, or the question answered no: nothing sent
    Uploaded, // the herd book took them; the step moved from 10 to 11
    Failed,   // sent, not taken: the step stays
};

// The upload with its question and messages.
PointUploadOutcome uploadShowPoints(TdmMain& dm);

} // namespace Gobelinox::Exchange
