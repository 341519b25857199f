#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window of long runs: three caption/value rows and a bar, shown without blocking.
class TWaitForm : public QWidget
{
    Q_OBJECT

public:
    explicit TWaitForm(QWidget* parent = nullptr);

    // The participants import shows "Efternavn :", "Fornavn :" and "By :" instead.
    void setCaptions(const QString& first, const QString& second, const QString& third);
    void setValues(const QString& gruppe, const QString& race, const QString& variant);
    void setProgress(int percent);

    QLabel* lbGruppeCaption = nullptr;
    QLabel* lbRaceCaption = nullptr;
    QLabel* lbVariantCaption = nullptr;
    QLabel* lbGruppe = nullptr;
    QLabel* lbRace = nullptr;
    QLabel* lbVariant = nullptr;
    QProgressBar* barDyr = nullptr;

private:
    void refresh();
};
