/*
 * Shows a report's pages in a preview window, and takes a report run from its setup dialog to the
 * preview, the printer or a file. The window owns its Document, while PreviewPages holds the
 * current page and the zoom; buttons, fields and keys change them there, and the form refills its
 * fields from what the view then reports. The view is given the document by pointer, so
 * documentChanged() has to follow whenever m_document is replaced. runReport() makes the pages
 * under a status window and then hands them to the chosen destination. Failures travel as
 * exceptions, which the window's commands run through Gui::runGuarded() to handle, while false
 * mostly means that the user backed out.
 */
#include "printing/frmPreview.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "printing/Snapshot.h"
#include "printing/frmPreviewPages.h"
#include "printing/frmPrintStatus.h"
#include "widgets/ErrorGuard.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QDir>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>

namespace Gobelinox::Print {

namespace {

// The application's title, which a window showing an opened file carries in front of the file's name.
const QString applicationTitle = QStringLiteral("Vizav Rodor uverove");

// The text is shown in the file dialogs and is also the key by which saveAs() finds the chosen
// writer again, so both must be built here.
QString filterOf(const WriterInfo& writer)
{
    return QStringLiteral("%1 (%2)").arg(writer.displayName, writer.patterns.join(QLatin1Char(' ')));
}

enum class Drawn
{
    Print,
    ZoomIn,
    ZoomOut,
    PageWidth,
    WholePage,
};

// The few tool bar pictures the style has nothing fitting for, drawn where no icon theme supplies them.
QIcon drawnIcon(Drawn kind)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(40, 40, 40), 1.6);
    painter.setPen(pen);
    switch (kind) {
    case Drawn::Print:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(7, 3, 10, 7));
        painter.setBrush(QColor(150, 150, 150));
        painter.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(7, 15, 10, 6));
        break;
    case Drawn::ZoomIn:
    case Drawn::ZoomOut:
        painter.drawEllipse(QRectF(3, 3, 13, 13));
        // The painter keeps its own copy of the pen, so each new width has to be handed over with
        // setPen() again.
        pen.setWidthF(3);
        painter.setPen(pen);
        painter.drawLine(QPointF(15, 15), QPointF(21, 21));
        pen.setWidthF(1.8);
        painter.setPen(pen);
        painter.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
        // Both glasses share the lens, the handle and the level bar; the upright stroke turns the
        // minus into a plus.
        if (kind == Drawn::ZoomIn)
            painter.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
        break;
    case Drawn::PageWidth:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4, 2, 16, 20));
        painter.drawLine(QPointF(6, 12), QPointF(18, 12));
        painter.drawLine(QPointF(6, 12), QPointF(9, 9));
        painter.drawLine(QPointF(6, 12), QPointF(9, 15));
        painter.drawLine(QPointF(18, 12), QPointF(15, 9));
        painter.drawLine(QPointF(18, 12), QPointF(15, 15));
        break;
    case Drawn::WholePage:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6, 4, 12, 16));
        painter.drawLine(QPointF(2, 6), QPointF(2, 2));
        painter.drawLine(QPointF(2, 2), QPointF(6, 2));
        painter.drawLine(QPointF(22, 18), QPointF(22, 22));
        painter.drawLine(QPointF(22, 22), QPointF(18, 22));
        break;
    }
    // The painting has to be finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QString zoomText(double zoom) { return QString::number(zoom, 'f', 1); }

} // namespace

