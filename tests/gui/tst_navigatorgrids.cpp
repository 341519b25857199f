// Every grid with a record navigator, driven as the office drives it: "+" or Insert, typing, "✔" or Down. What
// is typed must end up in the row that is stored, whichever way the row was begun and ended.
#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "entries/frmDeltagere.h"
#include "entries/frmMedlem.h"
#include "prizes/frmPokal.h"
#include "show/frmUdstil.h"
#include "standard/frmRaceVar.h"
#include "widgets/DatasetTableView.h"
#include "widgets/NavigatorBar.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Gobelinox;
using Gobelinox::Data::Dataset;
using Gobelinox::Data::DatasetState;
using Gobelinox::Data::RecordPtr;
using Gobelinox::Widgets::DatasetTableView;
using Gobelinox::Widgets::NavigatorBar;

namespace {

struct GridUnderTest
{
    std::unique_ptr<QWidget> window;
    DatasetTableView* grid = nullptr;
    NavigatorBar* nav = nullptr;
};

using MakeGrid = std::function<GridUnderTest(TdmMain&)>;

GridUnderTest raceVar(TdmMain& dm, DatasetTableView* TRaceVariantForm::*grid, NavigatorBar* TRaceVariantForm::*nav,
                      bool variantsTab = false)
{
    auto* form = new TRaceVariantForm(dm);
    if (variantsTab)
        form->pcMain->setCurrentWidget(form->tsVarianter);
    return {std::unique_ptr<QWidget>(form), form->*grid, form->*nav};
}

struct GridCase
{
    const char* name;
    MakeGrid make;
    QStringList typed;  // into the new row's first cells, Tab between them
    QStringList fields; // where each typed value must land
};

QList<GridCase> gridCases()
{
    return {
        {"judges",
         [](TdmMain&) {
             auto* form = new TUdstilForm;
             form->pcMain->setCurrentWidget(form->tsDommere);
             return GridUnderTest{std::unique_ptr<QWidget>(form), form->grdDommere, form->navDommere};
         },
         {"Hansen", "Jensen"},
         {"Navn", "Tilbaerer"}},
        {"trophies",
         [](TdmMain& dm) {
             auto* form = new TPokalForm(dm);
             return GridUnderTest{std::unique_ptr<QWidget>(form), form->grdPokal, form->navTop};
         },
         {"55", "Vandrepokal"},
         {"Sortering", "PokalNavn"}},
        {"groups",
         [](TdmMain& dm) { return raceVar(dm, &TRaceVariantForm::grdGruppe, &TRaceVariantForm::navGruppe); },
         {"41", "Nye racer"},
         {"Sortering", "Gruppe"}},
        {"breeds",
         [](TdmMain& dm) { return raceVar(dm, &TRaceVariantForm::grdRacer, &TRaceVariantForm::navRacer); },
         {"42", "Skovkanin"},
         {"Sortering", "Race"}},
        {"schemes",
         [](TdmMain& dm) { return raceVar(dm, &TRaceVariantForm::grdRacePoint, &TRaceVariantForm::navRacePoint); },
         {"43"},
         {"Sortering"}},
        {"variants",
         [](TdmMain& dm) { return raceVar(dm, &TRaceVariantForm::grdVarlist, &TRaceVariantForm::navVarlist, true); },
         {"44", "Perlegrå"},
         {"Sortering", "Variant"}},
        {"members",
         [](TdmMain&) {
             auto* form = new TMedlemForm;
             return GridUnderTest{std::unique_ptr<QWidget>(form), form->grdGrp, form->navigator};
         },
         {"4711", "Lund"},
         {"Avlernr", "Efternavn"}},
        {"exhibitors",
         [](TdmMain&) {
             auto* form = new TDeltagerForm;
             return GridUnderTest{std::unique_ptr<QWidget>(form), form->grdUdstiller, form->navUdstiller};
         },
         {"Berg", "Bo"},
         {"Efternavn", "Fornavn"}},
    };
}

// Keys go where the keyboard is, as they do for the user: into the open cell editor once there is one.
void typeCells(const QStringList& cells)
{
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (const QChar c : cells[i])
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
}

void click(NavigatorBar* nav, NavigatorBar::Button button)
{
    QVERIFY(nav->button(button)->isEnabled());
    QTest::mouseClick(nav->button(button), Qt::LeftButton);
}

} // namespace

class TestNavigatorGrids : public QObject
{
    Q_OBJECT

private:
    ShowFixture* m_show = nullptr;

    GridUnderTest open(const MakeGrid& make)
    {
        GridUnderTest g = make(m_show->dm());
        g.window->show();
        QApplication::setActiveWindow(g.window.get());
        if (!QTest::qWaitForWindowActive(g.window.get()))
            qWarning("window not active");
        g.grid->setFocus();
        return g;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        DialogSeam::enable();
        m_show = new ShowFixture;
        m_show->open();
    }
    void cleanup()
    {
        delete m_show;
        m_show = nullptr;
        DialogSeam::disable();
    }

