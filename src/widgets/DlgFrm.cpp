/*
 * Shows one modal message window and returns the code of the button that answered it. prepare()
 * stores the message, sets header and buttons for the kind and calls AdjustLayout(), which
 * measures the text, lets computeLayout() do the arithmetic and applies the result to the widgets.
 * The return codes live in the dynamic properties okResult and cancelResult, which the click
 * handlers read at the moment of the click, so prepare() must run before exec(). presentDialog()
 * builds a fresh window for each message.
 */
#include "widgets/DlgFrm.h"

#include "common/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace Gobelinox::Dialogs;

namespace {
const QColor kRed(0xC0, 0x00, 0x00);
const QColor kBlue(0x00, 0x3C, 0x96);
// Room between the text and the label's edges, so that no letter touches the window's grey border. The layout
// counts it as part of every line it measures, so a line that fits is never wrapped or clipped.
constexpr int kTextPad = 6;

// Sized in pixels, not points, to match the fixed pixel geometry; AdjustLayout reads pixelSize()
// back, which Qt gives as -1 for a font set in points.
QFont arialPixels(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Messages carry carriage return plus line feed; a carriage return alone breaks the line too.
QStringList messageLines(const QString& message)
{
    // The list has at least one entry, so computeLayout can take last() unchecked: "a\r\nb" gives
    // "a" and "b", "a\r" gives "a" and an empty line, an empty message gives one empty line.
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar ch = message.at(i);
        if (ch == QLatin1Char('\r')) {
            lines << current;
            current.clear();
            if (i + 1 < message.size() && message.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += ch;
        }
    }
    lines << current; // the text after the last carriage return
    return lines;
}
} // namespace

TDlgForm::TDlgForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint); // a thin sizing frame and no title bar
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    resize(375, 185);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->setFont(arialPixels(19));
    Panel1->setGeometry(0, 0, 375, 41);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(arialPixels(13));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);
    QPalette labelPal = Label1->palette();
    labelPal.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(labelPal);
    Label1->setGeometry(6, 48, 363, 80);
    Label1->setContentsMargins(kTextPad, 0, kTextPad, 0);

    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(105, 153, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(property("okResult").toInt()); });
    setProperty("okResult", mrOk);

    BtnCancel = new QPushButton(QStringLiteral("&Annullere"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(195, 153, 75, 25);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(property("cancelResult").toInt()); });
    setProperty("cancelResult", mrCancel);
    btnOk->setDefault(true);

    // Stay-on-top windows would hide the dialog; they are made normal while it lives.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only visible windows are touched and remembered. Changing a window flag hides the window
        // in Qt, hence the show() after it.
        if (w != this && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            w->show();
            m_demotedStayOnTop << w;
        }
    }
}

TDlgForm::~TDlgForm()
{
    for (QWidget* w : std::as_const(m_demotedStayOnTop)) {
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        w->show();
    }
}

void TDlgForm::setKind(const QString& caption, const QColor& colour)
{
    Panel1->setText(caption);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(pal);
}

// Undoes what a question may have set on the same window: text and result go back to OK. The
// cancel button must be hidden before AdjustLayout runs, which decides by it between one button
// and two.
void TDlgForm::centreSingleButton()
{
    BtnCancel->hide();
    btnOk->setText(QStringLiteral("&OK"));
    setProperty("okResult", mrOk);
    btnOk->setDefault(true);
    btnOk->move(width() / 2 - btnOk->width() / 2, btnOk->y());
}