TPreviewForm::TPreviewForm(Document document, QWidget* parent, const QString& title)
    : QDialog(parent), m_document(std::move(document))
{
    setObjectName(QStringLiteral("TPreviewForm"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    // The actions come first because buildLayout() puts them into the menus and the tool bar; the
    // connections below need the m_pages it creates.
    buildActions();
    buildLayout();
    // The page and zoom fields and the two buttons close the tool bar; a window narrower than the bar folds them
    // away behind its overflow arrow, where nobody looks for "Afslut".
    const QMargins margins = layout()->contentsMargins();
    setMinimumWidth(toolBar->sizeHint().width() + margins.left() + margins.right());
    connect(m_pages, &PreviewPages::pageChanged, this, &TPreviewForm::pageChanged);
    connect(m_pages, &PreviewPages::zoomChanged, this, &TPreviewForm::zoomChanged);
    documentChanged();
    zoomChanged();
    // With the focus in the page or zoom field, typed digits and editing keys would go into that
    // field instead of steering the preview.
    m_pages->setFocus();
}

TPreviewForm::~TPreviewForm()
{
    // Taking the tool bar down takes the focus from a field that holds it, and the field's "editing finished"
    // would then call into this window after its own destructor has run.
    for (QLineEdit* field : {edPage, edZoom}) {
        // Cuts all connections from the field to this window, whichever signal they hang on.
        disconnect(field, nullptr, this, nullptr);
        field->removeEventFilter(this);
    }
}

// Creates the commands that the menus, the tool bar and the print button share, so enabling or
// disabling one shows everywhere it appears.
void TPreviewForm::buildActions()
{
    auto make = [this](const QString& text, const QString& hint, const char* name, const QIcon& icon,
                       std::function<void()> command) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setIcon(icon);
        // Commands such as printing can throw, and an exception must not escape from a slot into
        // Qt's event loop; the guard stands between them.
        connect(action, &QAction::triggered, this, [command = std::move(command)] { Gui::runGuarded(command); });
        return action;
    };
    // The desktop's icon theme is asked first; the style's picture, or the drawn one below, is
    // only the fallback.
    auto styled = [this](const QString& theme, QStyle::StandardPixmap pixmap) {
        return QIcon::fromTheme(theme, style()->standardIcon(pixmap));
    };
    auto drawn = [](const QString& theme, Drawn picture) { return QIcon::fromTheme(theme, drawnIcon(picture)); };
    actOpen = make(QStringLiteral("Å&bn"), QStringLiteral("Åbn anden rapport"), "actOpen",
                   styled(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton), [this] { openSnapshot(); });
    actSave = make(QStringLiteral("&Gem som"), QStringLiteral("Gem rapport"), "actSave",
                   styled(QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton), [this] { saveAs(); });
    actPrint = make(QStringLiteral("&Udskriv"), QStringLiteral("Udskriv rapport"), "actPrint",
                    drawn(QStringLiteral("document-print"), Drawn::Print), [this] { printPages(); });
    actClose = make(QStringLiteral("&Afslut"), QStringLiteral("Afslut"), "actClose",
                    styled(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton), [this] { accept(); });
    actFirst = make(QStringLiteral("&Første"), QStringLiteral("Gå til første side"), "actFirst",
                    styled(QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward), [this] { firstPage(); });
    actPrevious = make(QStringLiteral("Fo&rrige"), QStringLiteral("Gå til forrige side"), "actPrevious",
                       styled(QStringLiteral("go-previous"), QStyle::SP_MediaSeekBackward), [this] { previousPage(); });
    actNext = make(QStringLiteral("&Næste"), QStringLiteral("Gå til næste side"), "actNext",
                   styled(QStringLiteral("go-next"), QStyle::SP_MediaSeekForward), [this] { nextPage(); });
    actLast = make(QStringLiteral("&Sidste"), QStringLiteral("Gå til sidste side"), "actLast",
                   styled(QStringLiteral("go-last"), QStyle::SP_MediaSkipForward), [this] { lastPage(); });
    actGoTo = make(QStringLiteral("&Gå til side #"), QStringLiteral("Gå til side #"), "actGoTo",
                   styled(QStringLiteral("go-jump"), QStyle::SP_FileDialogContentsView), [this] { askPage(); });
    actZoomIn = make(QStringLiteral("Zoom &ind"), QStringLiteral("Zoom ind (+)"), "actZoomIn",
                     drawn(QStringLiteral("zoom-in"), Drawn::ZoomIn), [this] { zoomIn(); });
    actZoomOut = make(QStringLiteral("Zoom &ud"), QStringLiteral("Zoom ud (-)"), "actZoomOut",
                      drawn(QStringLiteral("zoom-out"), Drawn::ZoomOut), [this] { zoomOut(); });
    actPageWidth = make(QStringLiteral("&Sidebredde"), QStringLiteral("Tilpas til sidebredde"), "actPageWidth",
                        drawn(QStringLiteral("zoom-fit-width"), Drawn::PageWidth), [this] { fitPageWidth(); });
    actWholePage = make(QStringLiteral("&Hele siden"), QStringLiteral("Tilpas til hele siden"), "actWholePage",
                        drawn(QStringLiteral("zoom-fit-best"), Drawn::WholePage), [this] { fitWholePage(); });
}

void TPreviewForm::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu* file = menuBar->addMenu(QStringLiteral("&Filer"));
    file->addActions({actOpen, actSave, actPrint});
    file->addSeparator();
    file->addAction(actClose);
    QMenu* page = menuBar->addMenu(QStringLiteral("&Side"));
    page->addActions({actFirst, actPrevious, actNext, actLast});
    page->addSeparator();
    page->addAction(actGoTo);
    QMenu* zoom = menuBar->addMenu(QStringLiteral("&Zoom"));
    zoom->addActions({actZoomIn, actZoomOut, actPageWidth, actWholePage});
    layout->setMenuBar(menuBar);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->addActions({actOpen, actSave, actPrint, actClose});
    toolBar->addSeparator();
    toolBar->addActions({actFirst, actPrevious, actNext, actLast, actGoTo});
    toolBar->addSeparator();
    toolBar->addActions({actZoomIn, actZoomOut, actPageWidth, actWholePage});
    toolBar->addSeparator();

    // The fields and buttons sit in one widget, so the tool bar lays them out as a single item.
    auto* controls = new QWidget(toolBar);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(4, 0, 4, 0);
    auto* pageLabel = new QLabel(QStringLiteral("Side"), controls);
    edPage = new QLineEdit(controls);
    edPage->setObjectName(QStringLiteral("edPage"));
    // Digits only, so no minus sign can be typed. The pattern also accepts an empty field, which
    // applyPageEdit() must therefore handle.
    edPage->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edPage));
    edPage->setMaximumWidth(70);
    pageLabel->setBuddy(edPage);
    lbPageCount = new QLabel(controls);
    lbPageCount->setObjectName(QStringLiteral("lbPageCount"));
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), controls);
    edZoom = new QLineEdit(controls);
    edZoom->setObjectName(QStringLiteral("edZoom"));
    // Digits and one full stop.
    edZoom->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edZoom));
    edZoom->setMaximumWidth(70);
    zoomLabel->setBuddy(edZoom);
    btnPrint = new QPushButton(QStringLiteral("&Udskriv"), controls);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("&Afslut"), controls);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter belongs to the window's own rule (print, then close), never to a default button.
    for (QPushButton* button : {btnPrint, btnClose}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    row->addWidget(pageLabel);
    row->addWidget(edPage);
    row->addWidget(new QLabel(QStringLiteral("af"), controls));
    row->addWidget(lbPageCount);
    row->addSpacing(16);
    row->addWidget(zoomLabel);
    row->addWidget(edZoom);
    row->addWidget(new QLabel(QStringLiteral("%"), controls));
    row->addSpacing(16);
    row->addWidget(btnPrint);
    row->addWidget(btnClose);
    toolBar->addWidget(controls);
    layout->addWidget(toolBar);

    m_pages = new PreviewPages(this);
    layout->addWidget(m_pages, 1);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);

    // Goes through the action and not straight to printPages(), so a failure meets the same guard
    // as from the menu.
    connect(btnPrint, &QPushButton::clicked, actPrint, &QAction::trigger);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    edPage->installEventFilter(this);
    edZoom->installEventFilter(this);
    // Enter is caught by eventFilter() before the field sees it, so this signal is left for the
    // field losing the focus.
    connect(edPage, &QLineEdit::editingFinished, this, &TPreviewForm::applyPageEdit);
    connect(edZoom, &QLineEdit::editingFinished, this, &TPreviewForm::applyZoomEdit);
}

