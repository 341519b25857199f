#pragma once

#include "data/dataset/Dataset.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace Gobelinox::Widgets {

// Binds editors to fields of one dataset's current row: they show the row, follow the cursor and the state,
// and what is typed goes into the row when the editor is left or the row is posted. With auto-edit, typing
// starts editing the row; without it (the dialogs), editors are read-only until the row is being edited.
class DataBinder : public QObject
{
    Q_OBJECT

public:
    explicit DataBinder(Data::Dataset* dataset, QObject* parent = nullptr);
    ~DataBinder() override;

    void setAutoEdit(bool on);
    bool autoEdit() const { return m_autoEdit; }

    void bind(QLineEdit* editor, const QString& field);
    void bind(QPlainTextEdit* editor, const QString& field);
    void bind(QCheckBox* editor, const QString& field);
    // An editable combo box takes its text; a fixed one selects the item equal to the value (or none).
    void bind(QComboBox* editor, const QString& field);
    void bind(QLabel* display, const QString& field);

    // Shows the current row in every editor.
    void refresh();
    // Puts what was typed into the row (the dataset calls this before it posts).
    void commit();

    Data::Dataset* dataset() const { return m_dataset; }

private:
    struct Binding
    {
        QPointer<QWidget> widget;
        int field = -1;
        bool dirty = false;
    };
    void add(QWidget* widget, const QString& field);
    Binding* find(QWidget* widget);
    void startEditing(Binding& binding);
    void commitOne(Binding& binding);
    void updateReadOnly();

    QPointer<Data::Dataset> m_dataset;
    std::vector<Binding> m_bindings;
    bool m_autoEdit = true;
    bool m_loading = false;
    int m_updater = 0;
};

} // namespace Gobelinox::Widgets