void TDlgForm::prepare(const QString& txt, int kind, int defaultButton)
{
    m_message = txt;
    QString shown = txt;
    // The pair goes first; the other way round each "\r\n" would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Label1->setText(shown);
    switch (kind) {
    case dkWarning:
        setKind(QStringLiteral("Advarsel"), kRed);
        centreSingleButton();
        break;
    case dkInformation:
        setKind(QStringLiteral("Information"), kBlue);
        centreSingleButton();
        break;
    case dkConfirmation:
        setKind(QStringLiteral("Bekræft venligst"), kBlue);
        // Shown explicitly while the window itself is still hidden, so that isHidden() is false
        // and AdjustLayout makes room for two buttons.
        BtnCancel->show();
        BtnCancel->setText(QStringLiteral("&Nej"));
        setProperty("cancelResult", mrNo);
        btnOk->setText(QStringLiteral("&Ja"));
        setProperty("okResult", mrYes);
        // Default and focus move together, so that Enter and Space press the same button.
        if (defaultButton == mrNo) {
            btnOk->setDefault(false);
            BtnCancel->setDefault(true);
            BtnCancel->setFocus();
        } else {
            BtnCancel->setDefault(false);
            btnOk->setDefault(true);
            btnOk->setFocus();
        }
        break;
    // A kind not listed above is shown as an error.
    default:
        setKind(QStringLiteral("Fejl"), kRed);
        centreSingleButton();
        break;
    }
    AdjustLayout();
}

int TDlgForm::showAndRelease()
{
    const int result = exec();
    // Esc gives QDialog::Rejected without a click, so a question left that way returns mrCancel,
    // not the mrNo of its button.
    return result == QDialog::Rejected ? mrCancel : result; // closed without a button
}

int TDlgForm::ShowError(const QString& txt)
{
    prepare(txt, dkError, 0);
    return showAndRelease();
}

int TDlgForm::ShowWarning(const QString& txt)
{
    prepare(txt, dkWarning, 0);
    return showAndRelease();
}

int TDlgForm::ShowInformation(const QString& txt)
{
    prepare(txt, dkInformation, 0);
    return showAndRelease();
}

int TDlgForm::ShowConfirmation(const QString& txt, bool noDefault)
{
    prepare(txt, dkConfirmation, noDefault ? mrNo : 0);
    return showAndRelease();
}

void TDlgForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Laid out again once the window system has settled the window, as it is on every activation.
    QTimer::singleShot(0, this, &TDlgForm::AdjustLayout);
}

// The label starts at its present width and grows to the widest line, so it narrows only to fit
// the screen. The margin is carried over unchanged, so feeding the result back in keeps the width.
// The screen must be wider than the margin, because the label width is a divisor below.
TDlgForm::LayoutResult TDlgForm::computeLayout(const QString& message, const LayoutInput& in,
                                               const std::function<int(const QString&)>& measure)
{
    LayoutResult r;
    const int margin = in.clientWidth - in.labelWidth;
    int widest = in.labelWidth;
    const QStringList lines = messageLines(message);
    QList<int> widths;
    for (const QString& line : lines) {
        const int w = line.isEmpty() ? 0 : measure(line);
        widths << w;
        widest = std::max(widest, w);
    }
    // On a 1000 pixel screen with a margin of 12 the label stops at 988, and wider lines must
    // wrap.
    if (margin + widest > in.screenWidth)
        widest = in.screenWidth - margin;

    r.clientWidth = margin + widest;
    r.left = (in.screenWidth - r.clientWidth) / 2;
    r.labelWidth = r.clientWidth - margin;

    const int lineHeight = std::max(std::abs(in.fontHeight), std::abs(in.letterHeight)) + 2;
    int n = 1;
    for (qsizetype i = 0; i + 1 < widths.size(); ++i) // the lines that end with a carriage return
        n += widths[i] > r.labelWidth ? widths[i] / r.labelWidth + 2 : 1;
    if (!lines.last().isEmpty() && widths.last() > r.labelWidth)
        n += widths.last() / r.labelWidth + 1;
    r.lines = n;

    r.labelHeight = lineHeight * n + 5;
    // With one line of height 17 the label is 22 high and the window 48 + 22 + 25 + 41 = 136; the
    // buttons then sit at 104 and end 7 above the bottom edge.
    r.clientHeight = in.labelTop + r.labelHeight + in.buttonHeight + 41;
    r.top = (in.screenHeight - r.clientHeight) / 2;
    r.buttonTop = r.clientHeight - 32;
    // At width 375 two buttons of 75 go to 109 and 190, 6 apart; a single one goes to 150.
    if (in.cancelVisible) {
        r.okLeft = r.clientWidth / 2 - in.buttonWidth - 3;
        r.cancelLeft = r.clientWidth / 2 + 3;
    } else {
        r.okLeft = r.clientWidth / 2 - in.buttonWidth / 2;
        r.cancelLeft = 0; // hidden
    }
    return r;
}