int TPreviewForm::currentPage() const { return m_pages->page(); }

double TPreviewForm::zoom() const { return m_pages->zoom(); }

// To be called after each change of m_document: it gives the view the document again and refreshes
// the count, the status line and the buttons.
void TPreviewForm::documentChanged()
{
    m_pages->setDocument(&m_document);
    lbPageCount->setText(QString::number(pageCount()));
    // Called directly because the page number may be the same as before, say 1 in both documents,
    // while the page count has changed.
    pageChanged();
}

void TPreviewForm::pageChanged()
{
    const int page = currentPage(), count = pageCount();
    edPage->setText(QString::number(page));
    statusBar->showMessage(QStringLiteral("Side %1 af %2").arg(page).arg(count));
    // On page 1 of 1 all four are off; on page 3 of 3 only the two forward ones are.
    actFirst->setEnabled(page > 1);
    actPrevious->setEnabled(page > 1);
    actNext->setEnabled(page < count);
    actLast->setEnabled(page < count);
}

void TPreviewForm::zoomChanged() { edZoom->setText(zoomText(zoom())); }

// Takes over what was typed and then shows the page really reached. An empty field moves nowhere
// and gets the current number back.
void TPreviewForm::applyPageEdit()
{
    bool ok = false;
    const qint64 typed = edPage->text().toLongLong(&ok);
    if (ok)
        goToPage(typed);
    else if (!edPage->text().isEmpty())
        goToPage(pageCount()); // more digits than any number: past the end
    // Needed even when no page was turned, since no page change then refills the field.
    edPage->setText(QString::number(currentPage()));
}

