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

// Re-reads the animals with a catalogue number (cdsDyr's rows, seen through cdsDyrList): those held here under
// the number by their keys, then the number itself. Both are indexed, so a lookup reads only those rows.
void rereadAnimalsNumbered(TdmMain& dm, int katalognr);

} // namespace Gobelinox::Judging