void TDlgForm::AdjustLayout()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen->geometry();
    const QFontMetrics fm(Label1->font());

    LayoutInput in;
    in.clientWidth = width();
    in.labelWidth = Label1->width();
    in.labelTop = Label1->y();
    in.buttonWidth = btnOk->width();
    in.buttonHeight = btnOk->height();
    in.fontHeight = Label1->font().pixelSize();
    in.letterHeight = fm.height(); // the height of "H" as the platform measures a text line
    in.screenWidth = screenRect.width();
    in.screenHeight = screenRect.height();
    // isHidden() rather than isVisible(): the first layout runs before the window is shown, when
    // isVisible() is false for both buttons.
    in.cancelVisible = !BtnCancel->isHidden();
    const auto measure = [&fm](const QString& line) { return fm.horizontalAdvance(line) + 2 * kTextPad; };
    const LayoutResult r = computeLayout(m_message, in, measure);

    // The frame is drawn by the window system; its extent is known only once the window is shown.
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    resize(r.clientWidth, r.clientHeight);
    // Centred anew instead of using r.left and r.top, which know neither the frame nor where this
    // screen starts on a desktop of several.
    move(screenRect.x() + (screenRect.width() - r.clientWidth - frameWidth) / 2,
         screenRect.y() + (screenRect.height() - r.clientHeight - frameHeight) / 2);
    Panel1->setGeometry(0, 0, r.clientWidth, 41);
    Label1->setGeometry(Label1->x(), Label1->y(), r.labelWidth, r.labelHeight);
    // Only a line wider than the label may wrap. The label's own wrapping measures a little wider than the line
    // was measured here, and would break a line that was given exactly its width onto a line with no room left.
    bool wraps = false;
    for (const QString& line : messageLines(m_message))
        wraps = wraps || measure(line) > r.labelWidth;
    Label1->setWordWrap(wraps);
    btnOk->move(r.okLeft, r.buttonTop);
    if (in.cancelVisible)
        BtnCancel->move(r.cancelLeft, r.buttonTop);
}

// A plain letter presses the button whose mnemonic it is: "j" becomes "J" and matches the Alt+J of
// "&Ja". Keys with Ctrl, Alt or Meta, and those matching no visible button, go to QDialog, which
// handles Enter and Esc.
void TDlgForm::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!(event->modifiers() & chord) && !event->text().isEmpty()) {
        const QKeySequence typed(event->text().toUpper());
        for (QPushButton* button : {btnOk, BtnCancel}) {
            if (button->isVisible() && button->isEnabled() &&
                QKeySequence::mnemonic(button->text()) == QKeySequence(Qt::ALT | typed[0].key())) {
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

int presentDialog(const QString& text, int kind, int defaultButton)
{
    // Destroyed on return, which gives the demoted windows their stay-on-top flag back once the
    // user has answered.
    TDlgForm dialog(QApplication::activeWindow());
    switch (kind) {
    case dkWarning: return dialog.ShowWarning(text);
    case dkInformation: return dialog.ShowInformation(text);
    case dkConfirmation: return dialog.ShowConfirmation(text, defaultButton == mrNo);
    default: return dialog.ShowError(text);
    }
}

void installDialogPresenter() { setPresenter(&presentDialog); }
