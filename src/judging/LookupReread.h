#pragma once

#include <QString>
#include <QVariant>

class TdmMain;

namespace Gobelinox::Data {
class Dataset;
}

namespace Gobelinox::Judging {

// Re-reads from the show database the rows of cdsDyr, cdsUdstiller or cdsPoint (or one of their clones) whose
// `field` equals `value`: rows another computer changed take its values, new ones join, rows gone from the
// database or moved to another value leave or follow. Rows with changes not yet written, or being edited, are
// left alone. Only those rows travel, so a lookup costs the same on a show of any size.
void rereadRowsWhere(TdmMain& dm, Data::Dataset& dataset, const QString& field, const QVariant& value);

// Re-reads the animals with a catalogue number (cdsDyr's rows, seen through cdsDyrList). The show database has
// no index on "Dyr"."Katalognr", so the animals held here under the number are re-read by their keys, which
// are indexed; only when none is held (or all have moved to other numbers) does the number itself go to the
// database, which then reads the whole table.
void rereadAnimalsNumbered(TdmMain& dm, int katalognr);

} // namespace Gobelinox::Judging