void TPreviewForm::applyZoomEdit()
{
    bool ok = false;
    const double value = edZoom->text().toDouble(&ok);
    // Empty text, a lone full stop and 0 are not taken as a zoom; the line below puts the present
    // value back.
    if (ok && value > 0)
        setZoom(value);
    edZoom->setText(zoomText(zoom()));
}

void TPreviewForm::firstPage() { m_pages->setPage(1); }

void TPreviewForm::previousPage() { m_pages->setPage(currentPage() - 1); }

void TPreviewForm::nextPage() { m_pages->setPage(currentPage() + 1); }

void TPreviewForm::lastPage() { m_pages->setPage(pageCount()); }

// Takes 64 bits so that a large typed number reaches nearestPage() whole instead of being cut down
// to an int first.
void TPreviewForm::goToPage(qint64 typed)
{
    const int page = nearestPage(typed, pageCount());
    // Asking for the page already shown leaves the view as it is.
    if (page != currentPage())
        m_pages->setPage(page);
}

void TPreviewForm::askPage()
{
    QString answer = QString::number(currentPage());
    if (!Gui::InputQuery(this, QStringLiteral("Go to Page"), QStringLiteral("Enter page to move to:"), &answer))
        return;
    bool ok = false;
    const qint64 typed = answer.trimmed().toLongLong(&ok);
    // A negative number or no number at all moves nowhere; any other goes to the nearest page there is.
    if (ok && typed >= 0)
        goToPage(typed);
}

void TPreviewForm::zoomIn() { setZoom(zoom() + PreviewPages::zoomStep); }

void TPreviewForm::zoomOut() { setZoom(zoom() - PreviewPages::zoomStep); }

void TPreviewForm::fitPageWidth() { setZoom(m_pages->pageWidthZoom()); }

void TPreviewForm::fitWholePage() { setZoom(m_pages->wholePageZoom()); }

void TPreviewForm::setZoom(double percent)
{
    m_pages->setZoom(percent);
    // Refills the field even when the view's zoom did not change, for instance when the present
    // value was typed again in another form such as "100" for "100.0".
    zoomChanged();
}

// Returns false when the setup is cancelled, the range holds no pages or the printing is
// cancelled. A printer that fails makes printWithStatus() throw instead.
bool TPreviewForm::printPages()
{
    TPrintSetupForm setup(TPrintSetupForm::Mode::FromPreview, m_printSettings, pageCount(), this);
    if (setup.exec() != QDialog::Accepted)
        return false;
    // Kept before the printing starts, so the next setup dialog opens with these choices even if
    // this print is cancelled.
    m_printSettings = setup.settings();
    const QList<int> pages = pagesOfRange(m_printSettings.range, pageCount(), nullptr);
    if (pages.isEmpty())
        return false;
    if (!printWithStatus(m_document, m_printSettings, pages, this))
        return false;
    return true;
}

// The snapshot filter comes first and the renderers follow in the order of fileRenderers().
// saveAs() counts on that order to get from a filter back to its writer.
QStringList TPreviewForm::saveFilters()
{
    QStringList filters{filterOf(snapshotWriter())};
    for (const WriterInfo& writer : fileRenderers())
        filters.append(filterOf(writer));
    return filters;
}

QString TPreviewForm::defaultSaveFilter()
{
    const WriterInfo* pdf = writerByName(QStringLiteral("pdf"));
    return pdf ? filterOf(*pdf) : saveFilters().first();
}

bool TPreviewForm::saveAs()
{
    const QStringList filters = saveFilters();
    QString selected = defaultSaveFilter();
    const QString name = chooseSaveFile(this, QStringLiteral("Gem som"), filters, &selected);
    // A cancelled dialog and a name of nothing but blanks both end here, with nothing written.
    if (name.trimmed().isEmpty())
        return false;
    const qsizetype index = filters.indexOf(selected);
    // Index 0 is the snapshot writer and index 3 is fileRenderers()[2], one less because of the
    // snapshot in front. A filter text that isn't in the list gives -1 and falls to the PDF
    // writer.
    const WriterInfo& chosen = index <= 0 ? (index == 0 ? snapshotWriter() : *writerByName(QStringLiteral("pdf")))
                                          : fileRenderers()[index - 1];
    // The writer is settled from the typed name together with the chosen filter, so the one used
    // below may differ from `chosen`, and the extension has to come from the result.
    const QString writer = writerForFileName(name, chosen.name);
    // The writer's first pattern without its leading "*.", so "*.pdf" gives "pdf".
    const QString extension = writerByName(writer)->patterns.value(0).mid(2);
    return saveTo(withDefaultExtension(name, extension), writer);
}

