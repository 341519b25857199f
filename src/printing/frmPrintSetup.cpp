/*
 * Runs the dialog that asks how a printout is to be made, and holds the helpers that turn its
 * answer into a QPrinter and a PrintJob. The constructor builds either the destination group or
 * the range group, then the printer groups and buttons, and then fills the printer list, which
 * settles what is enabled. From there the widgets hold the user's choices, m_settings keeps the
 * values the caller gave, and settings() merges the two. OK goes through done(), which can keep
 * the window open. Two function-local statics let tests replace the printer factory and the list
 * of installed printers.
 */
#include "printing/frmPrintSetup.h"

#include "common/Dialogs.h"
#include "printing/ReportWriters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace Gobelinox::Print {

namespace {

// Made at the first call, so it does not depend on the order in which static objects are set up.
// setPrinterFactory() writes through the reference.
PrinterFactory& factory()
{
    static PrinterFactory f;
    return f;
}

// The optional keeps "no list set" apart from "an empty list set": an empty list plays a machine
// without printers, while nullopt sends installedPrinters() to the system.
std::optional<QStringList>& printersForTests()
{
    static std::optional<QStringList> printers;
    return printers;
}

// Several sources can get the same text through the default branch, so a choice in cbPaperSource
// is looked up by its row in m_sources, not by its text.
QString sourceName(QPrinter::PaperSource source)
{
    switch (source) {
    case QPrinter::OnlyOne: return QStringLiteral("Øverste bakke");
    case QPrinter::Lower: return QStringLiteral("Nederste bakke");
    case QPrinter::Middle: return QStringLiteral("Midterste bakke");
    case QPrinter::Manual: return QStringLiteral("Manuel indføring");
    case QPrinter::Envelope: return QStringLiteral("Konvolut");
    case QPrinter::EnvelopeManual: return QStringLiteral("Konvolut, manuel indføring");
    case QPrinter::Auto: return QStringLiteral("Automatisk");
    case QPrinter::Tractor: return QStringLiteral("Traktor");
    case QPrinter::SmallFormat: return QStringLiteral("Lille format");
    case QPrinter::LargeFormat: return QStringLiteral("Stort format");
    case QPrinter::LargeCapacity: return QStringLiteral("Stor kapacitet");
    case QPrinter::Cassette: return QStringLiteral("Kassette");
    case QPrinter::FormSource: return QStringLiteral("Formularbakke");
    default: return QStringLiteral("Printerens egen");
    }
}

// The pattern must match the whole text, and an empty field passes too. It limits characters, not
// values: 0 can be typed, so whoever reads the field must deal with it. The parent owns the
// validator.
QValidator* digitsOnly(QObject* parent, const QString& pattern = QStringLiteral("[0-9]*"))
{
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

} // namespace

bool nativePrinterOutputAvailable()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

// Without a factory only the printer's name is taken from the settings; copies, collation, duplex
// and tray travel in the PrintJob from printJobFor().
std::unique_ptr<QPrinter> makePrinter(const PrintSettings& settings)
{
    if (factory())
        return factory()(settings);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!settings.printerName.isEmpty())
        printer->setPrinterName(settings.printerName);
    return printer;
}

void setPrinterFactory(PrinterFactory f) { factory() = std::move(f); }

PrintJob printJobFor(const PrintSettings& settings, const QList<int>& pages)
{
    PrintJob job;
    // A job has at least one copy: 0 or -2 becomes 1.
    job.copies = std::max(settings.copies, 1);
    job.collate = settings.collate;
    job.duplex = settings.duplex;
    job.pages = pages;
    job.paperSource = settings.paperSource;
    return job;
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QStringList& filters, QString* selectedFilter)
{
    // With the seam on no window opens. An answer that is not filled in leaves the name empty, the
    // same as a cancelled chooser, and selectedFilter is not touched.
    if (DialogSeam::isEnabled()) {
        QString name;
        DialogSeam::takeFileName(&name);
        return name;
    }
    // Qt's own dialog, so that the extension rule below is ours alone and the same on every platform.
    return QFileDialog::getSaveFileName(parent, title, {}, filters.join(QStringLiteral(";;")), selectedFilter,
                                        QFileDialog::DontUseNativeDialog);
}

