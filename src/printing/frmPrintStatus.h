#pragma once

#include "printing/ReportCanvas.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace Gobelinox::Print {

// "Status": the page being made or printed, and "&Annuller" that stops the run. It is shown without its own event
// loop while the run goes on; each page lets the pending events through, so a click on "&Annuller" is answered
// before the next page is drawn. While it is up, no other window takes input.
class TPrintStatusForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPrintStatusForm(QWidget* parent = nullptr, const QString& title = QStringLiteral("Vent venligst"));

    // "Klargører side %p" while pages are made, "Udskriver side %p" while they are printed.
    static QString preparingText() { return QStringLiteral("Klargører side %p"); }
    static QString printingText() { return QStringLiteral("Udskriver side %p"); }

    // Shows the status text with %p as the page, lets pending events through and answers whether the run may
    // go on (false once "&Annuller" was pressed).
    bool pageStatus(const QString& statusText, int page);
    bool cancelled() const { return m_cancelled; }

    // Makes a printout's pages with this window showing "Klargører side %p"; no document when "&Annuller" stopped
    // it (the pages drawn so far are discarded). An error of the printout goes on to the caller.
    std::optional<Document> makePages(const PageSetup& setup, const std::function<void(Canvas&)>& printout,
                                      const QString& title = {});

    // The run is over: the button turns into "OK" and the window waits until it is pressed.
    void waitForConfirmation(const QString& statusText = {});

    QLabel* lbStatus = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool m_cancelled = false;
    bool m_waiting = false;
    QString m_statusText; // the kind of status last shown
    QElapsedTimer m_shown;
};

} // namespace Gobelinox::Print
