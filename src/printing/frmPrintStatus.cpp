#include "printing/frmPrintStatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gobelinox::Print {

TPrintStatusForm::TPrintStatusForm(QWidget* parent, const QString& title) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPrintStatusForm"));
    setWindowTitle(title);
    // The run holds the event loop; while the window is up nothing else may be clicked.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setAlignment(Qt::AlignCenter);
    lbStatus->setMinimumWidth(260);
    layout->addWidget(lbStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnCancel = new QPushButton(QStringLiteral("&Annuller"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (m_waiting)
            accept();
        else
            m_cancelled = true;
    });
}

bool TPrintStatusForm::pageStatus(const QString& statusText, int page)
{
    // The label is drawn anew at most some twenty times a second: a card print makes thousands of pages a second,
    // and drawing each number cost more than making the page. A new kind of status shows at once.
    if (statusText != m_statusText || !m_shown.isValid() || m_shown.elapsed() >= 50) {
        m_statusText = statusText;
        lbStatus->setText(QString(statusText).replace(QLatin1String("%p"), QString::number(page)));
        m_shown.start();
    }
    // The click on "&Annuller" waits in the queue until here, every page; the window is modal, so it is the only
    // input taken.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !m_cancelled;
}

std::optional<Document> TPrintStatusForm::makePages(const PageSetup& setup,
                                                    const std::function<void(Canvas&)>& printout, const QString& title)
{
    const QString text = preparingText();
    return Print::render(
        setup,
        [&](Canvas& canvas) {
            if (!title.isEmpty())
                canvas.setTitle(title);
            printout(canvas);
        },
        [this, &text](Canvas& canvas, int page) {
            if (!pageStatus(text, page))
                canvas.abort();
        });
}

void TPrintStatusForm::waitForConfirmation(const QString& statusText)
{
    if (!statusText.isEmpty())
        lbStatus->setText(statusText);
    m_waiting = true;
    btnCancel->setText(QStringLiteral("OK"));
    exec();
    m_waiting = false;
}

void TPrintStatusForm::closeEvent(QCloseEvent* event)
{
    // The window's close box counts as "&Annuller" while the run goes on.
    if (!m_waiting) {
        m_cancelled = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPrintStatusForm::reject()
{
    if (m_waiting)
        QDialog::reject();
    else
        m_cancelled = true;
}

} // namespace Gobelinox::Print
