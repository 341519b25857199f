#pragma once

#include "printing/ReportCanvas.h"
#include "printing/ReportWriters.h"
#include "printing/frmPrintSetup.h"

#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace Gobelinox::Print {

class PreviewPages;

// "Vis udskrift": the finished pages on screen, printed, saved in every format or replaced by a snapshot file.
class TPreviewForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPreviewForm(Document document, QWidget* parent = nullptr,
                          const QString& title = QStringLiteral("Vis udskrift"));
    ~TPreviewForm() override;

    const Document& document() const { return m_document; }
    int currentPage() const;
    int pageCount() const { return m_document.pageCount(); }
    double zoom() const;
    PreviewPages* pages() const { return m_pages; }

    // The commands of the menus, the tool bar and the keys.
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(qint64 typed); // to the nearest page that exists
    void askPage();              // "&Gå til side #"
    void zoomIn();
    void zoomOut();
    void fitPageWidth();
    void fitWholePage();
    void setZoom(double percent);
    // "&Udskriv": the set-up window with the range group, then the printer. True when the pages went out.
    bool printPages();
    // "&Gem som": a file dialog, then the writer; true when the file was written whole. A failed write says so.
    bool saveAs();
    bool saveTo(const QString& fileName, const QString& writerName);
    // "Å&bn": a snapshot file in place of the document; a file that cannot be read says so and changes nothing.
    bool openSnapshot();
    bool openSnapshotFile(const QString& fileName);

    // The save dialog's filters, the snapshot's first; and the one chosen at the start (PDF's).
    static QStringList saveFilters();
    static QString defaultSaveFilter();

    QAction* actOpen = nullptr;
    QAction* actSave = nullptr;
    QAction* actPrint = nullptr;
    QAction* actClose = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrevious = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actGoTo = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actPageWidth = nullptr;
    QAction* actWholePage = nullptr;
    QMenuBar* menuBar = nullptr;
    QToolBar* toolBar = nullptr;
    QLineEdit* edPage = nullptr;
    QLabel* lbPageCount = nullptr;
    QLineEdit* edZoom = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QStatusBar* statusBar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildLayout();
    void documentChanged();
    void pageChanged();
    void zoomChanged();
    void applyPageEdit();
    void applyZoomEdit();

    Document m_document;
    PreviewPages* m_pages = nullptr;
    PrintSettings m_printSettings; // the last choice of the set-up window, offered again
    bool m_enterPressed = false;
};

// One printout from start to end as the print dialog runs it: the set-up window (unless `askSetup` is off), the
// pages made under the status window, then the preview, the printer or the file. False when the user cancelled
// in the set-up or status window. An error of the printout or of the file's write goes on to the caller, whose
// guard shows it; nothing is counted as done then.
struct ReportRun
{
    PageSetup setup;
    std::function<void(Canvas&)> printout;
    QString title; // the document's, for the PDF's information
    PrintSettings settings;
    bool askSetup = true;
};
bool runReport(const ReportRun& run, QWidget* parent = nullptr);

// Sends a document's pages to the printer the settings name, with the status window "Udskriver side %p".
// False when "&Annuller" stopped it; a printer that refused the job throws Error in Danish.
bool printWithStatus(const Document& document, const PrintSettings& settings, const QList<int>& pages,
                     QWidget* parent = nullptr);

// Writes a document into a file as the settings say: a writer by name, or the printer's own output.
// Throws Error in Danish on a failed write; the file is then left as it was.
void writeToFile(const Document& document, const PrintSettings& settings, const DocumentInfo& info = {});

} // namespace Gobelinox::Print
