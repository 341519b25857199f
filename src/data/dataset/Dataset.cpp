/*
 * Keeps a cursor over records in memory, with editing, sorting, filtering and master-detail links.
 * The records live in a RecordStore that several datasets can share; each dataset has its own
 * m_view, the accepted records in order, and m_recNo, the current row in it. An edit works on
 * m_buffer until post() hands the values to the store, whose signals then bring the view of each
 * attached dataset up to date. Moving the cursor posts an open edit first. A detail rebuilds its
 * view when its master's current row moves or changes.
 */
#include "data/dataset/Dataset.h"

#include "common/Errors.h"
#include "data/fb/Latin1.h"

#include <QRegularExpression>

namespace Gobelinox::Data {
namespace {

// Danish alphabetical order: æ, ø and å after z; case decides only between otherwise equal texts.
int danishRank(QChar c)
{
    // Plain ASCII is most of what is sorted (keys, names): lower-cased without asking the Unicode tables.
    const char16_t u = c.unicode();
    if (u < 0x80) {
        const char16_t lower = (u >= u'A' && u <= u'Z') ? char16_t(u + 0x20) : u;
        // Moves the characters from 0x7B up out of the way, so that 0x7B to 0x7D are free for æ, ø
        // and å: "{" (0x7B) becomes 0x17B and sorts after å, while "A" and "a" both become 0x61.
        return lower < 0x7B ? lower : lower + 0x100;
    }
    const QChar l = c.toLower();
    switch (l.unicode()) {
    case u'æ':
    case u'ä': return 0x7B;
    case u'ø':
    case u'ö': return 0x7C;
    case u'å': return 0x7D;
    // Other letters beyond ASCII come after å as well: é (0xE9) ranks as 0x1E9.
    default: return l.unicode() < 0x7B ? l.unicode() : l.unicode() + 0x100;
    }
}

// Ranks decide first, then length, and only then the character codes: "ab" comes before "ABC", and
// "AB" before "ab". The result is 0 only for identical texts, so an exact search by order does not
// mix up upper and lower case.
int compareDanish(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue; // the same character has the same rank
        const int ra = danishRank(a[i]);
        const int rb = danishRank(b[i]);
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// A stored value by reference: sorting compares millions of values and must not copy them.
const QVariant& storedValue(const Record& record, int field)
{
    // Static because a reference to it is returned. It stands in for values a short record does
    // not have; a derived field has no stored value, so callers that may meet one go through
    // valueOf().
    static const QVariant null;
    return field < record.values.size() ? record.values[field] : null;
}

} // namespace

// -------------------------------------------------------------------------------------------------- Dataset

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

Dataset::~Dataset() = default;

// Starts over with an empty store and drops derived fields added earlier, so addDerivedField()
// belongs after this call: fieldIndex() expects the stored fields first and the derived ones
// behind them.
void Dataset::setFields(const QVector<FieldDef>& stored)
{
    m_fields = stored;
    attachStore(std::make_shared<RecordStore>(stored));
    m_cloneSource = nullptr;
}

void Dataset::cloneCursor(Dataset* source)
{
    // The clone starts from the source's stored fields with their labels; derived fields are its own.
    m_fields = source->store()->fields();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i] = source->fieldDef(i);
    m_cloneSource = source;
    // From here both datasets work on the same records: a row posted or deleted through one also
    // reaches the view of the other.
    attachStore(source->sharedStore());
    clearMaster();
    m_rangeStart.clear();
    m_rangeEnd.clear();
    // Only open or closed is taken over. A source in the middle of an edit still gives a clone in
    // Browse, since the edit buffer belongs to the source alone.
    m_state = source->active() ? DatasetState::Browse : DatasetState::Inactive;
    rebuildView();
}

void Dataset::attachStore(std::shared_ptr<RecordStore> store)
{
    // The old connections must go before the store is replaced; otherwise a store that lives on in
    // another dataset would keep putting its records into this view. The view itself is not
    // rebuilt here, that is left to the caller.
    for (const auto& c : std::as_const(m_storeConnections))
        disconnect(c);
    m_storeConnections.clear();
    m_store = std::move(store);
    RecordStore* s = m_store.get();
    m_storeConnections << connect(s, &RecordStore::recordInserted, this, &Dataset::onRecordInserted)
                       << connect(s, &RecordStore::recordChanged, this, &Dataset::onRecordChanged)
                       << connect(s, &RecordStore::recordRemoved, this, &Dataset::onRecordRemoved)
                       << connect(s, &RecordStore::reset, this, &Dataset::rebuildView);
}

void Dataset::addDerivedField(const FieldDef& field) { m_fields.push_back(field); }

int Dataset::fieldIndex(const QString& name) const
{
    const int stored = m_store ? m_store->fieldIndex(name) : -1;
    if (stored >= 0)
        return stored;
    // Derived fields are numbered on from the stored ones: with 10 stored fields the first derived
    // field has index 10. A stored field wins over a derived one of the same name.
    for (int i = m_store ? int(m_store->fields().size()) : 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field Dataset::field(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("%1: Feltet '%2' findes ikke").arg(objectName(), name));
    return Field(this, index);
}

void Dataset::setFieldLabel(const QString& name, const QString& label)
{
    // Called only for its check: an unknown name throws here, before index -1 could reach
    // m_fields.
    field(name);
    m_fields[fieldIndex(name)].label = label;
}
void Dataset::setFieldVisible(const QString& name, bool visible)
{
    field(name);
    m_fields[fieldIndex(name)].visible = visible;
}

void Dataset::open()
{
    if (active())
        return;
    // The state comes first, because rebuildView() fills the view only of an active dataset.
    m_state = DatasetState::Browse;
    rebuildView();
    emit stateChanged();
}

// An open edit is dropped, not posted. The records stay in the store, so open() shows them again;
// details linked to this dataset hear modelReset and, without a master row, become empty.
void Dataset::close()
{
    if (!active())
        return;
    if (m_disableCount == 0)
        emit modelAboutToBeReset();
    m_state = DatasetState::Inactive;
    m_buffer.clear();
    m_editRecord.reset();
    m_view.clear();
    m_recNo = -1;
    m_eof = m_bof = true;
    if (m_disableCount == 0)
        emit modelReset();
    emit stateChanged();
}

void Dataset::loadRecords(std::vector<RecordPtr> records) { m_store->load(std::move(records)); }

// ------------------------------------------------------------------------------------------------ the view

bool Dataset::masterKey(QStringList& key) const
{
    // The key is the master row's values as texts, in the order of m_masterFields. They are read
    // from the stored record and not from the edit buffer, so details follow a changed link value
    // only once it is posted.
    key.clear();
    const RecordPtr masterRow = m_master ? m_master->currentRecord() : nullptr;
    if (!masterRow)
        return false;
    for (const int f : m_masterFields)
        key << m_master->valueOf(*masterRow, f).toString();
    return true;
}

// Decides whether a record belongs in the view: it must match the master row, lie in the range and
// pass the filter. rebuildView() hands in the master key it read once; the handlers for single
// records pass none, and the key is then read here.
bool Dataset::accepts(const Record& record, const QStringList* key) const
{
    if (m_master) {
        QStringList own;
        if (key == nullptr) {
            if (!masterKey(own))
                return false;
            key = &own;
        }
        for (int i = 0; i < m_detailFields.size(); ++i) {
            const QVariant& mine = storedValue(record, m_detailFields[i]);
            // A null link value belongs to no master row, not even to one whose own value is null
            // and would give an empty text.
            if (!mine.isValid())
                return false;
            const bool plain = mine.metaType().id() == QMetaType::QString;
            if ((plain ? *static_cast<const QString*>(mine.constData()) : mine.toString()) != key->at(i))
                return false;
        }
    }
    // Each order field is held against its own bounds, both included. With start ("A", 1) and end
    // ("B", 5) the row ("A", 9) is left out, because 9 is above 5. Order fields beyond the length
    // of the start list are not limited.
    for (int i = 0; i < m_rangeStart.size() && i < m_orderIndexes.size(); ++i) {
        const int f = m_orderIndexes[i];
        const FieldType t = m_fields[f].type;
        const QVariant v = valueOf(record, f);
        if (compareValues(t, v, m_rangeStart[i]) < 0 || compareValues(t, v, m_rangeEnd.value(i)) > 0)
            return false;
    }
    return !m_filter || m_filter(*this, record);
}

// Must stay a strict order, false for equal rows in both directions: the sorting and the binary
// searches depend on it, and so does the reading order among equal rows.
bool Dataset::lessThan(const RecordPtr& a, const RecordPtr& b) const
{
    for (const int f : m_orderIndexes) {
        const FieldDef& d = m_fields[f];
        const int c = d.compute ? compareValues(d.type, valueOf(*a, f), valueOf(*b, f))
                                : compareValues(d.type, storedValue(*a, f), storedValue(*b, f));
        if (c != 0)
            return c < 0;
    }
    return false;
}

int Dataset::insertPosition(const RecordPtr& record) const
{
    if (m_orderIndexes.isEmpty())
        return int(m_view.size()); // as read: new rows come last
    // The upper bound places a row behind its equals: a new 2 among 1, 2, 2, 3 gets position 3.
    const auto it = std::upper_bound(m_view.begin(), m_view.end(), record,
                                     [this](const RecordPtr& a, const RecordPtr& b) { return lessThan(a, b); });
    return int(it - m_view.begin());
}

void Dataset::rebuildView()
{
    // Remembers the record and not its row number, as the number may mean another record after the
    // rebuild. If the record is no longer in the view, the cursor goes to the first row.
    const RecordPtr keep = currentRecord();
    if (m_disableCount == 0)
        emit modelAboutToBeReset();
    m_view.clear();
    if (active() && m_store) {
        m_view.reserve(m_store->records().size());
        // The master's row is read once for the whole pass.
        QStringList key;
        const bool masterRow = !m_master || masterKey(key); // without a master row a detail shows nothing
        for (const RecordPtr& r : m_store->records()) {
            if (masterRow && accepts(*r, m_master ? &key : nullptr))
                m_view.push_back(r);
        }
        if (!m_orderIndexes.isEmpty()) {
            std::stable_sort(m_view.begin(), m_view.end(),
                             [this](const RecordPtr& a, const RecordPtr& b) { return lessThan(a, b); });
        }
    }
    if (m_disableCount == 0)
        emit modelReset();
    const int row = keep ? rowOf(keep) : -1;
    setCurrent(row >= 0 ? row : (m_view.empty() ? -1 : 0));
}

int Dataset::changedRowOf(const RecordPtr& record) const
{
    // Mostly it is the current row; otherwise a change that keeps the row's order values finds it by halving,
    // and only then is the view searched.
    if (m_recNo >= 0 && m_recNo < int(m_view.size()) && m_view[size_t(m_recNo)] == record)
        return m_recNo;
    if (!m_orderIndexes.isEmpty()) {
        // The record already has its new values while its place in the view may still be that of
        // the old ones. The halving can therefore miss, which costs only time, since rowOf() then
        // searches the whole view.
        const auto [from, to] =
            std::equal_range(m_view.begin(), m_view.end(), record,
                             [this](const RecordPtr& a, const RecordPtr& b) { return lessThan(a, b); });
        // Rows with equal order values are told apart by the record pointer.
        const auto it = std::find(from, to, record);
        if (it != to)
            return int(it - m_view.begin());
    }
    return rowOf(record);
}

int Dataset::rowOf(const RecordPtr& record) const
{
    const auto it = std::find(m_view.begin(), m_view.end(), record);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void Dataset::viewInsert(int pos, const RecordPtr& record)
{
    if (m_disableCount == 0)
        emit rowAboutToBeInserted(pos);
    m_view.insert(m_view.begin() + pos, record);
    // Keeps the cursor on the same record: with row 4 current, an insertion at 2 or at 4 makes it
    // 5.
    if (m_recNo >= pos)
        ++m_recNo;
    if (m_disableCount == 0)
        emit rowInserted(pos);
}

void Dataset::viewErase(int pos)
{
    if (m_disableCount == 0)
        emit rowAboutToBeRemoved(pos);
    m_view.erase(m_view.begin() + pos);
    // When the current row itself is erased, m_recNo is left as it is and now means the following
    // record, or none; the caller has to set the cursor.
    if (m_recNo > pos)
        --m_recNo;
    if (m_disableCount == 0)
        emit rowRemoved(pos);
}

void Dataset::onRecordInserted(const RecordPtr& record)
{
    if (!active() || !accepts(*record))
        return;
    const int pos = insertPosition(record);
    viewInsert(pos, record);
    // The first row to enter an empty view becomes the current one.
    if (m_recNo < 0)
        setCurrent(pos);
}

void Dataset::onRecordChanged(const RecordPtr& record)
{
    if (!active())
        return;
    const int old = changedRowOf(record);
    const bool keep = accepts(*record);
    // The record was not in the view before; the change may have brought it within the filter,
    // range or master link.
    if (old < 0) {
        if (keep)
            onRecordInserted(record);
        return;
    }
    const bool wasCurrent = old == m_recNo;
    if (!keep) {
        viewErase(old);
        if (wasCurrent) {
            // With -1 in between, setCurrent() sees a move even when the number stays the same. If
            // row 3 of 6 leaves, the next record takes over number 3 and must still be announced;
            // if the last row, 5, leaves, the cursor goes to 4.
            m_recNo = -1;
            setCurrent(std::min(old, int(m_view.size()) - 1));
        }
        return;
    }
    // Rows in reading order stay where they are.
    if (m_orderIndexes.isEmpty()) {
        if (m_disableCount == 0)
            emit rowChanged(old);
        return;
    }
    // Where the row belongs now, among the others. Most changes leave the order alone, and that is seen from
    // the neighbours without moving the rest of the view: the place is kept when the row before is not after
    // it and the row after is after it (equal rows keep their reading order).
    const int last = int(m_view.size()) - 1;
    const auto cmp = [this](const RecordPtr& a, const RecordPtr& b) { return lessThan(a, b); };
    // With order values 10, 20, 30, a change of the 20 to 25 passes both tests and the row stays.
    // Changed to 30 it fails the second one, and insertPosition() puts it behind the other 30.
    if ((old == 0 || !cmp(record, m_view[size_t(old - 1)])) && (old == last || cmp(record, m_view[size_t(old + 1)]))) {
        if (m_disableCount == 0)
            emit rowChanged(old);
        return;
    }
    // The row is taken out without signals only to search among the others, and put back so that
    // viewErase() and viewInsert() can announce the real move step by step. The position found
    // counts without the row, which is how the view looks after viewErase().
    m_view.erase(m_view.begin() + old);
    const int pos = insertPosition(record);
    m_view.insert(m_view.begin() + old, record);
    if (pos == old) {
        if (m_disableCount == 0)
            emit rowChanged(pos);
        return;
    }
    viewErase(old);
    viewInsert(pos, record);
    if (wasCurrent)
        setCurrent(pos);
}

void Dataset::onRecordRemoved(const RecordPtr& record)
{
    if (!active())
        return;
    const int old = rowOf(record);
    if (old < 0)
        return;
    const bool wasCurrent = old == m_recNo;
    viewErase(old);
    if (wasCurrent) {
        m_recNo = -1;
        setCurrent(std::min(old, int(m_view.size()) - 1));
    }
}

void Dataset::onMasterMoved()
{
    // A rebuild during an edit could set the cursor on another record while m_buffer still holds
    // the values of the one being edited.
    if (active() && !editing())
        rebuildView();
}

// ------------------------------------------------------------------------------------------------ cursor

void Dataset::setCurrent(int row, bool notify)
{
    const int count = int(m_view.size());
    // The row is -1 only for an empty view; otherwise it is brought into range, so with 5 rows 7
    // becomes 4 and -1 becomes 0. Callers may therefore pass a rough target.
    row = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    const bool moved = row != m_recNo;
    m_recNo = row;
    if (!notify || !moved)
        return;
    if (m_disableCount == 0)
        emit currentChanged(row);
    // Comes after the signal, so details linked by setMaster() have had their turn to follow.
    // While controls are disabled it is left out, and enableControls() does not make up for it.
    if (afterScroll && m_disableCount == 0)
        afterScroll(*this);
}

// Runs before each cursor move and search. If post() throws, the move does not happen and the
// cursor stays with the edit.
void Dataset::checkBrowseMode()
{
    if (editing())
        post();
}

void Dataset::first()
{
    checkBrowseMode();
    setCurrent(0);
    m_bof = true;
    // On an empty view this is true at once, so a loop "first(); !eof(); next()" does not run at
    // all.
    m_eof = m_view.empty();
}

void Dataset::last()
{
    checkBrowseMode();
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void Dataset::next()
{
    checkBrowseMode();
    // The cursor stays on the last row and only the flag is set: with 3 rows, the third next()
    // after first() leaves row 2 current and ends the loop. The post before this may have moved
    // the row to a new place, and the step is counted from there, so a loop that changes an order
    // field can skip rows or meet them twice.
    if (m_recNo + 1 >= int(m_view.size())) {
        m_eof = true;
        return;
    }
    setCurrent(m_recNo + 1);
    m_bof = m_eof = false;
}

void Dataset::prior()
{
    checkBrowseMode();
    if (m_recNo <= 0) {
        m_bof = true;
        return;
    }
    setCurrent(m_recNo - 1);
    m_bof = m_eof = false;
}

void Dataset::moveTo(int row)
{
    checkBrowseMode();
    setCurrent(row);
    m_bof = m_eof = m_view.empty();
}

RecordPtr Dataset::currentRecord() const
{
    if (m_recNo < 0 || m_recNo >= int(m_view.size()))
        return nullptr;
    return m_view[size_t(m_recNo)];
}

QVariant Dataset::valueOf(const Record& record, int field) const
{
    const FieldDef& d = m_fields[field];
    // Derived values are computed from the stored ones at each call and are held nowhere.
    if (d.compute)
        return d.compute(record.values);
    return record.values.value(field);
}

QVariant Dataset::value(int row, int field) const
{
    // The row being edited shows the buffer. A row being inserted is not in the view yet, so in
    // that state the current row still shows its stored values.
    if (editing() && row == m_recNo && m_state == DatasetState::Edit) {
        const FieldDef& d = m_fields[field];
        return d.compute ? d.compute(m_buffer) : m_buffer.value(field);
    }
    return valueOf(*m_view.at(size_t(row)), field);
}

QVariant Dataset::currentValue(int field) const
{
    // Unlike value(), this also answers from the buffer during an insert, when m_recNo still
    // points to the row that was current before append().
    if (editing()) {
        const FieldDef& d = m_fields[field];
        return d.compute ? d.compute(m_buffer) : m_buffer.value(field);
    }
    const RecordPtr r = currentRecord();
    return r ? valueOf(*r, field) : QVariant();
}

QString Dataset::displayText(int row, int field) const { return formatDisplay(m_fields[field], value(row, field)); }

// ----------------------------------------------------------------------------------------------- editing

void Dataset::edit()
{
    if (!active())
        throw Error(QStringLiteral("%1: Datasættet er ikke åbent").arg(objectName()));
    if (editing())
        return;
    const RecordPtr r = currentRecord();
    if (!r)
        throw Error(QStringLiteral("%1: Der er ingen post at rette").arg(objectName()));
    // Called before anything has changed, so a hook that throws leaves the dataset browsing.
    if (beforeEdit)
        beforeEdit(*this);
    m_editRecord = r;
    // A copy: the record keeps its old values until post(), and cancel() has only to drop the
    // buffer.
    m_buffer = r->values;
    m_state = DatasetState::Edit;
    emit stateChanged();
}

void Dataset::append()
{
    if (!active())
        throw Error(QStringLiteral("%1: Datasættet er ikke åbent").arg(objectName()));
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    m_editRecord.reset();
    // One place for each stored field, all null; derived fields have none. The row reaches the
    // store and the view only with post().
    m_buffer = QVector<QVariant>(m_store->fields().size());
    // Values of the master link, so that a new detail row belongs to the current master row.
    if (m_master) {
        if (const RecordPtr masterRow = m_master->currentRecord()) {
            for (int i = 0; i < m_detailFields.size(); ++i)
                m_buffer[m_detailFields[i]] =
                    checkedFieldValue(m_fields[m_detailFields[i]], m_master->valueOf(*masterRow, m_masterFields[i]));
        }
    }
    m_state = DatasetState::Insert;
    emit stateChanged();
    // The state must be Insert by now, because setCurrentValue() refuses to write outside an edit.
    // If the hook throws, the half-made row is dropped before the error goes on.
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void Dataset::setCurrentValue(int field, const QVariant& value)
{
    if (!editing())
        throw Error(QStringLiteral("%1: Datasættet er ikke i redigeringstilstand").arg(objectName()));
    const FieldDef& d = m_fields[field];
    if (d.compute)
        throw Error(QStringLiteral("%1: Feltet '%2' kan ikke ændres").arg(objectName(), d.name));
    // A value the column cannot hold is refused here, where the caller can still say which field it was; only a
    // fetched text is cut to the field instead.
    if (m_store->holdsFetchedData() && d.type == FieldType::String && d.size > 0 &&
        value.metaType().id() == QMetaType::QString && value.toString().size() > d.size) {
        // With a size of 10, a text of 12 is cut to 10, or to 9 when the tenth place holds the
        // first half of a surrogate pair.
        QString text = value.toString().left(d.size);
        if (text.back().isHighSurrogate()) // half a character is none
            text.chop(1);
        m_buffer[field] = text;
    } else {
        m_buffer[field] = checkedFieldValue(d, value);
    }
    // A row being inserted has no place in the view that could be repainted.
    if (m_state == DatasetState::Edit && m_disableCount == 0)
        emit rowChanged(m_recNo);
}

void Dataset::validateBuffer() const
{
    // Runs over the stored fields only, which are the ones m_buffer has. An empty text counts as
    // missing in a required field, just like null.
    for (int i = 0; i < m_store->fields().size(); ++i) {
        const FieldDef& d = m_fields[i];
        const QVariant& v = m_buffer[i];
        const bool empty = !v.isValid() || (isTextField(d.type) && v.toString().isEmpty());
        if (d.required && empty)
            throw Error(QStringLiteral("Feltet '%1' skal udfyldes.").arg(d.displayLabel()));
        // Refused before anything is written: the databases hold ISO8859_1 text only.
        if (isTextField(d.type) && !empty && !m_store->holdsFetchedData())
            Fb::Latin1::encode(v.toString(), d.displayLabel());
    }
}

int Dataset::addRecordUpdater(std::function<void()> updater)
{
    // Numbers are not used again after removeRecordUpdater(), so an old number cannot remove
    // somebody else's updater.
    m_updaters.emplace(m_nextUpdater, std::move(updater));
    return m_nextUpdater++;
}

void Dataset::removeRecordUpdater(int id) { m_updaters.erase(id); }

void Dataset::updateRecord()
{
    if (!editing())
        return;
    // An updater must not add or remove updaters, as that would change the container during this
    // loop.
    for (const auto& [id, updater] : m_updaters)
        updater();
}

void Dataset::post()
{
    if (!editing())
        return;
    updateRecord();
    // An updater may itself have ended the edit, and then there is nothing left to post.
    if (!editing())
        return;
    if (beforePost)
        beforePost(*this); // a refused check throws and the edit stays open
    // Comes after beforePost, so values filled in by the hook are checked as well.
    validateBuffer();
    const QVector<QVariant> values = m_buffer;
    const bool inserting = m_state == DatasetState::Insert;
    const RecordPtr record = inserting ? std::make_shared<Record>() : m_editRecord;
    // The edit is closed before the store is called, because the store's signals lead to handlers
    // that may move the cursor. Were the state still Edit or Insert, checkBrowseMode() would post
    // the same row again from inside this post.
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_editRecord.reset();
    if (inserting) {
        record->values = values;
        m_store->insert(record);
    } else {
        m_store->update(record, values);
    }
    // The view has put the row in its place by now; look it up by its order values rather than walking a
    // long view after every post of a bulk run.
    const bool stayed = m_recNo >= 0 && m_recNo < int(m_view.size()) && m_view[size_t(m_recNo)] == record;
    const int row = stayed ? m_recNo : changedRowOf(record);
    // A posted row that the filter, range or master link leaves out has no row number; the cursor
    // then stays where the store's signals left it.
    if (row >= 0)
        setCurrent(row);
    emit stateChanged();
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel()
{
    if (!editing())
        return;
    const bool wasEdit = m_state == DatasetState::Edit;
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_editRecord.reset();
    // The row showed the buffer until now and must be drawn again with its stored values.
    if (wasEdit && m_recNo >= 0 && m_disableCount == 0)
        emit rowChanged(m_recNo);
    emit stateChanged();
}

void Dataset::deleteRecord()
{
    // The new row was never in the store, so dropping the buffer is all the deleting there is.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    const RecordPtr r = currentRecord();
    if (!r)
        throw Error(QStringLiteral("%1: Der er ingen post at slette").arg(objectName()));
    if (beforeDelete)
        beforeDelete(*this); // a question answered no throws
    // Only after beforeDelete, so that a refused deletion leaves the edit open with its values.
    if (m_state == DatasetState::Edit)
        cancel();
    // The cascade of a rule may have moved the cursor; the row asked about is the one that goes.
    m_store->remove(r);
    if (afterDelete)
        afterDelete(*this);
}

// ------------------------------------------------------------------------------ orders, ranges, filters

void Dataset::addIndex(const QString& indexName, const QStringList& fields) { m_indexes.insert(indexName, fields); }

void Dataset::setIndexName(const QString& indexName)
{
    // An empty or unknown index name gives an empty order, which means the rows stand as read.
    setOrder(indexName.isEmpty() ? QStringList() : m_indexes.value(indexName));
}

void Dataset::setOrder(const QStringList& fields)
{
    // The indexes are collected aside first, so an unknown field throws with the old order still
    // in force.
    QVector<int> indexes;
    for (const QString& f : fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            throw Error(QStringLiteral("%1: Feltet '%2' findes ikke").arg(objectName(), f));
        indexes << i;
    }
    m_orderFields = fields;
    m_orderIndexes = indexes;
    // Range values belong to the order fields by position and would mean nothing under another
    // order. setRange() therefore has to come after setOrder() or setIndexName().
    m_rangeStart.clear();
    m_rangeEnd.clear();
    rebuildView();
}

void Dataset::setRange(const QVariantList& start, const QVariantList& end)
{
    m_rangeStart = start;
    m_rangeEnd = end;
    rebuildView();
}

void Dataset::cancelRange()
{
    m_rangeStart.clear();
    m_rangeEnd.clear();
    rebuildView();
}

void Dataset::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    rebuildView();
}

void Dataset::setFilterText(const QString& text)
{
    // Understands a single comparison, with or without parentheses, such as Klasse = 'A' or
    // (Klasse <> 'A'). The text cannot hold a quote, and conditions joined by "and" or "or" are
    // refused with an error.
    static const QRegularExpression form(QStringLiteral("^\\s*\\(?\\s*(\\w+)\\s*(=|<>)\\s*'([^']*)'\\s*\\)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        throw Error(QStringLiteral("%1: Filteret \"%2\" forstås ikke").arg(objectName(), text));
    const int f = fieldIndex(m.captured(1));
    if (f < 0)
        throw Error(QStringLiteral("%1: Feltet '%2' findes ikke").arg(objectName(), m.captured(1)));
    const bool equal = m.captured(2) == QLatin1String("=");
    const QString wanted = m.captured(3);
    setFilter([f, equal, wanted](const Dataset& ds, const Record& r) {
        const QVariant v = ds.valueOf(r, f);
        const QString s = v.isValid() ? v.toString() : QString();
        // For "<>" equal is false: "B" against 'A' gives false == false and is kept, "A" gives
        // true == false and is left out. Null counts as the empty text, so = '' finds both.
        return (s == wanted) == equal;
    });
}

void Dataset::clearFilter() { setFilter({}); }

void Dataset::setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields)
{
    clearMaster();
    m_master = master;
    for (const QString& f : masterFields)
        m_masterFields << master->fieldIndex(f);
    for (const QString& f : detailFields)
        m_detailFields << fieldIndex(f);
    // currentChanged alone is not enough: after a rebuild of the master another record can stand
    // at the same row number, which setCurrent() does not take for a move. A changed master row
    // matters only when it is the current one.
    m_masterConnections << connect(master, &Dataset::currentChanged, this, &Dataset::onMasterMoved)
                        << connect(master, &Dataset::modelReset, this, &Dataset::onMasterMoved)
                        << connect(master, &Dataset::rowChanged, this, [this](int row) {
                               if (row == m_master->recNo())
                                   onMasterMoved();
                           });
    rebuildView();
}

void Dataset::clearMaster()
{
    for (const auto& c : std::as_const(m_masterConnections))
        disconnect(c);
    m_masterConnections.clear();
    const bool had = m_master != nullptr;
    m_master = nullptr;
    m_masterFields.clear();
    m_detailFields.clear();
    if (had)
        rebuildView();
}

// ------------------------------------------------------------------------------------------------ finding

bool Dataset::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    checkBrowseMode();
    QVector<int> indexes;
    for (const QString& f : fields)
        indexes << fieldIndex(f);
    // Walks the view from the top, so rows left out by filter, range or master link are not found,
    // and the first match wins. Without a match the cursor stays where it is.
    for (int row = 0; row < int(m_view.size()); ++row) {
        bool match = true;
        for (int i = 0; i < indexes.size() && match; ++i) {
            const QVariant v = valueOf(*m_view[size_t(row)], indexes[i]);
            const QVariant& w = values.value(i);
            // Null matches only null, not an empty text.
            if (!v.isValid() || !w.isValid())
                match = !v.isValid() && !w.isValid();
            else if (isTextField(m_fields[indexes[i]].type))
                match =
                    v.toString().compare(w.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
            else
                match = compareValues(m_fields[indexes[i]].type, v, w) == 0;
        }
        if (match) {
            setCurrent(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

bool Dataset::findKey(const QVariantList& values)
{
    checkBrowseMode();
    // The values belong to the leading order fields, so fewer may be given: with an order of two
    // fields, one value finds the first row of its group. The halving needs a view sorted by that
    // order.
    const int n = std::min(int(values.size()), int(m_orderIndexes.size()));
    const auto cmp = [&](const RecordPtr& r) {
        for (int i = 0; i < n; ++i) {
            const int f = m_orderIndexes[i];
            const int c = compareValues(m_fields[f].type, valueOf(*r, f), values[i]);
            if (c != 0)
                return c;
        }
        return 0;
    };
    const auto it =
        std::lower_bound(m_view.begin(), m_view.end(), 0, [&](const RecordPtr& r, int) { return cmp(r) < 0; });
    if (it == m_view.end() || cmp(*it) != 0)
        return false;
    setCurrent(int(it - m_view.begin()));
    m_bof = m_eof = false;
    return true;
}

RecordPtr Dataset::lookup(const QString& field, const QVariant& value) const
{
    // Asks the store and not the view: filter, range and master link play no part, the cursor does
    // not move, and derived fields cannot be searched.
    const int f = m_store->fieldIndex(field);
    return f < 0 ? nullptr : m_store->find(f, value);
}

// Calls nest, and each needs its enableControls(). Until the last one the cursor and view go on
// working without signals, so linked details do not follow.
void Dataset::disableControls() { ++m_disableCount; }

void Dataset::enableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0) {
        // The single row signals in between were left out, so listeners can only catch up through
        // a full reset; currentChanged then gives them the present row.
        emit modelAboutToBeReset();
        emit modelReset();
        emit currentChanged(m_recNo);
    }
}

int Dataset::compareValues(FieldType type, const QVariant& a, const QVariant& b)
{
    // Null sorts before any value, and two nulls are equal.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid() ? 0 : (a.isValid() ? 1 : -1);
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Boolean: {
        // Texts as they are held, without a converted copy.
        const bool plain = a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString;
        return plain ? compareDanish(*static_cast<const QString*>(a.constData()),
                                     *static_cast<const QString*>(b.constData()))
                     : compareDanish(a.toString(), b.toString());
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Currency: {
        // Compared as 64-bit integers and not as doubles, which cannot tell neighbouring numbers
        // beyond 2^53 apart. The two usual types are read in place, others are converted.
        const auto integer = [](const QVariant& v) -> qlonglong {
            switch (v.metaType().id()) {
            case QMetaType::Int: return *static_cast<const int*>(v.constData());
            case QMetaType::LongLong: return *static_cast<const qlonglong*>(v.constData());
            default: return v.toLongLong();
            }
        };
        const qlonglong x = integer(a);
        const qlonglong y = integer(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Float: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Date: return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    case FieldType::Time: return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    case FieldType::DateTime: return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    }
    return 0;
}

} // namespace Gobelinox::Data
