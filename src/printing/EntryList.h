#pragma once

#include "printing/ReportCanvas.h"

#include <QString>

class TdmMain;

// The entry forms with the owner's declaration: one form per exhibitor and breed, variant and class entered, the
// animals in a ruled table, the declaration and the signature line with "Side n af m" counted within the form.
namespace Gobelinox::Print {

struct EntryListOptions
{
    bool leaveOutAge = false; // "Udelad beregnet alder på udskrift"
    bool forSale = false;     // "Medtag Til Salg"
    bool portrait = false;    // "Udskriv lodret"; otherwise landscape with the judge's columns
};

// A4 portrait or landscape, margins 1.5 cm.
PageSetup entryListPageSetup(const EntryListOptions& options);

// Animals per page of a form: 17 in portrait, 10 in landscape.
int entryRowsPerPage(bool portrait);
// The pages of a form of `animals` animals.
int entryFormPages(int animals, bool portrait);
// The key that decides an animal's form: breed key, variant key and class, each trimmed, joined by full stops.
QString entryFormKey(const QString& breedKey, const QString& variantKey, const QString& klasse);
// The remark column: "S " for sale, "UA " for a youth member unless the remark holds UA in any case, the remark.
QString entryRemark(bool forSale, bool youthMember, const QString& remark);

// Draws every form. Reads the data module's rows without moving any of its datasets.
void printEntryList(Canvas& canvas, TdmMain& dm, const EntryListOptions& options);

} // namespace Gobelinox::Print
