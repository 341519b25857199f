/*
 * Lets the user pick a font and a colour in one window and hands them back only on OK. askFont
 * places Qt's font dialog inside a window of its own, beside a button that opens the colour
 * dialog. Both are switched to Qt's own widgets, because inDanish translates by searching a
 * dialog's child widgets for known captions.
 */
#include "printing/frmPrintFont.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gobelinox::Print {
namespace {

// The toolkit's font and colour dialogs speak English; the office reads Danish.
void inDanish(QWidget* dialog)
{
    // Keys must match the whole caption, including the ampersand that marks the shortcut letter:
    // "&Size" becomes "St&ørrelse", but "Size" would stay as it is. That is why OK and Cancel are
    // listed both with and without it.
    static const std::pair<const char*, const char*> texts[] = {
        {"&Font", "&Skrifttype"},
        {"Font st&yle", "S&til"},
        {"&Size", "St&ørrelse"},
        {"Effects", "Effekter"},
        {"Stri&keout", "&Gennemstreget"},
        {"&Underline", "&Understreget"},
        {"Wr&iting System", "Skrift&system"},
        {"Sample", "Eksempel"},
        {"&Basic colors", "&Grundfarver"},
        {"&Custom colors", "&Egne farver"},
        {"&Add to Custom Colors", "&Tilføj til egne farver"},
        {"&Pick Screen Color", "&Vælg farve på skærmen"},
        {"Hu&e:", "&Nuance:"},
        {"&Sat:", "&Mætning:"},
        {"&Val:", "&Lysstyrke:"},
        {"&Red:", "&Rød:"},
        {"&Green:", "G&røn:"},
        {"Bl&ue:", "&Blå:"},
        {"A&lpha channel:", "&Gennemsigtighed:"},
        {"&HTML:", "&HTML:"},
        {"OK", "&OK"},
        {"&OK", "&OK"},
        {"Cancel", "&Annuller"},
        {"&Cancel", "&Annuller"},
    };
    const auto danish = [](const QString& english) {
        for (const auto& [from, to] : texts)
            if (english == QLatin1String(from))
                return QString::fromUtf8(to);
        return english;
    };
    // findChildren searches at every depth but sees only widgets that already exist, so the dialog
    // must be built before it is translated.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setText(danish(label->text()));
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>())
        group->setTitle(danish(group->title()));
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        button->setText(danish(button->text()));
}

} // namespace

// The font dialog with the colour beside it: a front-page box keeps both.
bool askFont(QWidget* parent, FrontPageFont& font)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Skrifttype"));
    auto* fonts = new QFontDialog(font.font, &dialog);
    fonts->setObjectName(QStringLiteral("fontDialog"));
    // The window has its own OK and Cancel, so the font dialog shows none.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Clears the dialog's window type, so that it is laid out as an ordinary child instead of
    // opening as a separate window.
    fonts->setWindowFlags(Qt::Widget);
    // Inside the window it is a part, but it still takes Esc and Enter as a dialog does and would close itself,
    // leaving the window empty: they end the whole window instead.
    QObject::connect(fonts, &QDialog::accepted, &dialog, &QDialog::accept);
    QObject::connect(fonts, &QDialog::rejected, &dialog, &QDialog::reject);
    // The choice is kept in a local copy, so cancelling leaves the caller's font untouched.
    QColor color = font.color;
    auto* swatch = new QLabel;
    swatch->setObjectName(QStringLiteral("lbColor"));
    swatch->setFixedSize(48, 20);
    // The colour is captured by reference, so each call shows its current value; pure red gives
    // "background: #ff0000".
    const auto showColor = [swatch, &color] {
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(color.name()));
    };
    showColor();
    auto* colorButton = new QPushButton(QStringLiteral("&Farve..."));
    colorButton->setObjectName(QStringLiteral("btnColor"));
    // Capturing the locals by reference works because clicks arrive only while exec() below is
    // running, when they all still exist.
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        QColorDialog colors(color, &dialog);
        colors.setWindowTitle(QStringLiteral("Farve"));
        colors.setOption(QColorDialog::DontUseNativeDialog);
        inDanish(&colors);
        if (colors.exec() == QDialog::Accepted && colors.selectedColor().isValid()) {
            color = colors.selectedColor();
            showColor();
        }
    });
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOk"));
    buttons->addButton(QStringLiteral("&Annuller"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorButton);
    colorRow->addWidget(swatch);
    colorRow->addStretch(1);
    inDanish(fonts);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // currentFont() is read because OK accepts the outer window, not the embedded dialog, whose
    // selectedFont() is only set when that dialog is accepted itself.
    font.font = fonts->currentFont();
    font.color = color;
    return true;
}

} // namespace Gobelinox::Print
