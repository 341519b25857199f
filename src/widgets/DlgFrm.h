#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The one dialog window behind every message and question: a coloured header strip naming the kind, the
// word-wrapped message below it, and a window that sizes itself to the text.
class TDlgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgForm(QWidget* parent = nullptr);
    ~TDlgForm() override;

    int ShowError(const QString& txt);
    int ShowWarning(const QString& txt);
    int ShowInformation(const QString& txt);
    int ShowConfirmation(const QString& txt, bool noDefault);

    // Fills the window for a kind without showing it (the tests look at it this way).
    void prepare(const QString& txt, int kind, int defaultButton);
    void AdjustLayout();

    // The window's arithmetic, apart from the widgets so that it can be checked by itself.
    struct LayoutInput
    {
        int clientWidth = 375;
        int labelWidth = 363;
        int labelTop = 48;
        int buttonWidth = 75;
        int buttonHeight = 25;
        int fontHeight = 13;
        int letterHeight = 0; // height of "H" in the label's font
        int screenWidth = 0;
        int screenHeight = 0;
        bool cancelVisible = false;
    };
    struct LayoutResult
    {
        int clientWidth = 0;
        int clientHeight = 0;
        int left = 0;
        int top = 0;
        int labelWidth = 0;
        int labelHeight = 0;
        int buttonTop = 0;
        int okLeft = 0;
        int cancelLeft = 0;
        int lines = 0;
    };
    static LayoutResult computeLayout(const QString& message, const LayoutInput& in,
                                      const std::function<int(const QString&)>& measure);

    QLabel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // "J" and "N" answer a question without Alt, as the office's message boxes always have.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setKind(const QString& caption, const QColor& colour);
    void centreSingleButton();
    int showAndRelease();

    QString m_message;
    QList<QWidget*> m_demotedStayOnTop;
};

// The presenter that the program installs for the message entry points.
int presentDialog(const QString& text, int kind, int defaultButton);
void installDialogPresenter();
