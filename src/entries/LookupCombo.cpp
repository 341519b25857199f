/*
 * Fills a drop-down list from the rows a dataset shows at the moment and lets callers read or set
 * the choice by the row's key, which each item carries as its data.
 */
#include "entries/LookupCombo.h"

#include "data/dataset/Dataset.h"

#include <QSignalBlocker>

namespace Gobelinox::Entries {

LookupCombo::LookupCombo(Data::Dataset* lookup, const QString& keyField, const QString& textField,
                         const QString& sortField, QWidget* parent)
    : QComboBox(parent), m_lookup(lookup), m_keyField(keyField), m_textField(textField), m_sortField(sortField)
{
    setMaxVisibleItems(25);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    reload();
}

void LookupCombo::reload()
{
    // Clearing and refilling would otherwise signal changes of the current index to listeners
    // while the list is half built.
    const QSignalBlocker blocker(this);
    const QString keep = currentKey();
    clear();
    if (!m_lookup || !m_lookup->active())
        return;
    const int key = m_lookup->fieldIndex(m_keyField);
    const int text = m_lookup->fieldIndex(m_textField);
    const int sort = m_lookup->fieldIndex(m_sortField);
    for (int row = 0; row < m_lookup->recordCount(); ++row) {
        addItem(m_lookup->value(row, text).toString(), m_lookup->value(row, key));
        // Without the sort field the items get no tooltip.
        if (sort >= 0)
            setItemData(count() - 1, m_lookup->value(row, sort).toString(), Qt::ToolTipRole);
    }
    setCurrentIndex(keep.isEmpty() ? -1 : findData(keep));
}

QString LookupCombo::currentKey() const { return currentIndex() < 0 ? QString() : currentData().toString(); }

bool LookupCombo::selectKey(const QString& key)
{
    // MatchFixedString compares as text without regard to case, so "ab" finds "AB"; an empty key
    // clears the selection.
    const int index = key.isEmpty() ? -1 : findData(key, Qt::UserRole, Qt::MatchFixedString);
    if (index != currentIndex())
        setCurrentIndex(index);
    return index >= 0;
}

} // namespace Gobelinox::Entries
