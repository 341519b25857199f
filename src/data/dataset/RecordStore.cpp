/*
 * Holds a table's rows in memory together with a change log of at most one entry per row and hash
 * indexes built on demand. Inserting, updating and removing each alter the rows, keep the built
 * indexes in step, log the change and then emit a signal, so a listener finds rows, indexes and
 * log in agreement. The log keeps the order of first change, and a second hash maps a record's
 * address to its position there. Indexes are keyed by field values, so a record is taken out of
 * them before its values change and put back afterwards.
 */
#include "data/dataset/RecordStore.h"

namespace Gobelinox::Data {
namespace {
// Values are compared as text, so the number 5 and the text "5" share a key. A null shares its key
// with an empty text.
QString indexKey(const QVariant& value) { return value.isValid() ? value.toString() : QString(); }
} // namespace

RecordStore::RecordStore(QVector<FieldDef> fields) : m_fields(std::move(fields))
{
    // Names are lowered here and in fieldIndex, which makes the look-up ignore case. Of two names
    // that differ only in case, the later field would win.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i].name.toLower(), i);
}

int RecordStore::fieldIndex(const QString& name) const { return m_fieldIndex.value(name.toLower(), -1); }

void RecordStore::load(std::vector<RecordPtr> records)
{
    m_records = std::move(records);
    // The log, its positions and the indexes all refer to the old rows, so they go together with
    // them. find builds an index again from the new rows when it is next asked.
    m_changes.clear();
    m_changeIndex.clear();
    m_indexes.clear();
    emit reset();
}

void RecordStore::clear() { load({}); }

// Touches the fields that already have an index; the others cost nothing until find asks for them.
void RecordStore::indexAdd(const RecordPtr& record)
{
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it)
        it.value().insert(indexKey(record->values.value(it.key())), record);
}

void RecordStore::indexRemove(const RecordPtr& record)
{
    // The entry is found by the record's present values, so this has to run while the record still
    // holds the values it was indexed under.
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it)
        it.value().remove(indexKey(record->values.value(it.key())), record);
}

// The first call for a field walks all rows to build its index; later calls are a single hash
// look-up. Among rows with the same value the one indexed last is returned, and a null pointer
// when there is none.
RecordPtr RecordStore::find(int field, const QVariant& value) const
{
    auto it = m_indexes.find(field);
    if (it == m_indexes.end()) {
        QMultiHash<QString, RecordPtr> index;
        index.reserve(qsizetype(m_records.size()));
        for (const RecordPtr& r : m_records)
            index.insert(indexKey(r->values.value(field)), r);
        it = m_indexes.insert(field, std::move(index));
    }
    return it.value().value(indexKey(value));
}

// The pointer leads into m_changes and holds only until the log next grows or shrinks.
const Change* RecordStore::changeFor(const RecordPtr& record) const
{
    const auto it = m_changeIndex.constFind(record.get());
    return it == m_changeIndex.constEnd() ? nullptr : &m_changes[size_t(*it)];
}

void RecordStore::logChange(Change::Kind kind, const RecordPtr& record, const QVector<QVariant>& original)
{
    if (!m_logChanges)
        return;
    // A row has one entry at most; the index finds it, so that a bulk change of every row stays linear.
    const auto it = m_changeIndex.constFind(record.get());
    if (it != m_changeIndex.constEnd()) {
        Change& change = m_changes[size_t(*it)];
        // A row inserted and then removed leaves no entry; a row modified and then removed leaves
        // one Deleted entry with the values from before the modification.
        if (kind == Change::Kind::Deleted) {
            if (change.kind == Change::Kind::Inserted)
                dropChange(record); // never reached the database: nothing to write
            else
                change.kind = Change::Kind::Deleted; // keeps the old values: the row is found by them
        }
        return; // a later modification keeps the first old values and an insert stays an insert
    }
    m_changeIndex.insert(record.get(), qsizetype(m_changes.size()));
    m_changes.push_back({kind, record, original});
}

void RecordStore::dropChange(const RecordPtr& record)
{
    const auto it = m_changeIndex.constFind(record.get());
    if (it == m_changeIndex.constEnd())
        return;
    // The position is copied first because erasing ends the iterator. Dropping entry 1 of 4 moves
    // entries 2 and 3 to 1 and 2, and their stored positions follow below.
    const qsizetype at = *it;
    m_changeIndex.erase(it);
    m_changes.erase(m_changes.begin() + at);
    // Entries after the dropped one move up (none when the newest goes, as when all are undone).
    for (size_t i = size_t(at); i < m_changes.size(); ++i)
        m_changeIndex[m_changes[i].record.get()] = qsizetype(i);
}

void RecordStore::insert(const RecordPtr& record)
{
    m_records.push_back(record);
    indexAdd(record);
    logChange(Change::Kind::Inserted, record, {});
    emit recordInserted(record);
}

