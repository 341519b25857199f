#pragma once

#include "printing/PrintRange.h"
#include "printing/PrinterWriter.h"

#include <QDialog>
#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace Gobelinox::Print {

enum class Destination
{
    Printer,
    Preview,
    File,
};

// The format list's names besides the writers': the printer's own output into a file.
inline constexpr char nativePrinterFormat[] = "prn";

// Whether the printer's own output can be written to a file here. Qt writes its driver's output to a file only
// on Windows; elsewhere a file "printed" by QPrinter is a PDF, which the PDF writer already makes better.
bool nativePrinterOutputAvailable();

// What the set-up window hands on: where the printout goes and how the printer prints it.
struct PrintSettings
{
    Destination destination = Destination::Preview;
    QString fileName; // destination File: trimmed, with the extension rule applied
    QString format;   // destination File: a writer name ("ndr", "pdf", "html", "rtf", "txt") or "prn"
    QString printerName;
    int copies = 1;
    bool collate = true;
    std::optional<bool> duplex; // unset: as the printer stands
    std::optional<QPrinter::PaperSource> paperSource;
    PageRange range; // printing from the preview only
};

// The printer a job goes to. Tests put a QPrinter that writes a PDF file in its place.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>(const PrintSettings&)>;
std::unique_ptr<QPrinter> makePrinter(const PrintSettings& settings);
void setPrinterFactory(PrinterFactory factory); // empty: the system's printers again

// A save-file chooser with filters; empty when cancelled. Tests answer it through the dialog seam.
QString chooseSaveFile(QWidget* parent, const QString& title, const QStringList& filters, QString* selectedFilter);

// The printer job for settings and a document's chosen pages.
PrintJob printJobFor(const PrintSettings& settings, const QList<int>& pages);

// "Udskriv": where the printout goes (printer, preview, file and its format) or, opened from the preview, which
// pages are printed; the printer, copies, collation, duplex and paper source.
class TPrintSetupForm : public QDialog
{
    Q_OBJECT

public:
    enum class Mode
    {
        Report,      // before the pages are made: the destination group
        FromPreview, // printing the preview's pages: the range group instead
    };

    TPrintSetupForm(Mode mode, const PrintSettings& initial, int pageCount = 0, QWidget* parent = nullptr,
                    const QString& title = QStringLiteral("Printer opsætning"));

    // The choice, valid after OK. In FromPreview mode the pages are pagesOfRange(settings().range, pageCount).
    PrintSettings settings() const;
    // The format list as shown: (writer name, display name) in order.
    QList<std::pair<QString, QString>> formats() const { return m_formats; }

    // The system's printer names; tests may put their own list in place (empty optional: the system's again).
    static QStringList installedPrinters();
    static void setInstalledPrinters(std::optional<QStringList> printers);

    void done(int result) override;

private:
    void buildDestination();
    void buildRange();
    void buildPrinter();
    void fillPrinters();
    void printerChanged();
    void updateButtons();
    void browse();
    void properties();

    Mode m_mode;
    PrintSettings m_settings;
    int m_pageCount;
    bool m_validPrinter = false;
    QList<std::pair<QString, QString>> m_formats;
    QList<QPrinter::PaperSource> m_sources;

    QGroupBox* gbDestination = nullptr;
    QRadioButton* rbPrinter = nullptr;
    QRadioButton* rbPreview = nullptr;
    QRadioButton* rbFile = nullptr;
    QLineEdit* edFileName = nullptr;
    QToolButton* btnBrowse = nullptr;
    QComboBox* cbFormat = nullptr;
    QGroupBox* gbRange = nullptr;
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbPages = nullptr;
    QRadioButton* rbSelection = nullptr;
    QLineEdit* edFrom = nullptr;
    QLineEdit* edTo = nullptr;
    QLineEdit* edSelection = nullptr;
    QComboBox* cbPrinter = nullptr;
    QPushButton* btnProperties = nullptr;
    QLineEdit* edCopies = nullptr;
    QCheckBox* chkCollate = nullptr;
    QCheckBox* chkDuplex = nullptr;
    QComboBox* cbPaperSource = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

} // namespace Gobelinox::Print
