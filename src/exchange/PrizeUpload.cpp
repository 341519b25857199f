/*
 * Sends a show's points to the herd book, but only after finding at least one record worth
 * sending. uploadShowPoints drives it: scanPoints turns the point rows into PointRowFacts by
 * joining animal and exhibitor, and scanPointRow tests and counts them until one qualifies. The
 * counts matter only when nothing is found, because they fill the warning that lists possible
 * causes. Otherwise the user is asked, pending changes are committed, and the document is built
 * and uploaded. The show's step advances only once the herd book has accepted it.
 */
#include "exchange/PrizeUpload.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/FieldNames.h"
#include "data/dmMainDb.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/HerdBook.h"

namespace Gobelinox::Exchange {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Text that is no number converts to 0, so it counts as no breeder number, just like null, 0 and
// negative values.
bool breederKnown(const QVariant& number) { return number.isValid() && !number.isNull() && number.toLongLong() > 0; }

// Only the first letter decides, after trimming and upper-casing: " d2 " becomes "D2" and gives
// false, "a1" gives true. An empty class gives true as well, and testing for it first keeps at(0)
// off an empty string.
bool pointsClass(const QString& klasse)
{
    const QString k = klasse.trimmed().toUpper();
    return k.isEmpty() || !QStringLiteral("DEGIMQ").contains(k.at(0));
}

QString quoted(const QVariant& number) { return QLatin1Char('"') + number.toString() + QLatin1Char('"'); }

} // namespace

bool pointRowQualifies(const PointRowFacts& row)
{
    return breederKnown(row.breederNumber) && row.hasDate && !row.judge.trimmed().isEmpty() && pointsClass(row.klasse);
}

// One record can raise several counters, so they need not add up to seen. A record with breeder
// number 0, no date, a judge and class "A" adds one each to seen, withoutBreeder, withoutDate and
// outsideClasses, and the scan goes on.
bool scanPointRow(PointScan& scan, const PointRowFacts& row)
{
    ++scan.seen;
    if (!breederKnown(row.breederNumber))
        ++scan.withoutBreeder;
    if (!row.hasDate)
        ++scan.withoutDate;
    if (row.judge.trimmed().isEmpty())
        ++scan.withoutJudge;
    // Unlike the three counters above, this one counts records that pass their test, so a 0 here
    // is what points to the class as the cause.
    if (pointsClass(row.klasse))
        ++scan.outsideClasses;
    // Overwritten for each record, so found stays true only because callers stop as soon as false
    // is returned.
    scan.found = pointRowQualifies(row);
    return !scan.found;
}

PointScan scanPointRows(const QList<PointRowFacts>& rows)
{
    PointScan scan;
    for (const PointRowFacts& row : rows) {
        if (!scanPointRow(scan, row))
            break;
    }
    return scan;
}

// Meant for a scan that found nothing, since only then do the counts cover every record.
QString noPointsWarning(const PointScan& s)
{
    return QStringLiteral("Der findes ingen dyr/point (") + QString::number(s.seen) +
           QStringLiteral(") til overførsel.") + kLineBreak + kLineBreak + QStringLiteral("Mulige årsager:") +
           kLineBreak + QStringLiteral("Har du foretaget præmieberegning?") + kLineBreak +
           QStringLiteral("Er der angivet dommer (") + QString::number(s.withoutJudge) +
           QStringLiteral(") og point dato (") + QString::number(s.withoutDate) + QStringLiteral(") på hvert dyr?") +
           kLineBreak + QStringLiteral("Er der angivet avlernummer (") + QString::number(s.withoutBreeder) +
           QStringLiteral(") på hvert dyr?") + kLineBreak +
           QStringLiteral("Findes der dyr som ikke er i klasse \"DEGIMQ\" (") + QString::number(s.outsideClasses) +
           QStringLiteral(")");
}

