#pragma once

#include <QString>
#include <QStringList>

class IniFile;
class TdmMain;

// The show window's standards: what the three "Anvend standard" buttons keep for new shows, and the texts
// of the classes.
namespace Gobelinox::Show {

void storeClassStandard(TdmMain& dm, IniFile& defaults);
void storeCatalogueStandard(TdmMain& dm, IniFile& defaults);
void storeClubStandard(TdmMain& dm, IniFile& defaults);

// The description of an open class as the catalogue tab lists it; empty for S.
QString classDescription(const QString& letter);
// The open classes, each as letter, tab, description and line break, in the order A to Q (never S).
QString openClassesText(TdmMain& dm);
// The 29 alphabet rotations that order the exhibitors in the catalogue: "A-Å", "B-Å,A", … "Å,A-Ø".
QStringList catalogueOrders();

} // namespace Gobelinox::Show