// Reports a failed write by returning false, as the guard keeps the exception from the caller.
bool TPreviewForm::saveTo(const QString& fileName, const QString& writerName)
{
    // The view's page is noted before writing and restored afterwards if it has moved, with
    // Edge::Keep in place of the usual edge.
    const int page = currentPage();
    bool written = false;
    {
        Gui::WaitCursor wait;
        written = Gui::runGuarded([&] { writeDocument(m_document, writerName, fileName); });
    }
    // The user goes on where he was.
    if (page > 0 && page != currentPage())
        m_pages->setPage(page, PreviewPages::Edge::Keep);
    return written;
}

bool TPreviewForm::openSnapshot()
{
    const QString name = Gui::chooseOpenFile(this, QStringLiteral("Åbn"),
                                             QStringLiteral("%1;;Alle filer (*)").arg(filterOf(snapshotWriter())), {});
    if (name.isEmpty())
        return false;
    return openSnapshotFile(name);
}

// The file is read into a separate document first, so one that can't be read leaves the current
// report, its page and the window title as they were.
bool TPreviewForm::openSnapshotFile(const QString& fileName)
{
    std::optional<Document> opened;
    const bool read = Gui::runGuarded([&] {
        // Declared inside the guarded call, so an error unwinds it and the wait cursor is gone
        // before the error is dealt with.
        Gui::WaitCursor wait;
        opened = loadSnapshotFile(fileName);
    });
    if (!read || !opened)
        return false;
    // The new document takes the old one's place at the same address; the view must be told at
    // once, as what it knew of the old pages no longer holds.
    m_document = std::move(*opened);
    documentChanged();
    setWindowTitle(QStringLiteral("%1 - [ %2 ]").arg(applicationTitle, QDir::toNativeSeparators(fileName)));
    return true;
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the page or zoom field applies the field; it must not also print or close the window.
    if ((watched == edPage || watched == edZoom) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == edPage)
                applyPageEdit();
            else
                applyZoomEdit();
            // Stops the event here: the field sends no "editing finished" of its own, and
            // keyPressEvent() doesn't count this as the Enter that prints.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Handles the keys that no child widget has used. Enter and Escape are taken before QDialog can
// give them its own meaning.
void TPreviewForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The first Enter prints; any further one closes.
        if (m_enterPressed) {
            accept();
        } else {
            // Set before printing, so a print that is cancelled or fails counts as the first Enter
            // too, and the next one closes the window.
            m_enterPressed = true;
            Gui::runGuarded([this] { printPages(); });
        }
        return;
    // Closes with accept(), where QDialog's own handling of Escape would call reject().
    case Qt::Key_Escape: accept(); return;
    case Qt::Key_Plus: zoomIn(); return;
    case Qt::Key_Minus: zoomOut(); return;
    case Qt::Key_PageDown: m_pages->pageDown(); return;
    case Qt::Key_PageUp: m_pages->pageUp(); return;
    case Qt::Key_Home: m_pages->toTop(); return;
    case Qt::Key_End: m_pages->toBottom(); return;
    case Qt::Key_Down: m_pages->scrollSteps(1); return;
    case Qt::Key_Up: m_pages->scrollSteps(-1); return;
    case Qt::Key_Right: m_pages->scrollColumns(1); return;
    case Qt::Key_Left: m_pages->scrollColumns(-1); return;
    default: break;
    }
    const QString text = event->text();
    // Function keys give no text and Ctrl combinations usually a control character, so they go on
    // to QDialog; only a single letter is looked up below.
    if (text.size() != 1 || !text[0].isLetter()) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Upper and lower case count alike, so the letters work with Caps Lock on.
    switch (text[0].toLower().unicode()) {
    case 'x': accept(); break;
    case 'b': firstPage(); break;
    case 'e': lastPage(); break;
    case 'n': nextPage(); break;
    case 'p': previousPage(); break;
    case 'f': fitWholePage(); break;
    case 'w': fitPageWidth(); break;
    default: break; // other letters do nothing
    }
}

// ------------------------------------------------------------------------------------------------ the run

