#pragma once

#include "entries/ImportProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QPushButton;
class QLabel;
class QWidget;
class TWaitForm;

namespace Gobelinox::Data {
class Dataset;
}
namespace Gobelinox::Gui {
class WaitCursor;
}

// Small pieces the entry windows share.
namespace Gobelinox::Entries {

// The title strip of the work windows: "Vizav Skue" and the window's subtitle.
QWidget* makeTitlePanel(QWidget* parent, const QString& subtitle, QWidget* extra = nullptr);

// A button beside a grid: clicking it leaves the keyboard with the grid, Tab still reaches it.
QPushButton* makeGridButton(QWidget* parent, const char* name, const QString& text);

// Page Up/Down move one row, Ctrl+Page Up/Down to the first or last row: `page(step, toEnd)` does the moving.
void installPageKeys(QWidget* window, std::function<void(int step, bool toEnd)> page);

// The tail after a dialog on an exhibitor, animal or member: an edit is posted; a new row is kept only after
// "Vil du gemme ændringer ?". Runs also when the dialog ended with an error.
void closeDialogTail(Data::Dataset& dataset);

// The wait window of the imports. Repainting after every one of 30,000 lines would cost more than the import
// itself, so the labels are refreshed when the percentage moves or a little time has passed.
class WaitFormProgress : public ImportProgress
{
public:
    explicit WaitFormProgress(QWidget* parent);
    ~WaitFormProgress() override;
    void begin(const QString& first, const QString& second, const QString& third) override;
    void step(const QString& first, const QString& second, const QString& third, int percent) override;
    void end() override;

private:
    QWidget* m_parent;
    std::unique_ptr<TWaitForm> m_form;
    std::unique_ptr<Gui::WaitCursor> m_cursor;
    QElapsedTimer m_clock;
    int m_percent = -1;
};

} // namespace Gobelinox::Entries
