#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Vælg database": how the databases are reached, the herd-book login, and which show database to open,
// make (empty or as a copy) or delete.
class TDatabaseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDatabaseForm(QWidget* parent = nullptr);

    // The chosen name: the typed one for a new database, else the selected entry.
    QString Databasename() const;
    bool isNew() const;
    // For a new database made as a copy: the selected database; empty otherwise.
    QString copySource() const;

    QLabel* lbForening = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbGX = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbDate = nullptr;
    QLabel* lbHerdBookHost = nullptr;
    QLabel* lbFirstShow = nullptr; // the offer to make the first show, shown while there is none
    QRadioButton* rbNew = nullptr;
    QRadioButton* rbOpen = nullptr;
    QLineEdit* edDb = nullptr;
    QCheckBox* chkCopy = nullptr;
    QListWidget* lbDb = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnRefresh = nullptr;
    QRadioButton* rbSettingsDataLocal = nullptr;
    QRadioButton* rbSettingsDataServer = nullptr;
    QLineEdit* edtSettingsDataServer = nullptr;
    QComboBox* cbSettingsDataProtocol = nullptr;
    QLineEdit* edtSettingsDataDatabasePath1 = nullptr;
    QLineEdit* edtSettingsDataDatabasePath2 = nullptr;
    QLineEdit* edUsername = nullptr;
    QLineEdit* edPassword = nullptr;
    QCheckBox* cbxStoreUsername = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void rbSettingsDataLocalClick();
    void rbSettingsDataServerClick();
    void rbNewClick();
    void rbOpenClick();
    void chkCopyClick();
    void btnRefreshClick();
    void btnDeleteClick();
    void btnOkClick();
    void UpdateOpenChoice();
    void SelectLastDatabase();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void fillFromSettings();
    void listDataFolder();
    void copyIntoSettings();
    void openAddress(const QString& address);
};