bool printWithStatus(const Document& document, const PrintSettings& settings, const QList<int>& pages, QWidget* parent)
{
    std::unique_ptr<QPrinter> printer = makePrinter(settings);
    // The status window lives until this function ends, as the callback below uses it for each
    // page.
    TPrintStatusForm status(parent);
    status.show();
    // Each page is announced in the status window, and the window's answer goes back to
    // printDocument(), which is how a cancel reaches the printing.
    const bool printed = printDocument(document, *printer, printJobFor(settings, pages), [&status](int page) {
        return status.pageStatus(TPrintStatusForm::printingText(), page);
    });
    // A failed printDocument() has two causes: the user's cancel is returned quietly as false,
    // anything else is thrown as an error.
    if (!printed && !status.cancelled()) {
        // A printer set to write to a file is named by that file in the message.
        const QString name = printer->outputFileName().isEmpty() ? printer->printerName() : printer->outputFileName();
        throw Error(QStringLiteral("Udskriften kunne ikke sendes til printeren \"%1\".").arg(name));
    }
    return printed;
}

// Returns nothing: a failure is thrown with the file's name in the message, so coming back means
// the file was written.
void writeToFile(const Document& document, const PrintSettings& settings, const DocumentInfo& info)
{
    // The formats with a writer of their own need no printer; only the printer's native format
    // goes through the driver below.
    if (settings.format != QLatin1String(nativePrinterFormat)) {
        writeDocument(document, settings.format, settings.fileName, info);
        return;
    }
    // Only builds the error, so each place still shows its own throw.
    const auto failed = [&settings](const QString& reason) {
        return Error(
            QStringLiteral("Udskriften kunne ikke gemmes i filen \"%1\":\r\n%2").arg(settings.fileName, reason));
    };
    if (!nativePrinterOutputAvailable())
        throw failed(QStringLiteral("Printerens eget format kan ikke skrives på denne maskine."));
    // The driver writes the file itself; it writes beside the real name, which is replaced only when all went out.
    const QFileInfo target(settings.fileName);
    // Lies in the target's own folder, so the final rename stays within one file system. For
    // "list.prn" the name is ".list.prn." and six characters that Qt replaces to make it unique.
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    // Opening is what creates the file and settles its name; fileName() is of use only after it.
    if (!partial.open())
        throw failed(partial.errorString());
    // Closed so that the driver can open the same path; the file itself stays until it is renamed
    // or removed.
    partial.close();
    std::unique_ptr<QPrinter> printer = makePrinter(settings);
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setOutputFileName(partial.fileName());
    if (!printDocument(document, *printer, printJobFor(settings, {})))
        throw failed(QStringLiteral("Printeren afviste udskriften."));
    // QFile::rename() doesn't overwrite, so an old file has to go first. That waits until the
    // printing has succeeded, and an earlier failure leaves it untouched.
    QFile::remove(settings.fileName);
    if (!QFile::rename(partial.fileName(), settings.fileName))
        throw failed(QStringLiteral("Filen kunne ikke omdøbes."));
    // On the throws above, the temporary file's destructor deletes what was written so far. After
    // the rename its content belongs to the real file, and there is nothing left to clean up.
    partial.setAutoRemove(false);
}

// Returns false when the setup is cancelled, no pages come back or the printing is cancelled;
// errors from printing or writing are thrown to the caller.
bool runReport(const ReportRun& run, QWidget* parent)
{
    // A copy, because the setup dialog may replace the settings while the run itself stays as the
    // caller gave it.
    PrintSettings settings = run.settings;
    if (run.askSetup) {
        // The page count is 0 here because the pages are made only after the setup.
        TPrintSetupForm setup(TPrintSetupForm::Mode::Report, settings, 0, parent);
        if (setup.exec() != QDialog::Accepted)
            return false;
        settings = setup.settings();
    }
    std::optional<Document> document;
    {
        // The block closes this status window before the preview opens or printWithStatus() shows
        // one of its own.
        TPrintStatusForm status(parent);
        status.show();
        document = status.makePages(run.setup, run.printout, run.title);
    }
    if (!document)
        return false;
    switch (settings.destination) {
    case Destination::Preview: {
        // The preview takes the document over. Closing it counts as a finished run, whether or not
        // anything was printed from there.
        TPreviewForm preview(std::move(*document), parent);
        preview.exec();
        return true;
    }
    case Destination::Printer: return printWithStatus(*document, settings, {}, parent);
    case Destination::File: writeToFile(*document, settings); return true;
    }
    return false;
}

} // namespace Gobelinox::Print
