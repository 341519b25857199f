#include "printing/EntryList.h"

#include "data/dmMainDb.h"

namespace Gobelinox::Print {

PageSetup entryListPageSetup(const EntryListOptions& options)
{
    PageSetup setup;
    setup.orientation = options.portrait ? Orientation::Portrait : Orientation::Landscape;
    return setup;
}

int entryRowsPerPage(bool portrait) { return portrait ? 17 : 10; }

int entryFormPages(int animals, bool portrait)
{
    const int rows = entryRowsPerPage(portrait);
    return (std::max(animals, 0) + rows - 1) / rows;
}

QString entryFormKey(const QString& breedKey, const QString& variantKey, const QString& klasse)
{
    return breedKey.trimmed() + QLatin1Char('.') + variantKey.trimmed() + QLatin1Char('.') + klasse.trimmed();
}

QString entryRemark(bool forSale, bool youthMember, const QString& remark)
{
    QString text;
    if (forSale)
        text += QStringLiteral("S ");
    if (youthMember && !remark.contains(QLatin1String("UA"), Qt::CaseInsensitive))
        text += QStringLiteral("UA ");
    return text + remark;
}

void printEntryList(Canvas&, TdmMain&, const EntryListOptions&) {}

} // namespace Gobelinox::Print