// Missing animals or exhibitors are errors only up to the first qualifying record. If the third of
// 50 records qualifies, seen ends at 3 and the other 47 are never looked up.
PointScan scanPoints(TdmMain& dm)
{
    // A cursor of its own, so that the windows' grids stay where they are.
    Data::Dataset points(QStringLiteral("pointScan"));
    points.cloneCursor(&dm.cdsPoint);
    points.setOrder({QStringLiteral("Katalognr")});
    // Column positions are resolved once here, so the loop reads values by index instead of
    // searching by name for each record.
    const int number = points.fieldIndex(QStringLiteral("Katalognr"));
    const int date = points.fieldIndex(QStringLiteral("Dato"));
    const int judge = points.fieldIndex(QStringLiteral("Dommer"));
    const int owner = dm.cdsDyr.fieldIndex(QStringLiteral("UdstillerUQ"));
    const int klasse = dm.cdsDyr.fieldIndex(QStringLiteral("Klasse"));
    const int breeder = dm.cdsUdstiller.fieldIndex(QStringLiteral("Avlernr"));

    PointScan scan;
    for (int row = 0; row < points.recordCount(); ++row) {
        const QVariant n = points.value(row, number);
        const Data::RecordPtr animal = dm.cdsDyr.lookup(QStringLiteral("Katalognr"), n);
        if (!animal)
            throw Error(QStringLiteral("Katalognr ") + quoted(n) + QStringLiteral(" ikke fundet."));
        // The animal's UdstillerUQ is matched against the exhibitor's unique key, so the breeder
        // number comes from the exhibitor and not from the animal.
        const Data::RecordPtr exhibitor =
            dm.cdsUdstiller.lookup(Data::Col::Uniquekey, dm.cdsDyr.valueOf(*animal, owner));
        if (!exhibitor)
            throw Error(QStringLiteral("Udstiller til katalognr ") + quoted(n) + QStringLiteral(" ikke fundet."));
        const QVariant dato = points.value(row, date);
        PointRowFacts facts;
        facts.breederNumber = dm.cdsUdstiller.valueOf(*exhibitor, breeder);
        facts.hasDate = dato.isValid() && !dato.isNull();
        facts.judge = points.value(row, judge).toString();
        facts.klasse = dm.cdsDyr.valueOf(*animal, klasse).toString();
        if (!scanPointRow(scan, facts))
            break;
    }
    return scan;
}

PointUploadOutcome uploadShowPoints(TdmMain& dm)
{
    // Ends without a message, whereas point records of which none qualifies get the warning below.
    if (dm.cdsPoint.isEmpty())
        return PointUploadOutcome::Stopped;
    const PointScan scan = scanPoints(dm);
    if (!scan.found) {
        Dialogs::MessageDialog(noPointsWarning(scan), Dialogs::mtWarning);
        return PointUploadOutcome::Stopped;
    }
    const QString host = herdBookHost();
    if (Dialogs::MessageDialog(QStringLiteral("Overfør point til ") + host + QStringLiteral(" ?"),
                               Dialogs::mtConfirmation) != Dialogs::mrYes)
        return PointUploadOutcome::Stopped;
    // Comes after the yes, so a refusal commits nothing here, and before the id check, so the
    // commit stands even if that check throws.
    dm.CommitTransactions();
    const Data::Field id = dm.cdsSkue.field(Data::Col::Skue::StambogID);
    // The upload is addressed by the show's herd book id, so a show without one cannot go further.
    // The empty dataset is tested first.
    if (dm.cdsSkue.isEmpty() || id.isNull())
        throw Error(QStringLiteral("Skuen er ikke oprettet i ") + host +
                    QStringLiteral(" endnu; opret den under Skuens oplysninger først."));
    const int stambogId = id.asInteger();
    const Json::Value document = HerdBook::PointDocument(dm);
    const auto client = Web::CreateWebClient();
    const int result = HerdBook::UploadPoints(*client, stambogId, document);
    // Exactly 1 means accepted; 0, a negative value or 2 all end as Failed.
    if (result != 1) {
        // Recorded as done, the step would close the menu's entry on points the herd book never got.
        Dialogs::MessageDialog(
            QStringLiteral("Pointene blev ikke overført til ") + host + QStringLiteral(". Værdi=") +
                QString::number(result) + kLineBreak +
                webFailureReason(QStringLiteral("Svaret fra ") + host + QStringLiteral(" sagde ikke \"ok\".")),
            Dialogs::mtWarning);
        return PointUploadOutcome::Failed;
    }
    advanceStep(dm, 11);
    Dialogs::ShowInformationMessage(host + QStringLiteral(" er ajourført ") + QString::number(result) + kLineBreak +
                                    Web::LastWebError);
    return PointUploadOutcome::Uploaded;
}

} // namespace Gobelinox::Exchange
