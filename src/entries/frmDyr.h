/*
 * Declares the dialog that shows and edits one animal at a time. The widget pointers are null
 * until buildControls fills them, and the window owns the widgets as their Qt parent. The private
 * methods share m_rules and the guard flags, so they depend on being called in the order that
 * dsDyrDataChange lays down.
 */
#pragma once

#include "entries/DyrRules.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Gobelinox::Data {
class Dataset;
}
namespace Gobelinox::Widgets {
class DataBinder;
class NavigatorBar;
} // namespace Gobelinox::Widgets
namespace Gobelinox::Entries {
class LookupCombo;
}

// The animal entry window: one animal of the current exhibitor (cdsDyr), with the class rules of the show.
class TDyrForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDyrForm(QWidget* parent = nullptr);
    ~TDyrForm() override;

    // Other classes open to an animal of the current class. applyClassRules sets it together with
    // m_rules; it serves as the proposal in edAndreClick and as the limit in edAndreklasserExit.
    QString tilladteKlasser;

    QLabel* lbKatalognrTitle = nullptr;
    QLineEdit* edUdstiller = nullptr;
    QCheckBox* chkUdstillerUngdom = nullptr;
    QCheckBox* chkErklaering1 = nullptr;
    QCheckBox* chkErklaering2 = nullptr;
    QLineEdit* edRegnr = nullptr;
    Gobelinox::Entries::LookupCombo* edRace = nullptr;
    Gobelinox::Entries::LookupCombo* edVariant = nullptr;
    QComboBox* edFarve = nullptr;
    QComboBox* edKlasse = nullptr;
    QComboBox* edProdukt = nullptr;
    QLineEdit* edKatalognr = nullptr;
    QLineEdit* edSortering = nullptr;
    QComboBox* edKoen = nullptr;
    QLineEdit* edFoeddato = nullptr;
    QLineEdit* edVenstreoere = nullptr;
    QLineEdit* edHojreoere = nullptr;
    QLineEdit* edVaegt = nullptr;
    QCheckBox* chkUngdyr = nullptr;
    QCheckBox* chkOpkoebt = nullptr;
    QCheckBox* chkRegistreres = nullptr;
    QLineEdit* edFarRegnr = nullptr;
    QLineEdit* edMorRegnr = nullptr;
    QCheckBox* edSalg = nullptr; // "Til salg"
    QLineEdit* edSalgspris = nullptr;
    QCheckBox* chkSolgt = nullptr;
    QLineEdit* edBem = nullptr;
    QLineEdit* edKaninNavn = nullptr;
    QCheckBox* edAndre = nullptr; // "Andre"
    QLineEdit* edAndreklasser = nullptr;
    QCheckBox* edStamdyr = nullptr;
    QLineEdit* edGrpnr = nullptr;
    QCheckBox* chkIkkeMoedt = nullptr;
    // Bound to IkkePraemieberettiget, so a tick means not entitled, the reverse of what the name
    // suggests.
    QCheckBox* edPraemieberettiget = nullptr; // "Ikke præmie"
    QLineEdit* edPraemieBem = nullptr;
    QLineEdit* edUngerFoeddato = nullptr;
    QComboBox* edUngerFarve = nullptr;
    QLineEdit* edUngerOerenumre = nullptr;
    QPushButton* btnRediger = nullptr;
    QPushButton* btnNy = nullptr;
    QPushButton* btnGem = nullptr;
    QPushButton* btnLuk = nullptr;
    Gobelinox::Widgets::NavigatorBar* navigator = nullptr;

    void btnNyClick();
    void btnEditClick();
    void btnGemClick();
    void btnLukClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void dsDyrDataChange(bool wholeRow);
    void dsDyrStateChange();
    void applyClassRules();
    void applyEnables();
    void showLookups();
    void edAndreClick();
    void edAndreklasserExit();
    void edKlasseChange(const QString& text);
    void setFromControl(const QString& field, const QVariant& value);
    bool beginEdit();
    void focusSexOrWeight();
    void page(int step, bool toEnd);
    void refreshAll();

    // Belongs to the data module; the window only borrows it.
    Gobelinox::Data::Dataset* m_dyr = nullptr;
    Gobelinox::Widgets::DataBinder* m_binder = nullptr;
    Gobelinox::Widgets::DataBinder* m_ownerBinder = nullptr;
    // Rules for the class found by the last applyClassRules; showLookups and applyEnables rely on
    // them without looking them up again.
    Gobelinox::Entries::ClassRules m_rules;
    QString m_shownRace;
    QString m_shownRegnr;
    // Serves only to tell whether the same record is still shown; it is compared and never
    // dereferenced.
    const void* m_shownRecord = nullptr;
    // Holds -1 until the first change of state, which therefore counts as a change of the whole
    // row.
    int m_lastState = -1;
    // Set while the class rules write to the row; dsDyrDataChange then returns at once.
    bool m_applying = false;
    // Set while code fills the boxes, so that setFromControl and the class handler ignore the
    // changes.
    bool m_loading = false;
    bool m_andreChanged = false;
    bool m_filtered = false;
};
