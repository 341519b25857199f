/*
 * Carries values both ways between the current row of a dataset and the widgets bound to its
 * fields. Dataset signals lead to refresh(), which loads the widgets; a change by the user leads
 * to startEditing(), which marks the binding dirty and, with auto-edit, starts editing the row.
 * Dirty content reaches the row through commitOne(), called from a widget's own signal or from
 * commit(), the registered record updater. These paths share m_loading: while it is set, refresh()
 * and startEditing() return at once, so loading a widget does not count as typing and writing a
 * field does not reload the other widgets.
 */
#include "widgets/DataBinder.h"

#include "widgets/ErrorGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

using namespace Gobelinox::Data;

namespace Gobelinox::Widgets {
namespace {
QString shownText(Dataset& ds, int field)
{
    const FieldDef& def = ds.fieldDef(field);
    // An editor shows numbers as they are typed, unless the field has a display format of its own.
    if ((def.type == FieldType::Float || def.type == FieldType::Currency) && def.displayFormat.isEmpty())
        return Field(&ds, field).editText();
    return Field(&ds, field).displayText();
}
} // namespace

DataBinder::DataBinder(Dataset* dataset, QObject* parent) : QObject(parent), m_dataset(dataset)
{
    // The updater captures this, so its id is kept for the destructor to take it out again.
    m_updater = dataset->addRecordUpdater([this] { commit(); });
    connect(dataset, &Dataset::currentChanged, this, &DataBinder::refresh);
    connect(dataset, &Dataset::modelReset, this, &DataBinder::refresh);
    connect(dataset, &Dataset::stateChanged, this, &DataBinder::refresh);
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->recNo())
            refresh();
    });
}

DataBinder::~DataBinder()
{
    // The pointer is null here when the dataset was destroyed first, and then there is nothing to
    // unregister from.
    if (m_dataset)
        m_dataset->removeRecordUpdater(m_updater);
}

void DataBinder::setAutoEdit(bool on)
{
    m_autoEdit = on;
    updateReadOnly();
}

void DataBinder::add(QWidget* widget, const QString& field)
{
    const int index = m_dataset->fieldIndex(field);
    Q_ASSERT_X(index >= 0, "DataBinder", qPrintable(field));
    m_bindings.push_back({widget, index, false});
}

DataBinder::Binding* DataBinder::find(QWidget* widget)
{
    for (Binding& b : m_bindings) {
        if (b.widget == widget)
            return &b;
    }
    return nullptr;
}

void DataBinder::startEditing(Binding& binding)
{
    if (m_loading)
        return;
    // Marked before the state is looked at, so that text typed into a row already being edited is
    // handed over too.
    binding.dirty = true;
    if (!m_dataset->editing() && m_autoEdit) {
        Dataset* ds = m_dataset;
        QScopedValueRollback<bool> guard(m_loading, true); // keep the typed text while the state changes
        // An empty dataset has no row to edit, so the first keystroke appends one.
        Gui::runGuarded([ds] { ds->isEmpty() ? ds->append() : ds->edit(); });
    }
}

void DataBinder::bind(QLineEdit* editor, const QString& field)
{
    add(editor, field);
    const FieldDef& def = m_dataset->fieldDef(m_dataset->fieldIndex(field));
    // A size of 0 sets no limit of its own on the editor.
    if (def.type == FieldType::String && def.size > 0)
        editor->setMaxLength(def.size);
    // textEdited comes from the user's typing and not from setText(), so refresh() does not
    // trigger it.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] { startEditing(*find(editor)); });
    // Sent on Enter and on loss of focus. The dirty test keeps a mere tab through the field from
    // writing to the row.
    connect(editor, &QLineEdit::editingFinished, this, [this, editor] {
        Binding* b = find(editor);
        if (b && b->dirty && m_dataset->editing())
            Gui::runGuarded([&] { commitOne(*b); });
    });
    refresh();
}

void DataBinder::bind(QPlainTextEdit* editor, const QString& field)
{
    add(editor, field);
    // Unlike textEdited, textChanged also fires for setPlainText(); m_loading is what keeps
    // refresh() from starting an edit here.
    connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] { startEditing(*find(editor)); });
    refresh();
}

void DataBinder::bind(QCheckBox* editor, const QString& field)
{
    add(editor, field);
    // A tick is complete with the click, so it is written at once. If the dataset is still not
    // editing, because auto-edit is off or the edit was refused, refresh() puts the stored tick
    // back.
    connect(editor, &QCheckBox::clicked, this, [this, editor] {
        Binding* b = find(editor);
        startEditing(*b);
        if (m_dataset->editing())
            Gui::runGuarded([&] { commitOne(*b); });
        else
            refresh();
    });
    refresh();
}

