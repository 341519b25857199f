#pragma once

#include "printing/PrintJobs.h"
#include "printing/frmPreview.h"
#include "printing/frmPrintWizard.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class TdmMain;

// "Vælg udskrift": the seventeen printouts, their options pages one after the other, then the print itself.
// The dialog only gathers the choice; PrintJobs turns it into pages.
class TPrintForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPrintForm(TdmMain& dm, QWidget* parent = nullptr);

    // The run of the chosen printout through the set-up, status and preview windows; a test may put its own in
    // place (empty: the windows again).
    using Runner = std::function<bool(const Gobelinox::Print::ReportRun& run, QWidget* parent)>;
    static void setRunner(Runner runner);

    // Where the front-page fonts are kept; the user's own settings unless a test gives a file of its own.
    static void setFontSettingsFile(const QString& fileName);

    Gobelinox::Print::PrintPage currentPage() const { return m_page; }
    int chosenOption() const;
    // Every control as the printout reads it.
    Gobelinox::Print::PrintChoice choice() const;

public slots:
    void btnOkClick();
    void btnCancelClick();
    void rbOption1Click();

private:
    QWidget* buildDefaultPage();
    QWidget* buildEntryListPage();
    QWidget* buildCataloguePage();
    QWidget* buildPointsPage();
    QWidget* buildSignsPage(const char* prefix, const char* frameName, const char* verticalName, QRadioButton*& four,
                            QCheckBox*& frame, QCheckBox*& vertical);
    QWidget* buildOverviewPage();
    QWidget* buildFrontPage();
    QWidget* buildCardsPage();
    QWidget* buildUnusedPage(const QString& caption);
    QWidget* buildForSalePage();
    void addPage(Gobelinox::Print::PrintPage page, QWidget* widget);
    void showPage(Gobelinox::Print::PrintPage page);
    void fillFrontPage();
    void loadFonts();
    void storeFonts();
    void chooseFont(int box);
    void print();

    TdmMain& m_dm;
    Gobelinox::Print::PrintPage m_page = Gobelinox::Print::PrintPage::Default;
    bool m_frontPageFilled = false; // the front page's boxes hold the show's texts in the stored fonts
    QStackedWidget* m_pages = nullptr;
    QHash<int, QWidget*> m_pageWidgets;

    QRadioButton* rbOption[Gobelinox::Print::printoutCount] = {};
    QCheckBox* bxSide = nullptr;
    QCheckBox* chkOption1UdeladAlder = nullptr;
    QCheckBox* chkOption1TilSalg = nullptr;
    QCheckBox* chkOption1PrintPortrait = nullptr;
    QTextEdit* KatalogRichEdit[4] = {};
    QCheckBox* chkOption5UdskrivForside = nullptr;
    QCheckBox* chkOption5UdskrivUdstilleroversigt = nullptr;
    QCheckBox* bxDommere = nullptr;
    QRadioButton* rbOption6NumberOfPages200 = nullptr;
    QRadioButton* rbOption6NumberOfPages300 = nullptr;
    QRadioButton* rbOption8NumberOfPages4 = nullptr;
    QCheckBox* chkPokalskilteVisRamme = nullptr;
    QCheckBox* chkPokalskilteUdskrivLodretTekst = nullptr;
    QRadioButton* rbOption13NumberOfPages4 = nullptr;
    QCheckBox* chkAerespraemieskilteVisRamme = nullptr;
    QCheckBox* chkAerespraemieskilteUdskrivLodretTekst = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QRadioButton* chkOption11Liste = nullptr;
    QRadioButton* chkOption11Labels37 = nullptr;
    QRadioButton* chkOption11Labels38 = nullptr;
    QRadioButton* chkOption11Labels36 = nullptr;
    QCheckBox* chkOption11AlleMedTilmeldteDyr = nullptr;
    QTextEdit* frontBox[Gobelinox::Print::frontPageBoxCount] = {};
    QCheckBox* bxLogo = nullptr;
    QRadioButton* rbOption14A5 = nullptr;
    QRadioButton* rbOption14A4 = nullptr;
    QCheckBox* chkOption14Stambogen = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
