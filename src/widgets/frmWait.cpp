/*
 * Builds a fixed-size progress window and keeps it painted from inside a running job. The setters
 * change the labels or the bar and then call refresh(), which paints at once and lets events other
 * than user input run, so progress shows although the job does not return to the event loop.
 */
#include "widgets/frmWait.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TWaitForm::TWaitForm(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Vent venligst"));
    setWindowModality(Qt::NonModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(406, 164);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 16, 24, 16);
    auto makeRow = [&](int row, const QString& caption, QLabel*& captionLabel, QLabel*& valueLabel, const char* name) {
        captionLabel = new QLabel(caption, this);
        valueLabel = new QLabel(QStringLiteral("."), this);
        valueLabel->setObjectName(QLatin1String(name));
        QFont bold = valueLabel->font();
        bold.setBold(true);
        valueLabel->setFont(bold);
        grid->addWidget(captionLabel, row, 0);
        grid->addWidget(valueLabel, row, 1);
    };
    makeRow(0, QStringLiteral("Gruppe :"), lbGruppeCaption, lbGruppe, "lbGruppe");
    makeRow(1, QStringLiteral("Race :"), lbRaceCaption, lbRace, "lbRace");
    makeRow(2, QStringLiteral("Variant :"), lbVariantCaption, lbVariant, "lbVariant");
    grid->setColumnStretch(1, 1);

    barDyr = new QProgressBar(this);
    barDyr->setObjectName(QStringLiteral("barDyr"));
    barDyr->setRange(0, 100);
    barDyr->setValue(0);
    grid->addWidget(barDyr, 3, 0, 1, 2);

    // Centres the window: on a 1920 by 1080 screen at the origin the centres are (959, 539) and
    // (202, 81), which puts the corner at (757, 458).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TWaitForm::setCaptions(const QString& first, const QString& second, const QString& third)
{
    lbGruppeCaption->setText(first);
    lbRaceCaption->setText(second);
    lbVariantCaption->setText(third);
    refresh();
}

void TWaitForm::setValues(const QString& gruppe, const QString& race, const QString& variant)
{
    lbGruppe->setText(gruppe);
    lbRace->setText(race);
    lbVariant->setText(variant);
    refresh();
}

void TWaitForm::setProgress(int percent)
{
    // QProgressBar ignores a value outside its range, so 120 has to become 100 or the bar would
    // stand still.
    barDyr->setValue(std::clamp(percent, 0, 100));
    refresh();
}

void TWaitForm::refresh()
{
    // The caller's loop holds the event loop; paint now, but take no input meanwhile.
    if (isVisible()) {
        repaint();
        // Timers and queued calls can run in here, so a caller must expect them between two steps.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