void DataBinder::bind(QComboBox* editor, const QString& field)
{
    add(editor, field);
    connect(editor, &QComboBox::activated, this, [this, editor] {
        Binding* b = find(editor);
        startEditing(*b);
        if (m_dataset->editing())
            Gui::runGuarded([&] { commitOne(*b); });
        else
            refresh();
    });
    // Typed text only marks the binding; it reaches the row when an item is activated or when
    // commit() runs.
    if (editor->isEditable())
        connect(editor, &QComboBox::editTextChanged, this, [this, editor] { startEditing(*find(editor)); });
    refresh();
}

void DataBinder::bind(QLabel* display, const QString& field)
{
    add(display, field);
    refresh();
}

void DataBinder::commitOne(Binding& b)
{
    // The row's change notification must not reload editors whose text has not been handed over yet.
    QScopedValueRollback<bool> guard(m_loading, true);
    // A memo is stored with CR LF line ends, so "a", newline, "b" becomes four characters, and an
    // empty memo is stored as a null value rather than an empty string.
    Field field(m_dataset, b.field);
    if (auto* line = qobject_cast<QLineEdit*>(b.widget))
        field.setText(line->text());
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.widget))
        field.setValue(memo->toPlainText().isEmpty()
                           ? QVariant()
                           : QVariant(memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    else if (auto* check = qobject_cast<QCheckBox*>(b.widget))
        field.setBoolean(check->isChecked());
    else if (auto* combo = qobject_cast<QComboBox*>(b.widget))
        field.setText(combo->currentText());
    // Reached only when the field took the value; after an exception the binding stays dirty and
    // the next commit() tries again.
    b.dirty = false;
}

void DataBinder::commit()
{
    for (Binding& b : m_bindings) {
        if (b.dirty && b.widget)
            commitOne(b); // a text the field cannot take throws, and the post stops with its message
    }
}

void DataBinder::refresh()
{
    if (!m_dataset || m_loading)
        return;
    QScopedValueRollback<bool> guard(m_loading, true);
    // A row being edited or inserted counts even when there is no current record; with neither,
    // the widgets are emptied.
    const bool hasRow = m_dataset->editing() || m_dataset->currentRecord() != nullptr;
    for (Binding& b : m_bindings) {
        if (!b.widget)
            continue;
        const QString text = hasRow ? shownText(*m_dataset, b.field) : QString();
        // The row wins over the widget: text not yet handed over is dropped here, which is why
        // commitOne() and startEditing() hold refresh() off.
        b.dirty = false;
        if (auto* line = qobject_cast<QLineEdit*>(b.widget)) {
            // setText() moves the text cursor to the end and clears the undo history, so an equal
            // text is left alone.
            if (line->text() != text)
                line->setText(text);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.widget)) {
            QString plain = hasRow ? Field(m_dataset, b.field).asString() : QString();
            // The reverse of commitOne(): the widget works with plain newlines, and without this
            // the comparison below would differ on every memo of several lines.
            plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (memo->toPlainText() != plain)
                memo->setPlainText(plain);
        } else if (auto* check = qobject_cast<QCheckBox*>(b.widget)) {
            check->setChecked(hasRow && Field(m_dataset, b.field).asBoolean());
        } else if (auto* combo = qobject_cast<QComboBox*>(b.widget)) {
            if (combo->isEditable()) {
                combo->setEditText(text);
            } else {
                // A stored value outside the list is shown all the same, never silently hidden.
                if (!text.isEmpty() && combo->findText(text) < 0)
                    combo->insertItem(0, text);
                // findText() gives -1 for an empty value that is not in the list, which clears the
                // selection.
                combo->setCurrentIndex(combo->findText(text));
            }
        } else if (auto* label = qobject_cast<QLabel*>(b.widget)) {
            label->setText(text);
        }
    }
    updateReadOnly();
}

void DataBinder::updateReadOnly()
{
    // With auto-edit the widgets stay open at rest, because typing is what starts the edit.
    const bool writable = m_dataset && (m_autoEdit || m_dataset->editing());
    for (Binding& b : m_bindings) {
        if (!b.widget)
            continue;
        const bool fieldReadOnly = m_dataset->fieldDef(b.field).readOnly || m_dataset->fieldDef(b.field).isDerived();
        // Check boxes and combo boxes have no read-only mode, so they are disabled instead; labels
        // need neither.
        if (auto* line = qobject_cast<QLineEdit*>(b.widget))
            line->setReadOnly(!writable || fieldReadOnly);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(b.widget))
            memo->setReadOnly(!writable || fieldReadOnly);
        else if (qobject_cast<QCheckBox*>(b.widget) || qobject_cast<QComboBox*>(b.widget))
            b.widget->setEnabled(writable && !fieldReadOnly);
    }
}

} // namespace Gobelinox::Widgets
