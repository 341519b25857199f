/*
 * Refreshes one dataset row from its database table. The table and its transaction follow from the
 * store behind the dataset, the row is fetched by Uniquekey, and the store receives the result.
 */
#include "entries/RowReread.h"

#include "data/dataset/Provider.h"
#include "data/dmMainDb.h"

using namespace Gobelinox::Data;

namespace Gobelinox::Entries {

void rereadCurrentRow(TdmMain& dm, Dataset& dataset)
{
    const RecordPtr record = dataset.currentRecord();
    if (!record || dataset.editing() || dataset.store()->changeFor(record))
        return;
    QString table;
    Fb::Transaction* transaction = nullptr;
    // Stores are compared, not datasets, so another dataset on the same store is recognised too.
    if (dataset.store() == dm.cdsUdstiller.store()) {
        table = QStringLiteral("Udstiller");
        transaction = &dm.store.taMain;
    } else if (dataset.store() == dm.cdsDyr.store()) {
        table = QStringLiteral("Dyr");
        transaction = &dm.store.taMain;
    } else if (dataset.store() == dm.cdsMedlem.store()) {
        table = QStringLiteral("Medlem");
        transaction = &dm.store.taMedlem;
    } else {
        return;
    }
    TableSource source;
    source.table = table;
    source.keyFields = QStringList{QStringLiteral("Uniquekey")};
    try {
        Provider provider(*transaction, source);
        const std::optional<QVector<QVariant>> now = provider.refetch(*dataset.store(), record->values);
        dm.CommitTransactions();
        // A null pointer tells the store that the row no longer exists.
        dataset.store()->refreshRecord(record, now ? &*now : nullptr);
    } catch (...) {
        // The failing path commits as well before the error goes on to the caller.
        dm.CommitTransactions();
        throw;
    }
}

} // namespace Gobelinox::Entries