void RecordStore::update(const RecordPtr& record, const QVector<QVariant>& values)
{
    // A copy is needed: it becomes the old values in the log after the record has been
    // overwritten.
    const QVector<QVariant> old = record->values;
    indexRemove(record);
    record->values = values;
    indexAdd(record);
    logChange(Change::Kind::Modified, record, old);
    emit recordChanged(record);
}

void RecordStore::remove(const RecordPtr& record)
{
    const auto it = std::find(m_records.begin(), m_records.end(), record);
    if (it == m_records.end())
        return;
    indexRemove(record);
    m_records.erase(it);
    // These values count as the old ones only when the row has no entry yet; otherwise logChange
    // keeps those logged earlier.
    logChange(Change::Kind::Deleted, record, record->values);
    emit recordRemoved(record);
}

// The row comes back at the end, not at its former place. Nothing is logged, since both callers
// have just dropped its entry.
void RecordStore::restore(const RecordPtr& record)
{
    m_records.push_back(record);
    indexAdd(record);
    emit recordInserted(record);
}

void RecordStore::mergeChangeLog()
{
    m_changes.clear();
    m_changeIndex.clear();
}

void RecordStore::revertRecord(const RecordPtr& record)
{
    const Change* change = changeFor(record);
    if (change == nullptr)
        return;
    // Dropping the entry destroys it, while its kind and old values are still needed below.
    const Change c = *change;
    dropChange(record);
    switch (c.kind) {
    case Change::Kind::Inserted: {
        const auto it = std::find(m_records.begin(), m_records.end(), record);
        if (it != m_records.end()) {
            indexRemove(record);
            m_records.erase(it);
            emit recordRemoved(record);
        }
        break;
    }
    case Change::Kind::Modified:
        indexRemove(record);
        record->values = c.original;
        indexAdd(record);
        emit recordChanged(record);
        break;
    case Change::Kind::Deleted:
        // A row modified before its deletion still carries the modified values, so the old ones go
        // back before restore indexes it.
        record->values = c.original;
        restore(record);
        break;
    }
}

void RecordStore::cancelUpdates()
{
    // Undo the newest change first, so that a row's oldest values win.
    while (!m_changes.empty())
        revertRecord(m_changes.back().record);
}

void RecordStore::refreshRecord(const RecordPtr& record, const QVector<QVariant>* values)
{
    const Change* change = changeFor(record);
    // Read before dropChange, which removes the entry that the pointer leads to.
    const bool wasDeleted = change && change->kind == Change::Kind::Deleted;
    dropChange(record);
    const bool present = std::find(m_records.begin(), m_records.end(), record) != m_records.end();
    if (values == nullptr) {
        if (present) {
            indexRemove(record);
            std::erase(m_records, record);
            emit recordRemoved(record);
        }
        return;
    }
    if (present)
        indexRemove(record);
    record->values = *values;
    if (present) {
        indexAdd(record);
        emit recordChanged(record);
    } else if (wasDeleted) {
        // A row that is neither present nor logged as deleted gets the new values but does not
        // return to the store.
        restore(record);
    }
}

QVector<QVariant> RecordStore::mergedValues(const QVector<QVariant>& mine, const QVector<QVariant>& original,
                                            const QVector<QVariant>& inDatabase)
{
    // With mine {A, 7}, original {A, 5} and database {B, 6} the result is {B, 7}: the first column
    // was untouched and takes B, the second was changed and stays 7 over the other user's 6.
    QVector<QVariant> merged = mine;
    for (qsizetype f = 0; f < merged.size(); ++f) {
        // A column this user never touched may hold another user's newer value: that one stays.
        if (f < original.size() && f < inDatabase.size() && sameValue(mine[f], original[f]))
            merged[f] = inDatabase[f];
    }
    return merged;
}

void RecordStore::mergeRecord(const RecordPtr& record, const QVector<QVariant>& inDatabase)
{
    const auto it = m_changeIndex.constFind(record.get());
    if (it == m_changeIndex.constEnd())
        return;
    Change& change = m_changes[size_t(*it)];
    if (change.kind == Change::Kind::Inserted)
        return;
    if (change.kind == Change::Kind::Modified) {
        // Worked out before change.original is replaced below, since the old values tell which
        // columns were changed.
        const QVector<QVariant> merged = mergedValues(record->values, change.original, inDatabase);
        indexRemove(record);
        record->values = merged;
        indexAdd(record);
        change.original = inDatabase;
        emit recordChanged(record);
        return;
    }
    change.original = inDatabase; // a deletion finds the row as it is now
}

void RecordStore::rebaseRecord(const RecordPtr& record, const QVector<QVariant>& values)
{
    // The record itself is untouched, so neither the indexes nor the listeners need to hear of it.
    const auto it = m_changeIndex.constFind(record.get());
    if (it != m_changeIndex.constEnd() && m_changes[size_t(*it)].kind != Change::Kind::Inserted)
        m_changes[size_t(*it)].original = values;
}

} // namespace Gobelinox::Data
