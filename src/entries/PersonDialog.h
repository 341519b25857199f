#pragma once

#include <QDialog>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace Gobelinox::Data {
class Dataset;
}
namespace Gobelinox::Widgets {
class DataBinder;
class NavigatorBar;
} // namespace Gobelinox::Widgets

// What the exhibitor and breeder dialogs share: the person's fields bound to one dataset without auto-edit,
// the buttons "&Ny", "&Gem", "&Luk", "&Rediger", a navigator and Page Up/Page Down paging while browsing.
class PersonDialog : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* edEfternavn = nullptr;
    QLineEdit* edFornavn = nullptr;
    QLineEdit* edAdresse = nullptr;
    QLineEdit* edPostnr = nullptr;
    QLineEdit* edBy = nullptr;
    QLineEdit* edTelefon = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edHjemmeside = nullptr;
    QCheckBox* chkUngdomsmedlem = nullptr;
    QLineEdit* edAvlernr = nullptr;
    QPushButton* btnNy = nullptr;
    QPushButton* btnGem = nullptr;
    QPushButton* btnLuk = nullptr;
    QPushButton* btnRediger = nullptr;
    Gobelinox::Widgets::NavigatorBar* navigator = nullptr;

    Gobelinox::Data::Dataset& dataset() const { return *m_dataset; }

    void btnEditClick();
    void btnLukClick() { accept(); }

protected:
    PersonDialog(Gobelinox::Data::Dataset& dataset, const QString& caption, const QString& subtitle,
                 const QString& breederCaption, QWidget* parent);

    // Where a subclass adds rows of its own, between the fields and the buttons.
    QFormLayout* form() const { return m_form; }
    // The five fields without which a person is not stored.
    bool requiredFilled() const;
    void showRequiredMessage() const;
    void stateChange();
    void page(int step, bool toEnd);

    Gobelinox::Data::Dataset* m_dataset;
    Gobelinox::Widgets::DataBinder* m_binder = nullptr;

private:
    QFormLayout* m_form = nullptr;
};
