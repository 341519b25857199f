#pragma once

#include "judging/PointRules.h"
#include "widgets/WorkWindow.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyledItemDelegate;
class QTableWidget;

namespace Gobelinox::Entries {
class LookupCombo;
}

// The points window: the judges' cards typed in one animal at a time, by catalogue number, on the rows the
// animal's class and breed scheme use. Built for the keyboard: number, Enter, the values, the judge's total,
// Alt+G, and the next number.
class TPointForm : public Gobelinox::Widgets::WorkWindow
{
    Q_OBJECT

public:
    explicit TPointForm(QWidget* parent = nullptr);
    ~TPointForm() override;

    QLineEdit* Edit1 = nullptr; // the catalogue number to look up
    QPushButton* Button1 = nullptr;
    QLabel* lblNavn = nullptr;
    QLabel* lblRace = nullptr;
    QLabel* lblFarve = nullptr;
    QLabel* lblKoen = nullptr;
    QLabel* lblVenstreoere = nullptr;
    QLabel* lblKatalognr = nullptr;
    QLabel* lblAlder = nullptr;
    QLabel* lblPointskala = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLabel* lbTotalPoints = nullptr;
    QLineEdit* edIalt = nullptr;
    QCheckBox* cbxIM = nullptr;
    QCheckBox* cbxTilsalg = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* lblPlacering = nullptr;
    QLineEdit* edPlacering = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* lblDato = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* lblDommer = nullptr;
    Gobelinox::Entries::LookupCombo* wwDBLookupCombo1 = nullptr;
    QPushButton* Button2 = nullptr;

    void ClearEntry();
    void AddScoreRow(const QString& label, const QString& maximum);
    void UpdateTotal(bool fillBox);
    void Button1Click();
    void Button2Click();
    // Every change of a value cell's text, keystroke by keystroke.
    void StringGrid1SetEditText(int row, const QString& text);

    // The value cells from the top, with what is being typed into one of them.
    QStringList values() const;
    const Gobelinox::Judging::ScoreLayout& layout() const { return m_layout; }
    // Moves the cursor to the value cell of `row`; past the last row the judge's total takes the focus.
    void goToValueRow(int row);
    void showEveryRow();

    void done(int result) override;

protected:
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PointCellDelegate;
    void buildControls();
    bool lookUp(int katalognr);
    void refuseNumber(const QString& message);
    void leaveLookup();
    void commitEditor();
    void cbxTilsalgClick();
    void setEditorText(const QString& text);

    Gobelinox::Judging::ScoreLayout m_layout;
    int m_liveRow = -1; // the value cell being typed into, or -1
    QString m_liveText;
    QLineEdit* m_editor = nullptr; // the open cell editor
    QStyledItemDelegate* m_delegate = nullptr;
};