// ------------------------------------------------------------------------------------------------ the window

QStringList TPrintSetupForm::installedPrinters()
{
    if (printersForTests())
        return *printersForTests();
    return QPrinterInfo::availablePrinterNames();
}

void TPrintSetupForm::setInstalledPrinters(std::optional<QStringList> printers)
{
    printersForTests() = std::move(printers);
}

// Just one of the two groups exists: in Report mode the range fields stay null, in FromPreview
// mode the destination fields do. Code that touches either set must test m_mode first.
TPrintSetupForm::TPrintSetupForm(Mode mode, const PrintSettings& initial, int pageCount, QWidget* parent,
                                 const QString& title)
    : QDialog(parent), m_mode(mode), m_settings(initial), m_pageCount(pageCount)
{
    setObjectName(QStringLiteral("TPrintSetupForm"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    if (m_mode == Mode::Report)
        buildDestination();
    else
        buildRange();
    layout->addWidget(m_mode == Mode::Report ? gbDestination : gbRange);
    buildPrinter();
    auto* printerRow = new QHBoxLayout;
    // buildPrinter() keeps its group boxes in locals, so they are found again by object name. The
    // names must match those set there, or findChild() gives null and the group gets no place in
    // the layout.
    auto* gbPrinter = findChild<QGroupBox*>(QStringLiteral("gbPrinter"));
    layout->addWidget(gbPrinter);
    auto* gbCopies = findChild<QGroupBox*>(QStringLiteral("gbCopies"));
    auto* gbSource = findChild<QGroupBox*>(QStringLiteral("gbPaperSource"));
    printerRow->addWidget(gbCopies);
    printerRow->addWidget(gbSource);
    layout->addLayout(printerRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Annuller"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must come after the groups and buttons: it ends in printerChanged(), which switches widgets
    // made above and, in Report mode, may move the choice to rbPreview.
    fillPrinters();
    updateButtons();
}

void TPrintSetupForm::buildDestination()
{
    gbDestination = new QGroupBox(QStringLiteral("Destination"), this);
    gbDestination->setObjectName(QStringLiteral("gbDestination"));
    auto* grid = new QGridLayout(gbDestination);
    rbPrinter = new QRadioButton(QStringLiteral("&Printer"), gbDestination);
    rbPrinter->setObjectName(QStringLiteral("rbPrinter"));
    rbPreview = new QRadioButton(QStringLiteral("&Vis udskrift"), gbDestination);
    rbPreview->setObjectName(QStringLiteral("rbPreview"));
    rbFile = new QRadioButton(QStringLiteral("&Fil"), gbDestination);
    rbFile->setObjectName(QStringLiteral("rbFile"));
    grid->addWidget(rbPrinter, 0, 0);
    grid->addWidget(rbPreview, 0, 1);
    grid->addWidget(rbFile, 0, 2);
    auto* fileRow = new QHBoxLayout;
    edFileName = new QLineEdit(m_settings.fileName, gbDestination);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    btnBrowse = new QToolButton(gbDestination);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btnBrowse);
    grid->addLayout(fileRow, 1, 0, 1, 3);
    auto* formatLabel = new QLabel(QStringLiteral("Format:"), gbDestination);
    cbFormat = new QComboBox(gbDestination);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    formatLabel->setBuddy(cbFormat);
    grid->addWidget(formatLabel, 2, 0);
    grid->addWidget(cbFormat, 2, 1, 1, 2);

    // The program's own file first, the printer's own output second, then every writer.
    m_formats.append({snapshotWriter().name, snapshotWriter().displayName});
    if (nativePrinterOutputAvailable())
        m_formats.append({QString::fromLatin1(nativePrinterFormat), QStringLiteral("Printerens eget format (PRN)")});
    for (const WriterInfo& writer : fileRenderers())
        m_formats.append({writer.name, writer.displayName});
    // The writer name is the item's data and the display name its text, so lookups by format do
    // not depend on the wording.
    for (const auto& [name, display] : std::as_const(m_formats))
        cbFormat->addItem(display, name);
    // An empty format means "pdf". A name that is not in the list, such as "prn" where the native
    // output is unavailable, gives -1 and falls to row 0, the snapshot writer.
    const int chosen = cbFormat->findData(m_settings.format.isEmpty() ? QStringLiteral("pdf") : m_settings.format);
    cbFormat->setCurrentIndex(std::max(chosen, 0));

    switch (m_settings.destination) {
    case Destination::Printer: rbPrinter->setChecked(true); break;
    case Destination::Preview: rbPreview->setChecked(true); break;
    case Destination::File: rbFile->setChecked(true); break;
    }
    for (QRadioButton* rb : {rbPrinter, rbPreview, rbFile})
        connect(rb, &QRadioButton::toggled, this, &TPrintSetupForm::updateButtons);
    connect(edFileName, &QLineEdit::textChanged, this, &TPrintSetupForm::updateButtons);
    connect(btnBrowse, &QToolButton::clicked, this, &TPrintSetupForm::browse);
}

void TPrintSetupForm::buildRange()
{
    gbRange = new QGroupBox(QStringLiteral("Sideområde"), this);
    gbRange->setObjectName(QStringLiteral("gbRange"));
    auto* grid = new QGridLayout(gbRange);
    rbAll = new QRadioButton(QStringLiteral("Alle sider"), gbRange);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbPages = new QRadioButton(QStringLiteral("&Sider"), gbRange);
    rbPages->setObjectName(QStringLiteral("rbPages"));
    rbSelection = new QRadioButton(QStringLiteral("&Udvalgte"), gbRange);
    rbSelection->setObjectName(QStringLiteral("rbSelection"));
    edFrom = new QLineEdit(m_settings.range.from, gbRange);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edTo = new QLineEdit(m_settings.range.to, gbRange);
    edTo->setObjectName(QStringLiteral("edTo"));
    edSelection = new QLineEdit(m_settings.range.selection, gbRange);
    edSelection->setObjectName(QStringLiteral("edSelection"));
    edFrom->setValidator(digitsOnly(edFrom));
    edTo->setValidator(digitsOnly(edTo));
    // Lets "2-5,8" through but also "-,,"; whether the text names pages is left to pagesOfRange()
    // in done().
    edSelection->setValidator(digitsOnly(edSelection, QStringLiteral("[0-9,\\-]*")));
    // With a known page count and neither end given, the fields show the whole document, 1 to 12
    // for twelve pages. The kind of range is not changed by this; the switch below sets it from
    // m_settings.
    if (m_pageCount > 0 && m_settings.range.from.isEmpty() && m_settings.range.to.isEmpty()) {
        edFrom->setText(QStringLiteral("1"));
        edTo->setText(QString::number(m_pageCount));
    }
    grid->addWidget(rbAll, 0, 0);
    grid->addWidget(rbPages, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Fra"), gbRange), 1, 1);
    grid->addWidget(edFrom, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("til"), gbRange), 1, 3);
    grid->addWidget(edTo, 1, 4);
    grid->addWidget(rbSelection, 2, 0);
    grid->addWidget(edSelection, 2, 1, 1, 4);
    switch (m_settings.range.kind) {
    case RangeKind::All: rbAll->setChecked(true); break;
    case RangeKind::Pages: rbPages->setChecked(true); break;
    case RangeKind::Selection: rbSelection->setChecked(true); break;
    }
    // Typing into a field chooses its kind of range.
    connect(edFrom, &QLineEdit::textEdited, rbPages, [this] { rbPages->setChecked(true); });
    // textEdited comes from typing, not from setText(), so filling a field from code does not move
    // the radio buttons.
    connect(edTo, &QLineEdit::textEdited, rbPages, [this] { rbPages->setChecked(true); });
    connect(edSelection, &QLineEdit::textEdited, rbSelection, [this] { rbSelection->setChecked(true); });
}

void TPrintSetupForm::buildPrinter()
{
    auto* gbPrinter = new QGroupBox(QStringLiteral("Printer"), this);
    gbPrinter->setObjectName(QStringLiteral("gbPrinter"));
    auto* printerRow = new QHBoxLayout(gbPrinter);
    auto* nameLabel = new QLabel(QStringLiteral("Navn:"), gbPrinter);
    cbPrinter = new QComboBox(gbPrinter);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    cbPrinter->setMinimumContentsLength(24);
    nameLabel->setBuddy(cbPrinter);
    btnProperties = new QPushButton(QStringLiteral("&Egenskaber"), gbPrinter);
    btnProperties->setObjectName(QStringLiteral("btnProperties"));
    btnProperties->setAutoDefault(false);
    printerRow->addWidget(nameLabel);
    printerRow->addWidget(cbPrinter, 1);
    printerRow->addWidget(btnProperties);

    auto* gbCopies = new QGroupBox(QStringLiteral("Kopier"), this);
    gbCopies->setObjectName(QStringLiteral("gbCopies"));
    auto* copies = new QGridLayout(gbCopies);
    auto* copiesLabel = new QLabel(QStringLiteral("&Antal kopier:"), gbCopies);
    edCopies = new QLineEdit(QString::number(std::max(m_settings.copies, 1)), gbCopies);
    edCopies->setObjectName(QStringLiteral("edCopies"));
    edCopies->setValidator(digitsOnly(edCopies));
    edCopies->setMaximumWidth(60);
    copiesLabel->setBuddy(edCopies);
    chkCollate = new QCheckBox(QStringLiteral("Sæt&vis"), gbCopies);
    chkCollate->setObjectName(QStringLiteral("chkCollate"));
    chkDuplex = new QCheckBox(QStringLiteral("&Duplex"), gbCopies);
    chkDuplex->setObjectName(QStringLiteral("chkDuplex"));
    copies->addWidget(copiesLabel, 0, 0);
    copies->addWidget(edCopies, 0, 1);
    copies->addWidget(chkCollate, 1, 0, 1, 2);
    copies->addWidget(chkDuplex, 2, 0, 1, 2);

    auto* gbSource = new QGroupBox(QStringLiteral("Papir kilde"), this);
    gbSource->setObjectName(QStringLiteral("gbPaperSource"));
    auto* sourceLayout = new QVBoxLayout(gbSource);
    cbPaperSource = new QComboBox(gbSource);
    cbPaperSource->setObjectName(QStringLiteral("cbPaperSource"));
    sourceLayout->addWidget(cbPaperSource);
    sourceLayout->addStretch();

    connect(cbPrinter, &QComboBox::currentIndexChanged, this, &TPrintSetupForm::printerChanged);
    connect(btnProperties, &QPushButton::clicked, this, &TPrintSetupForm::properties);
}

// Looks for the printer named in m_settings, or the system's default when none is named, and falls
// back to the first in the list after a warning. The warning comes up while the constructor runs,
// before this window is shown.
void TPrintSetupForm::fillPrinters()
{
    const QStringList printers = installedPrinters();
    const QString current =
        m_settings.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_settings.printerName;
    // Adding items moves the current row and would run printerChanged() while m_validPrinter is
    // still false. That would put "1" in the copies field and, in Report mode, switch the
    // destination to the preview, losing what m_settings asked for.
    const QSignalBlocker blocker(cbPrinter);
    cbPrinter->clear();
    if (printers.isEmpty()) {
        cbPrinter->addItem(QStringLiteral("(ingen)"));
        m_validPrinter = false;
    } else {
        cbPrinter->addItems(printers);
        int index = matchPrinter(printers, current);
        if (index < 0) {
            Dialogs::MessageDialog(missingPrinterMessage(current, printers), Dialogs::mtWarning);
            index = 0;
        }
        cbPrinter->setCurrentIndex(index);
        m_validPrinter = true;
    }
    // Called by hand, since the signal is blocked, once both the row and m_validPrinter are set.
    printerChanged();
}

// Brings the window in line with the printer in cbPrinter: its trays, whether it can print duplex,
// and which fields can be used. The tray and both ticks are worked out from m_settings and the
// printer each time, not from what the widgets showed before.
void TPrintSetupForm::printerChanged()
{
    // The text "(ingen)" must not pass for a printer name; an empty name gives a null info, whose
    // list of duplex modes is empty.
    const QString name = m_validPrinter ? cbPrinter->currentText() : QString();
    cbPrinter->setToolTip(name);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    m_sources.clear();
    cbPaperSource->clear();
    if (m_validPrinter) {
        QPrinter printer(info, QPrinter::ScreenResolution);
#ifdef Q_OS_WIN
        m_sources = printer.supportedPaperSources();
#endif
        // Where Qt cannot list the trays the printer's own choice is the one source there is.
        if (m_sources.isEmpty())
            m_sources.append(printer.paperSource());
        // Rows and m_sources are filled in step, so row n is m_sources[n]; settings() and
        // properties() rely on it.
        for (const QPrinter::PaperSource source : std::as_const(m_sources))
            cbPaperSource->addItem(sourceName(source));
        // The wanted tray is the one in m_settings, or the printer's own when none is set. If the
        // list lacks it the index is -1 and row 0 is chosen: with Lower and Manual listed and
        // Envelope wanted, that is Lower.
        const qsizetype current = m_sources.indexOf(m_settings.paperSource.value_or(printer.paperSource()));
        cbPaperSource->setCurrentIndex(int(std::max<qsizetype>(current, 0)));
    }
    const QList<QPrinter::DuplexMode> duplexModes = info.supportedDuplexModes();
    // A printer that lists just DuplexNone cannot duplex; one other mode, such as DuplexLongSide,
    // is enough.
    const bool canDuplex = m_validPrinter && std::any_of(duplexModes.begin(), duplexModes.end(),
                                                         [](auto mode) { return mode != QPrinter::DuplexNone; });
    edCopies->setEnabled(m_validPrinter);
    chkCollate->setEnabled(m_validPrinter);
    btnProperties->setEnabled(m_validPrinter);
    cbPaperSource->setEnabled(m_validPrinter);
    chkDuplex->setEnabled(canDuplex);
    chkCollate->setChecked(m_validPrinter && m_settings.collate);
    // An unset duplex takes the printer's default mode as the tick; without duplex support the box
    // is off whatever m_settings says.
    chkDuplex->setChecked(canDuplex && m_settings.duplex.value_or(info.defaultDuplexMode() != QPrinter::DuplexNone));
    if (!m_validPrinter)
        edCopies->setText(QStringLiteral("1"));
    if (m_mode == Mode::Report) {
        // Without a printer there is nothing to print on, and the pages can still be seen and saved from the preview.
        rbPrinter->setEnabled(m_validPrinter);
        rbFile->setEnabled(m_validPrinter);
        if (!m_validPrinter)
            rbPreview->setChecked(true);
    }
    updateButtons();
}

void TPrintSetupForm::updateButtons()
{
    // The handlers are connected before the constructor has made btnOk.
    if (!btnOk)
        return;
    if (m_mode == Mode::Report) {
        const bool toFile = rbFile->isChecked();
        edFileName->setEnabled(toFile);
        btnBrowse->setEnabled(toFile);
        cbFormat->setEnabled(toFile);
        // Blanks alone do not count as a file name.
        btnOk->setEnabled(!toFile || !edFileName->text().trimmed().isEmpty());
    } else {
        btnOk->setEnabled(m_validPrinter);
    }
}

void TPrintSetupForm::browse()
{
    const QString writer = cbFormat->currentData().toString();
    QString filter;
    // Joins the patterns with blanks, the form Qt wants inside the brackets. For the native format
    // the first filter becomes "Printerens eget format (PRN) (*.prn)".
    for (const QString& pattern : writer == QLatin1String(nativePrinterFormat)
                                      ? QStringList{QStringLiteral("*.prn")}
                                      : (writerByName(writer) ? writerByName(writer)->patterns : QStringList{})) {
        filter += (filter.isEmpty() ? QString() : QStringLiteral(" ")) + pattern;
    }
    const QStringList filters{QStringLiteral("%1 (%2)").arg(cbFormat->currentText(), filter),
                              QStringLiteral("Alle filer (*)")};
    QString selected = filters.first();
    // The filter the user picks is not read afterwards: cbFormat alone decides the format, and the
    // extension rule is applied in settings().
    const QString name = chooseSaveFile(this, QStringLiteral("Gem som"), filters, &selected);
    if (!name.isEmpty())
        edFileName->setText(name);
}

void TPrintSetupForm::properties()
{
    if (!m_validPrinter)
        return;
    // A printer of its own for the dialog, given the window's copies and collation to start from.
    // Copies, collation, duplex and tray are read back below; the rest goes with it when the
    // function returns.
    QPrinter printer(QPrinterInfo::printerInfo(cbPrinter->currentText()), QPrinter::HighResolution);
    printer.setCopyCount(copiesFromText(edCopies->text(), m_settings.copies));
    printer.setCollateCopies(chkCollate->isChecked());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // What the printer's own dialog changed comes back into this window's fields.
    edCopies->setText(QString::number(std::max(printer.copyCount(), 1)));
    chkCollate->setChecked(printer.collateCopies());
    // A disabled box must stay unticked, as printerChanged() left it.
    if (chkDuplex->isEnabled())
        chkDuplex->setChecked(printer.duplex() != QPrinter::DuplexNone);
    const qsizetype source = m_sources.indexOf(printer.paperSource());
    if (source >= 0)
        cbPaperSource->setCurrentIndex(int(source));
}

// Starts from m_settings, so what this mode does not show comes back as the caller gave it: the
// range in Report mode, the file name and format in FromPreview mode. It can be called while the
// window is open, as done() does.
PrintSettings TPrintSetupForm::settings() const
{
    PrintSettings s = m_settings;
    if (m_mode == Mode::Report) {
        if (rbPrinter->isChecked())
            s.destination = Destination::Printer;
        else if (rbFile->isChecked())
            s.destination = Destination::File;
        else
            s.destination = Destination::Preview;
        s.format = cbFormat->currentData().toString();
        if (s.destination == Destination::File) {
            // Two formats have their extension written out; for the others it is the writer's
            // first pattern without the "*.", so "*.pdf" gives "pdf".
            const QString extension = s.format == snapshotWriter().name ? QStringLiteral("ndr")
                                      : s.format == QLatin1String(nativePrinterFormat)
                                          ? QStringLiteral("prn")
                                          : writerByName(s.format)->patterns.value(0).mid(2);
            s.fileName = withDefaultExtension(edFileName->text(), extension);
        } else {
            s.fileName.clear();
        }
    } else {
        s.destination = Destination::Printer;
        s.range.kind = rbPages->isChecked()       ? RangeKind::Pages
                       : rbSelection->isChecked() ? RangeKind::Selection
                                                  : RangeKind::All;
        s.range.from = edFrom->text();
        s.range.to = edTo->text();
        s.range.selection = edSelection->text();
    }
    // Without a printer the placeholder must not get out as a name, and the values below become
    // one copy, no collation, and duplex and tray unset.
    s.printerName = m_validPrinter ? cbPrinter->currentText() : QString();
    s.copies = m_validPrinter ? copiesFromText(edCopies->text(), m_settings.copies) : 1;
    s.collate = m_validPrinter && chkCollate->isChecked();
    // A disabled box says that duplex is not on offer, not that the user declined it, so the value
    // is unset instead of false.
    if (chkDuplex->isEnabled())
        s.duplex = chkDuplex->isChecked();
    else
        s.duplex.reset();
    const int source = cbPaperSource->currentIndex();
    if (m_validPrinter && source >= 0 && source < m_sources.size())
        s.paperSource = m_sources[source];
    else
        s.paperSource.reset();
    return s;
}

void TPrintSetupForm::done(int result)
{
    if (result == QDialog::Accepted && m_mode == Mode::FromPreview) {
        // A range that names no page gets its message and the window stays, with what was typed.
        QString error;
        // Just the error is wanted here; the caller works the pages out again from settings().
        pagesOfRange(settings().range, m_pageCount, &error);
        if (!error.isEmpty()) {
            Dialogs::MessageDialog(error, Dialogs::mtWarning);
            // Leaving without QDialog::done() keeps the dialog running.
            return;
        }
    }
    QDialog::done(result);
}

} // namespace Gobelinox::Print
