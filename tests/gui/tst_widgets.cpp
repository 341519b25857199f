/*
 * Checks the table model, the grid, the bound form editors and the navigator bar against a small
 * in-memory dataset. Each test builds its own dataset with the same four judges, attaches one
 * widget layer to it, then drives either side and looks at the other: a change in the dataset must
 * reach the widget, and an action in the widget must reach the dataset. Edits stay pending until a
 * post, which may re-sort the rows, so the expected row numbers depend on the steps before them.
 * Messages go through DialogSeam, where a test can collect the ones shown.
 */
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "widgets/DataBinder.h"
#include "widgets/DatasetTableView.h"
#include "widgets/NavigatorBar.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Widgets;

namespace {
// The values stand in the order of the fields defined in fill(): Uniquekey, Navn, Aktiv, Min. A
// change of that order must be made in both places. The last value is a null QVariant, so a judge
// starts without a Min.
RecordPtr judge(const QString& key, const QString& name, bool active)
{
    auto r = std::make_shared<Record>();
    r->values = {key, name, flagValue(active), QVariant()};
    return r;
}

// The rows are loaded unsorted and ordered by Navn at the end, so the tests see Andersen, Bak,
// Hansen, Østergaard as rows 0 to 3.
void fill(Dataset& ds)
{
    QVector<FieldDef> fields = {defineField(QStringLiteral("Uniquekey"), FieldType::String, 20),
                                defineField(QStringLiteral("Navn"), FieldType::String, 50),
                                defineField(QStringLiteral("Aktiv"), FieldType::Boolean, 1),
                                defineField(QStringLiteral("Min"), FieldType::Float)};
    // Hidden, so the model shows three columns for four fields: 0 is Navn, 1 is Aktiv and 2 is
    // Min.
    fields[0].visible = false;
    fields[1].label = QStringLiteral("Dommer");
    ds.setFields(fields);
    ds.loadRecords({judge("k1", "Hansen", true), judge("k2", "Andersen", false), judge("k3", "Østergaard", true),
                    judge("k4", "Bak", false)});
    ds.open();
    ds.setOrder({QStringLiteral("Navn")});
}
} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test slot and cleanup() after it, also when the test failed.
    void init() { DialogSeam::enable(); }
    void cleanup() { DialogSeam::disable(); }

    void modelFollowsTheDataset()
    {
        Dataset ds(QStringLiteral("cdsDommere"));
        fill(ds);
        DatasetTableModel model(&ds);
        // Listens to the model's signals and checks its consistency on changes for as long as it
        // lives, reporting a breach as a test failure. A wrong insert or remove notification can
        // show up here even where no line below compares it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(model.columnCount(), 3); // the hidden key is no column
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Dommer"));
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Andersen"));
        QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);

        // Insert shows a pending row at the end; posting puts it in its place.
        ds.append();
        QCOMPARE(model.rowCount(), 5);
        ds.field(QStringLiteral("Uniquekey")).setValue(QStringLiteral("k5"));
        // Row 4 is the pending row after the four loaded ones. Once posted, Carlsen sorts between
        // Bak and Hansen and is found in row 2.
        QVERIFY(model.setData(model.index(4, 0), QStringLiteral("Carlsen"), Qt::EditRole));
        ds.post();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.data(model.index(2, 0), Qt::DisplayRole).toString(), QStringLiteral("Carlsen"));

        // Editing a cell moves the row when its place in the order changes.
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("Zeuthen"), Qt::EditRole));
        // Row 0 was Andersen. The new order is Bak, Carlsen, Hansen, Zeuthen, Østergaard, with Ø
        // after Z, so the row lands at 3.
        ds.post();
        QCOMPARE(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("Zeuthen"));
        // Row 0 is now Bak, loaded as inactive. Editing through the model also makes that row the
        // dataset's current one, which is why ds.field() can read it afterwards.
        QVERIFY(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        ds.post();
        QVERIFY(flagIsTrue(ds.field(QStringLiteral("Aktiv")).value()));

        // A typed number that is no number is refused with a message and changes nothing.
        QVERIFY(!model.setData(model.index(1, 2), QStringLiteral("mange"), Qt::EditRole));
        QCOMPARE(DialogSeam::takeShown().size(), 1);
        ds.cancel();

        // Row 1 is Carlsen. The active judges left are Bak, ticked above, Hansen and Østergaard;
        // Zeuthen is inactive and drops out under the filter.
        ds.moveTo(1);
        ds.deleteRecord();
        QCOMPARE(model.rowCount(), 4);
        ds.setFilterText(QStringLiteral("Aktiv = 'T'"));
        QCOMPARE(model.rowCount(), 3);
        ds.cancel();
    }

    // A grid cell is edited from the same text a bound editor shows: a FLOAT column read back from the
    // database as 9.300000190734863 starts as "9,3", not with the float's binary tail.
    void cellsAreEditedAtTheFieldsPrecision()
    {
        Dataset ds(QStringLiteral("cdsDommere"));
        fill(ds);
        DatasetTableModel model(&ds);
        ds.first();
        ds.edit();
        // The cast from float gives the widened value with its binary tail; a plain 9.3 would not
        // put the rounding to the test.
        ds.field(QStringLiteral("Min")).setValue(double(9.3f));
        ds.post();
        QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toString(), QStringLiteral("9,3"));
        QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toString(), ds.field(QStringLiteral("Min")).editText());
        // Bak has no Min, and a null is edited as an empty text, not as a zero.
        QCOMPARE(model.data(model.index(1, 2), Qt::EditRole).toString(), QString());
    }

    void gridPostsWhenTheRowChangesAndSearches()
    {
        Dataset ds(QStringLiteral("cdsDommere"));
        fill(ds);
        DatasetTableView view;
        view.setDataset(&ds);
        view.setIncrementalSearch(true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        view.setCurrentIndex(view.model()->index(0, 0));
        // Andersen-Bo still sorts before Bak, so the post does not shift the other rows and row 2
        // below remains Hansen.
        view.model()->setData(view.model()->index(0, 0), QStringLiteral("Andersen-Bo"), Qt::EditRole);
        QCOMPARE(ds.state(), DatasetState::Edit);
        view.setCurrentIndex(view.model()->index(2, 0)); // leaving the row posts it
        QCOMPARE(ds.state(), DatasetState::Browse);
        // The one edited record counts as a change; the four loaded ones do not.
        QCOMPARE(ds.store()->changes().size(), size_t(1));

        // The search ignores case, and its match becomes the current row of both the dataset and
        // the view.
        QTest::keyClicks(&view, QStringLiteral("øs"));
        QCOMPARE(ds.field(QStringLiteral("Navn")).asString(), QStringLiteral("Østergaard"));
        QCOMPARE(view.currentIndex().row(), ds.recNo());
        QCOMPARE(view.searchText(), QStringLiteral("øs"));

        QTest::keyClick(&view, Qt::Key_Insert);
        QCOMPARE(ds.state(), DatasetState::Insert);
        QCOMPARE(view.currentIndex().row(), view.model()->rowCount() - 1);
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(ds.state(), DatasetState::Browse);
        QCOMPARE(view.model()->rowCount(), 4);
    }

    void editorsFollowTheRowAndPostWhatWasTyped()
    {
        Dataset ds(QStringLiteral("cdsDommere"));
        fill(ds);
        ds.first();
        QWidget form;
        auto* name = new QLineEdit(&form);
        auto* active = new QCheckBox(&form);
        auto* minimum = new QLineEdit(&form);
        DataBinder binder(&ds);
        binder.bind(name, QStringLiteral("Navn"));
        binder.bind(active, QStringLiteral("Aktiv"));
        binder.bind(minimum, QStringLiteral("Min"));
        QCOMPARE(name->text(), QStringLiteral("Andersen"));
        // The length limit comes from the size in the field's definition.
        QCOMPARE(name->maxLength(), 50);
        ds.next();
        QCOMPARE(name->text(), QStringLiteral("Bak"));

        // Typing starts the edit; the post takes what was typed.
        QTest::keyClicks(name, QStringLiteral("gaard"));
        QCOMPARE(ds.state(), DatasetState::Edit);
        minimum->setText(QStringLiteral("94,5"));
        // setText() does not emit textEdited, which Qt keeps for changes made by the user, so the
        // test emits it to make the text count as typed.
        Q_EMIT minimum->textEdited(minimum->text());
        ds.post();
        QCOMPARE(ds.field(QStringLiteral("Navn")).asString(), QStringLiteral("Bakgaard"));
        QCOMPARE(ds.field(QStringLiteral("Min")).asFloat(), 94.5);

        // A text the field cannot take stops the post with a message and keeps the edit.
        minimum->setText(QStringLiteral("mange"));
        Q_EMIT minimum->textEdited(minimum->text());
        QVERIFY_THROWS_EXCEPTION(Gobelinox::Error, ds.post());
        QCOMPARE(ds.state(), DatasetState::Edit);
        ds.cancel();
        // The cancel drops the refused text and brings back the last posted value.
        QCOMPARE(minimum->text(), QStringLiteral("94,5"));

        // Without auto-edit the editors wait for an explicit edit.
        binder.setAutoEdit(false);
        // A line edit can be read-only; a check box has no such mode and is disabled instead.
        QVERIFY(name->isReadOnly());
        QVERIFY(!active->isEnabled());
        ds.edit();
        QVERIFY(!name->isReadOnly());
        active->click();
        ds.post();
        QVERIFY(flagIsTrue(ds.field(QStringLiteral("Aktiv")).value()));
    }

    void navigatorFollowsTheState()
    {
        Dataset ds(QStringLiteral("cdsDommere"));
        fill(ds);
        ds.first();
        NavigatorBar nav;
        nav.setDataset(&ds);
        QCOMPARE(nav.button(NavigatorBar::First)->toolTip(), QStringLiteral("Første post"));
        QCOMPARE(nav.button(NavigatorBar::Cancel)->toolTip(), QStringLiteral("Fortryd redigering"));
        QCOMPARE(nav.button(NavigatorBar::Refresh)->toolTip(), QStringLiteral("Opdater data"));
        QVERIFY(!nav.button(NavigatorBar::Prior)->isEnabled()); // on the first row
        QVERIFY(nav.button(NavigatorBar::Next)->isEnabled());
        QVERIFY(!nav.button(NavigatorBar::Post)->isEnabled());

        nav.button(NavigatorBar::Last)->click();
        // recNo() counts from 0, so the last of four rows is 3.
        QCOMPARE(ds.recNo(), 3);
        QVERIFY(!nav.button(NavigatorBar::Next)->isEnabled());
        nav.button(NavigatorBar::Edit)->click();
        QVERIFY(nav.button(NavigatorBar::Post)->isEnabled());
        QVERIFY(!nav.button(NavigatorBar::Insert)->isEnabled());
        nav.button(NavigatorBar::Cancel)->click();
        QCOMPARE(ds.state(), DatasetState::Browse);
        nav.button(NavigatorBar::Insert)->click();
        QCOMPARE(ds.state(), DatasetState::Insert);
    }
};

// Makes a main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