    // "+" gives the new row the keyboard, and "✔" takes the cell still being typed in before it stores the row;
    // Insert and Down do the same from the keyboard, Down leaving a fresh row behind that Esc throws away.
    void typedCellsAreStored_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("byMouse");
        const QList<GridCase> cases = gridCases();
        for (int i = 0; i < cases.size(); ++i) {
            QTest::addRow("%s by mouse", cases[i].name) << i << true;
            QTest::addRow("%s by keys", cases[i].name) << i << false;
        }
    }
    void typedCellsAreStored()
    {
        QFETCH(int, index);
        QFETCH(bool, byMouse);
        const GridCase c = gridCases().at(index);
        GridUnderTest g = open(c.make);
        Dataset* ds = g.grid->dataset();
        QVERIFY(ds);
        const int before = ds->recordCount();
        if (byMouse)
            click(g.nav, NavigatorBar::Insert);
        else
            QTest::keyClick(g.grid, Qt::Key_Insert);
        QCOMPARE(ds->state(), DatasetState::Insert);
        QVERIFY2(g.grid->hasFocus(), "the new row has the keyboard");
        QCOMPARE(g.grid->currentIndex().row(), g.grid->model()->rowCount() - 1);
        typeCells(c.typed);
        QVERIFY2(g.grid->openEditor(), "the last cell is still being typed in");
        if (byMouse) {
            click(g.nav, NavigatorBar::Post);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            if (ds->state() == DatasetState::Insert && g.grid->openEditor())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // the editor let the first go
        }
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QCOMPARE(ds->recordCount(), before + 1);
        // The stored row, found by what was typed into its first cell.
        RecordPtr stored;
        for (const RecordPtr& r : ds->store()->records()) {
            if (ds->valueOf(*r, ds->fieldIndex(c.fields.first())).toString() == c.typed.first())
                stored = r;
        }
        QVERIFY(stored);
        for (int i = 0; i < c.fields.size(); ++i)
            QCOMPARE(ds->valueOf(*stored, ds->fieldIndex(c.fields[i])).toString(), c.typed[i]);
        if (byMouse) {
            QCOMPARE(ds->state(), DatasetState::Browse);
        } else {
            // Down appended the next row; left untouched, Down does not store it, and Esc drops it.
            QCOMPARE(ds->state(), DatasetState::Insert);
            QTest::keyClick(g.grid, Qt::Key_Down);
            QCOMPARE(ds->state(), DatasetState::Insert);
            QCOMPARE(DialogSeam::takeTexts(), QStringList());
            QTest::keyClick(g.grid, Qt::Key_Escape);
            QCOMPARE(ds->state(), DatasetState::Browse);
            QCOMPARE(ds->recordCount(), before + 1);
        }
    }

    // A judge without a name is no judge: "✔" on an empty row is refused and the row stays for typing.
    void judgeWithoutNameIsRefused()
    {
        GridUnderTest g = open(gridCases().first().make);
        Dataset& judges = m_show->dm().cdsDommere;
        click(g.nav, NavigatorBar::Insert);
        click(g.nav, NavigatorBar::Post);
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Du skal udfylde dommerens navn")});
        QCOMPARE(judges.state(), DatasetState::Insert);
        typeCells({QStringLiteral("   ")});
        click(g.nav, NavigatorBar::Post);
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Du skal udfylde dommerens navn")});
        click(g.nav, NavigatorBar::Cancel);
        QCOMPARE(judges.state(), DatasetState::Browse);
        QVERIFY(judges.isEmpty());
        QVERIFY2(!g.grid->openEditor(), "a cancelled row leaves no editor behind to write into the next row");
    }

    // A judge's "−" asks first, no being the default; a no keeps the judge.
    void judgeDeleteAsksFirst()
    {
        GridUnderTest g = open(gridCases().first().make);
        Dataset& judges = m_show->dm().cdsDommere;
        click(g.nav, NavigatorBar::Insert);
        typeCells({QStringLiteral("Hansen")});
        click(g.nav, NavigatorBar::Post);
        DialogSeam::pushAnswer(Dialogs::mrNo);
        click(g.nav, NavigatorBar::Delete);
        const QList<DialogSeam::Shown> asked = DialogSeam::takeShown();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QStringLiteral("Ønsker du at slette denne dommer ?"));
        QCOMPARE(asked[0].defaultButton, Dialogs::mrNo);
        QCOMPARE(judges.recordCount(), 1);
        DialogSeam::pushAnswer(Dialogs::mrYes);
        click(g.nav, NavigatorBar::Delete);
        QVERIFY(judges.isEmpty());
    }

    // "✖" throws the open cell away with the row; the next edit starts from the stored value.
    void cancelDropsTheOpenCell()
    {
        GridUnderTest g = open(gridCases().first().make);
        Dataset& judges = m_show->dm().cdsDommere;
        click(g.nav, NavigatorBar::Insert);
        typeCells({QStringLiteral("Hansen")});
        click(g.nav, NavigatorBar::Post);
        click(g.nav, NavigatorBar::Edit);
        QVERIFY(g.grid->hasFocus());
        typeCells({QStringLiteral("Xyz")});
        click(g.nav, NavigatorBar::Cancel);
        QCOMPARE(judges.state(), DatasetState::Browse);
        QCOMPARE(judges.field(QStringLiteral("Navn")).asString(), QStringLiteral("Hansen"));
        QVERIFY(!g.grid->openEditor());
    }
};

QTEST_MAIN(TestNavigatorGrids)
#include "tst_navigatorgrids.moc"
