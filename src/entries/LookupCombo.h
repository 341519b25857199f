#pragma once

#include <QComboBox>
#include <QPointer>

namespace Gobelinox::Data {
class Dataset;
}

namespace Gobelinox::Entries {

// A drop-down list of a look-up dataset's rows (a breed's name and its order number), carrying each row's key.
// The list is filled from the dataset's current view, so its filter and master decide what can be chosen.
class LookupCombo : public QComboBox
{
    Q_OBJECT

public:
    LookupCombo(Data::Dataset* lookup, const QString& keyField, const QString& textField, const QString& sortField,
                QWidget* parent = nullptr);

    void reload();
    QString currentKey() const;
    // Selects the row with the key; none when it is not in the list. Returns whether it was found.
    bool selectKey(const QString& key);

private:
    QPointer<Data::Dataset> m_lookup;
    QString m_keyField, m_textField, m_sortField;
};

} // namespace Gobelinox::Entries
