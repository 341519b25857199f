#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Gobelinox::Entries {
class LookupCombo;
}

// The bulk registration dialog: up to 30 animals of one breed, variant and class for the current exhibitor.
class TAnmeldForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAnmeldForm(QWidget* parent = nullptr);
    ~TAnmeldForm() override;

    QLineEdit* edAntal = nullptr;
    QLineEdit* edEfternavn = nullptr;
    QLineEdit* edFornavn = nullptr;
    Gobelinox::Entries::LookupCombo* edRace = nullptr;
    Gobelinox::Entries::LookupCombo* edVariant = nullptr;
    QComboBox* edKlasse = nullptr;
    QComboBox* edProdukt = nullptr;
    QPushButton* btnAnmeld = nullptr;
    QPushButton* btnLuk = nullptr;

    void btnAnmeldClick();
    void edKlasseChange();
    void edRaceChange();

private:
    void removeFilters();
    bool m_filtered = false;
};
