// The breed standard window on a copy of the shipped standard: its tabs and grids, the captions that follow the
// group and the breed, editing through the data rules, and the questions before a row goes.

#include "ShowFixture.h"
#include "entries/EntryTestSupport.h"

#include "app/frmMain.h"
#include "data/frmDb.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/fb/FbStatement.h"
#include "standard/frmRaceVar.h"
#include "widgets/DatasetTableView.h"
#include "widgets/NavigatorBar.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Widgets::DatasetTableView;
using Gobelinox::Widgets::NavigatorBar;

namespace {

// Reads the captions through the view's own model in column order, so a list comparison checks
// order as well as wording. With shownOnly, columns hidden in the grid are left out; without it
// they are listed too, which is how a test tells a hidden column from a missing one.
QStringList captionsOf(const DatasetTableView* grid, bool shownOnly = false)
{
    QStringList captions;
    const QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (!shownOnly || !grid->isColumnHidden(c))
            captions << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return captions;
}

// The 23 captions between the fixed columns and the letter columns of the scheme grid, in grid
// order. The spelling "Schatdaek" is what the grid shows for breeds that are not chinchillas;
// expectClassQ swaps that one entry for them.
const QStringList kOrdinary = {"Vægt",           "Racepræg",     "Kropsform",     "Pelstæt",    "Pelskval",
                               "Uldlængde",      "Filttendens",  "Farve",         "Grundfarve", "Farvetegning",
                               "Farveslør",      "Schattegning", "Schatdaek",     "Mellembund", "Tegnfarve",
                               "Hovedtegnfarve", "Hovedbrysttf", "Kroptegnfarve", "Tegning",    "Ørelængde",
                               "Ørebredde",      "Manke",        "Kondition"};

} // namespace

// Each test, and each data row of one, runs on its own freshly opened show, so edits and deletes
// in one cannot reach the next. The forms are built on the stack from dm(), and the tests drive
// them by moving the cursors of the data module's datasets, then reading the grids or the stored
// rows.
class TestRaceVariantForm : public QObject
{
    Q_OBJECT

private:
    // Owned here: made in init(), deleted and set to null in cleanup().
    ShowFixture* m_show = nullptr;

    // Usable only between init() and cleanup(), since it dereferences m_show.
    TdmMain& dm() { return m_show->dm(); }

    // Waits until the window is active, so that layout and focus have settled before a test
    // measures or clicks. A failed wait marks the test as failed but returns only from this
    // helper.
    static void showForm(TRaceVariantForm& form)
    {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // Moves the group cursor in the data module rather than clicking in the grid; the breeds, the
    // schemes and the captions are expected to follow. An unknown name fails the test.
    void chooseGroup(const QString& name) { QVERIFY(dm().cdsGruppe.locate({QStringLiteral("Gruppe")}, {name})); }

    // Asks the database by SQL instead of the datasets, so the answer shows what was really stored
    // and not what a dataset still holds in an edit. A query without a row and a null value both
    // give an empty string.
    QString storedScalar(const QString& sql)
    {
        Fb::Statement q(dm().store.taStandard, sql);
        q.execute({});
        const QString value = q.fetch() ? q.value(0).toString().trimmed() : QString();
        q.close();
        // The value is copied out before the statement is closed and the transaction ended, so
        // nothing read here stays open for the next step of the test.
        dm().CommitTransactions();
        return value;
    }

    // The scheme columns a class-Q group shows, and the captions of all of them.
    void expectClassQ(TRaceVariantForm& form, bool classQ)
    {
        // These five show in every group; only the columns after them depend on the class.
        const QStringList fixed = {"Sortering", "Tegnet", "Farvet", "Hvid", "Bem"};
        const QStringList ordinaryLetters = {"A", "B", "C", "D", "E", "F", "G", "H"};
        // A to F get names in a class-Q group, while G and H keep their letters there too.
        const QStringList qLetters = {"Temperament", "Kropsform",    "Foderstand", "Pleje",
                                      "Pels",        "Præsentation", "G",          "H"};
        // The chinchillas' caption is the breed's own matter.
        const QString race =
            dm().cdsRacer.currentRecord() ? dm().cdsRacer.field(QStringLiteral("Race")).asString() : QString();
        // A copy, because kOrdinary is shared by all tests and only the current breed's caption
        // may change. The match needs the space before the word: "Stor Chinchilla" ends with it, a
        // breed called just "Chinchilla" would not.
        QStringList ordinary = kOrdinary;
        if (race.endsWith(QLatin1String(" Chinchilla")))
            ordinary.replace(ordinary.indexOf(QStringLiteral("Schatdaek")), QStringLiteral("Dækfarve/Schat"));
        // All columns are compared first, hidden ones included: 5 fixed, 23 ordinary, 8 letters
        // and the herd-book key make 37 in either class.
        const QStringList all = captionsOf(form.grdRacePoint);
        QCOMPARE(all, fixed + ordinary + (classQ ? qLetters : ordinaryLetters) + QStringList{"Online nøgle"});
        // Of the 37, a class-Q group shows 5 + 8 + 1 = 14, and any other group shows them all.
        QCOMPARE(captionsOf(form.grdRacePoint, true), fixed + (classQ ? QStringList() : ordinary) +
                                                          (classQ ? qLetters : ordinaryLetters) +
                                                          QStringList{"Online nøgle"});
    }

private slots:
    // The seam goes on before the show is opened, so a message raised during opening is caught and
    // fails the check below instead of waiting for a user.
    void init()
    {
        DialogSeam::enable();
        m_show = new ShowFixture;
        m_show->open();
        QVERIFY(DialogSeam::takeShown().isEmpty());
    }
    // Qt Test runs this after a failed test as well, so settings such as the user name set in
    // layout() do not carry over.
    void cleanup()
    {
        delete m_show;
        m_show = nullptr;
        uGlobal::ResetToDefaults();
        DialogSeam::disable();
    }

    // Title, tabs, the grids' columns in their order, read-only herd-book links, hidden keys, flags as check
    // boxes, the navigators' hints; the fetch button is there with a herd-book user and hidden without one.
    void layout()
    {
        {
            // In a block of its own, so this window is gone before the user name is set and the
            // second one is built with it.
            TRaceVariantForm noUser(dm());
            showForm(noUser);
            QVERIFY(!noUser.btnSynchronize->isVisible());
        }
        uGlobal::Settings().Username = QStringLiteral("kontor");
        TRaceVariantForm form(dm());
        showForm(form);
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lbSubtitle"))->text(), QStringLiteral("Racer og varianter"));
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("&Synkroniser"));
        QVERIFY(form.btnSynchronize->isVisible());
        QCOMPARE(form.pcMain->count(), 3);
        QCOMPARE(form.pcMain->tabText(0), QStringLiteral("&Racer"));
        QCOMPARE(form.pcMain->tabText(1), QStringLiteral("&Alle Varianter"));
        QCOMPARE(form.pcMain->tabText(2), QStringLiteral("stambog data"));
        // The herd-book page is counted among the three tabs but stays hidden until something has
        // been fetched.
        QVERIFY(!form.pcMain->isTabVisible(2));
        QCOMPARE(form.pcMain->currentWidget(), form.tsRacer);
        QCOMPARE(form.btnVlgVariant->text(), QStringLiteral("&Vis varianter til race"));

        QCOMPARE(captionsOf(form.grdGruppe), (QStringList{"Sortering", "Gruppe", "KlasseQ", "Online nøgle"}));
        QCOMPARE(captionsOf(form.grdRacer), (QStringList{"Sortering", "Race", "Online nøgle"}));
        QCOMPARE(captionsOf(form.grdVarlist),
                 (QStringList{"Sortering", "Variant", "Tegnet", "Farvet", "Hvid", "Online nøgle"}));
        // The same 37 as in expectClassQ; columns hidden in the grid still count in the model.
        QCOMPARE(form.grdRacePoint->model()->columnCount(), 37);
        for (DatasetTableView* grid : {form.grdGruppe, form.grdRacer, form.grdRacePoint, form.grdVarlist}) {
            // columnOfField gives -1 for a field without a column. The link to the herd book must
            // have one but refuse editing, while the row's own key must have none.
            const int online = grid->datasetModel()->columnOfField(QStringLiteral("OnlineUQ"));
            QVERIFY(online >= 0);
            QVERIFY(!(grid->model()->index(0, online).flags() & Qt::ItemIsEditable));
            QCOMPARE(grid->datasetModel()->columnOfField(QStringLiteral("Uniquekey")), -1);
        }
        QCOMPARE(form.grdRacePoint->datasetModel()->columnOfField(QStringLiteral("RaceUQ")), -1);
        QCOMPARE(form.grdRacer->datasetModel()->columnOfField(QStringLiteral("GruppeUQ")), -1);

        // A flag is a check box; an empty one is unticked.
        {
            // The null is written past the dataset and committed, so the dataset has to be
            // refreshed before the grid can show it.
            Fb::Statement::exec(dm().store.taStandard, QStringLiteral("update \"Varlist\" set \"Hvid\" = null"));
            dm().store.taStandard.commit();
            dm().refresh(dm().cdsVarlist);
        }
        const QModelIndex white =
            form.grdVarlist->model()->index(0, form.grdVarlist->datasetModel()->columnOfField(QStringLiteral("Hvid")));
        QVERIFY(white.flags() & Qt::ItemIsUserCheckable);
        // A null flag must come out as plainly unticked, not as the half-ticked third state.
        QCOMPARE(white.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // In the order of NavigatorBar::Button, since the loop below uses the button number as the
        // index; a button added or moved there needs its hint at the same place here.
        const QStringList hints = {"Første post", "Forrige post", "Næste post", "Sidste post",        "Opret post",
                                   "Slet post",   "Rediger post", "Gem post",   "Fortryd redigering", "Opdater data"};
        for (NavigatorBar* nav : {form.navGruppe, form.navRacer, form.navRacePoint, form.navVarlist}) {
            for (int b = 0; b < NavigatorBar::ButtonCount; ++b) {
                QCOMPARE(nav->button(NavigatorBar::Button(b))->toolTip(), hints[b]);
                // isHidden() and not isVisible(): a navigator on a tab that is not in front is not
                // visible, though none of its buttons has been hidden.
                QVERIFY(!nav->button(NavigatorBar::Button(b))->isHidden());
            }
        }

        // The scheme grid: numbers and flags narrow, every caption readable.
        const int numberColumn = form.schemeColumn(QStringLiteral("Hovedbrysttf"));
        // Cells and header may use different fonts, so each is measured with its own metrics. The
        // column must hold "100" yet be narrower than its caption.
        const QFontMetrics cells = form.grdRacePoint->fontMetrics();
        QVERIFY(form.grdRacePoint->columnWidth(numberColumn) >= cells.horizontalAdvance(QStringLiteral("100")));
        QVERIFY(form.grdRacePoint->columnWidth(numberColumn) < cells.horizontalAdvance(QStringLiteral("Hovedbrysttf")));
        const QFontMetrics captions = form.grdRacePoint->horizontalHeader()->fontMetrics();
        // The header's height is held against a caption's length, because in columns this narrow a
        // caption is readable only when it runs upright.
        QVERIFY(form.grdRacePoint->horizontalHeader()->height() >
                captions.horizontalAdvance(QStringLiteral("Kroptegnfarve")));
        // Neither a shipped remark nor a herd-book key is cut, in an ordinary group or a class-Q one.
        for (const char* group : {"Kæmperacer", "Stampekaniner"}) {
            chooseGroup(QString::fromUtf8(group));
            // The 8 pixels are room beside the text; without them a column exactly as wide as its
            // text could still cut it.
            QVERIFY(form.grdRacePoint->columnWidth(form.schemeColumn(QStringLiteral("Bem"))) >=
                    cells.horizontalAdvance(QStringLiteral("A: farvede og hvide")) + 8);
            QVERIFY(form.grdRacePoint->columnWidth(form.schemeColumn(QStringLiteral("OnlineUQ"))) >=
                    cells.horizontalAdvance(QStringLiteral("0EE2B496E43345HVXZZZ")) + 8);
        }
    }

    // A class-Q group hides the ordinary categories and names A to F; another group shows them all again; the
    // chinchillas' Schatdaek column is "Dækfarve/Schat". The captions hold also after the standard is read again.
    void captionsFollowTheData()
    {
        // The order of the groups matters: ordinary to class Q, class Q to another class Q, then
        // back to ordinary, so both the change and the absence of one are tried.
        TRaceVariantForm form(dm());
        showForm(form);
        chooseGroup(QStringLiteral("Kæmperacer"));
        expectClassQ(form, false);
        chooseGroup(QStringLiteral("Stampekaniner"));
        expectClassQ(form, true);
        QVERIFY(dm().cdsRacePoint.recordCount() > 0);
        chooseGroup(QStringLiteral("Kælekaniner"));
        expectClassQ(form, true);

        // As a run that reads the standard again leaves the grids.
        dm().WriteAndReread();
        // The group is chosen again because the test does not rely on where reading again leaves
        // the cursor.
        chooseGroup(QStringLiteral("Kælekaniner"));
        expectClassQ(form, true);
        QCOMPARE(form.grdRacePoint->model()->columnCount(), 37);
        // Column 3 is "Online nøgle"; it must still refuse editing after the columns have been
        // through a new reading.
        QVERIFY(!(form.grdGruppe->model()->index(0, 3).flags() & Qt::ItemIsEditable));
        chooseGroup(QStringLiteral("Store racer"));
        expectClassQ(form, false);

        // One column number serves all the cases below, since class Q hides columns without
        // removing them and so does not shift the rest.
        const int schat = form.schemeColumn(QStringLiteral("Schatdaek"));
        struct Case
        {
            const char* race;
            const char* caption;
        };
        // The ordinary breed comes last, so the caption also has to change back, and the renaming
        // below starts from "Schatdaek".
        const Case cases[] = {{"Stor Chinchilla", "Dækfarve/Schat"},
                              {"Lille Chinchilla", "Dækfarve/Schat"},
                              {"Belgisk Kæmpe", "Schatdaek"}};
        for (const Case& c : cases) {
            // cdsRacer holds only the breeds of the chosen group, so the breed is first found in
            // cdsRaceSrch, its GruppeUQ picks the group, and only then can cdsRacer find it.
            QVERIFY2(dm().cdsRaceSrch.locate({QStringLiteral("Race")}, {QString::fromUtf8(c.race)}), c.race);
            const QString group = dm().cdsRaceSrch.field(QStringLiteral("GruppeUQ")).asString();
            QVERIFY(dm().cdsGruppe.locate({QStringLiteral("Uniquekey")}, {group}));
            QVERIFY(dm().cdsRacer.locate({QStringLiteral("Race")}, {QString::fromUtf8(c.race)}));
            QCOMPARE(form.grdRacePoint->model()->headerData(schat, Qt::Horizontal).toString(),
                     QString::fromUtf8(c.caption));
        }
        // A breed renamed to a chinchilla's name takes the caption at once.
        QVERIFY(dm().cdsRacer.locate({QStringLiteral("Race")}, {QStringLiteral("Belgisk Kæmpe")}));
        // Column 1 of the breed grid is "Race". The new name is only typed, not posted, so the
        // caption must follow the edit itself.
        const QModelIndex name = form.grdRacer->model()->index(dm().cdsRacer.recNo(), 1);
        QVERIFY(form.grdRacer->model()->setData(name, QStringLiteral("Stor Chinchilla"), Qt::EditRole));
        QCOMPARE(form.grdRacePoint->model()->headerData(schat, Qt::Horizontal).toString(),
                 QStringLiteral("Dækfarve/Schat"));
        // Drops the typed name, so nothing is stored, and the caption must go back with it.
        dm().cdsRacer.cancel();
        QCOMPARE(form.grdRacePoint->model()->headerData(schat, Qt::Horizontal).toString(), QStringLiteral("Schatdaek"));
    }

    // A scheme above 100 points is refused by the rule and keeps the window open with the row; put right, it is
    // stored on closing. Closing gives the data module's labels back.
    void editingGoesThroughTheRules()
    {
        // The breed is chosen before the window opens, and its key is kept for the query made
        // after the window is gone.
        QVERIFY(dm().cdsRacer.locate({QStringLiteral("Race")}, {QStringLiteral("Belgisk Kæmpe")}));
        const QString breed = dm().cdsRacer.field(QStringLiteral("Uniquekey")).asString();
        {
            // The block destroys the form before the labels are checked at the end.
            TRaceVariantForm form(dm());
            showForm(form);
            form.navRacePoint->button(NavigatorBar::Insert)->click();
            QCOMPARE(dm().cdsRacePoint.state(), DatasetState::Insert);
            QAbstractItemModel* model = form.grdRacePoint->model();
            // The inserted scheme is expected as the last row of the grid.
            const int row = model->rowCount() - 1;
            QVERIFY(model->setData(model->index(row, form.schemeColumn(QStringLiteral("Bem"))), QStringLiteral("Prøve"),
                                   Qt::EditRole));
            // 60 here and 45 in the next column make 105, five above the limit.
            QVERIFY(model->setData(model->index(row, form.schemeColumn(QStringLiteral("Vaegt"))), QStringLiteral("60"),
                                   Qt::EditRole));
            QVERIFY(model->setData(model->index(row, form.schemeColumn(QStringLiteral("Farve"))), QStringLiteral("45"),
                                   Qt::EditRole));
            DialogSeam::takeShown();
            // Closing is what tries to post the row. The refusal must leave the window open and
            // the row still in Insert, so that nothing typed is lost.
            form.reject();
            QVERIFY(form.isVisible());
            QCOMPARE(DialogSeam::takeTexts(),
                     QStringList{QStringLiteral("Total point er mere end 100!\r\nIalt 105,0")});
            QCOMPARE(dm().cdsRacePoint.state(), DatasetState::Insert);
            // 60 + 40 is exactly 100, which the rule accepts: the limit itself is allowed.
            QVERIFY(model->setData(model->index(row, form.schemeColumn(QStringLiteral("Farve"))), QStringLiteral("40"),
                                   Qt::EditRole));
            form.reject();
            QVERIFY(!form.isVisible());
            QVERIFY(DialogSeam::takeShown().isEmpty());
        }
        // The query also asks for the breed's key, which the test never typed, so it proves that
        // the new scheme was tied to the chosen breed.
        QCOMPARE(storedScalar(QStringLiteral("select \"Vaegt\" + \"Farve\" from \"RacePoint\" where \"Bem\" = 'Prøve' "
                                             "and \"RaceUQ\" = '%1'")
                                  .arg(breed)),
                 QStringLiteral("100"));
        // The captions are set on fields the whole data module shares. After the window they must
        // be the module's own again, "Schatdæk" and not the grid's "Schatdaek".
        const Dataset& schemes = dm().cdsRacePoint;
        QCOMPARE(schemes.fieldDef(schemes.fieldIndex(QStringLiteral("A"))).displayLabel(), QStringLiteral("A"));
        QCOMPARE(schemes.fieldDef(schemes.fieldIndex(QStringLiteral("Schatdaek"))).displayLabel(),
                 QStringLiteral("Schatdæk"));
    }

    // The navigators' delete of a variant-list entry and of a scheme asks first, with no as the default.
    void deletingAsksFirst_data()
    {
        // The table name decides in the test which dataset, navigator and tab are used, so it must
        // be one of the two handled there.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("question");
        QTest::newRow("variant list") << QStringLiteral("Varlist")
                                      << QStringLiteral("Ønsker du at slette denne Variant ?\r\nRacernes varianter med "
                                                        "den slettes også, og dyr med den mister deres variant.");
        QTest::newRow("scheme") << QStringLiteral("RacePoint")
                                << QStringLiteral("Ønsker du at slette dette pointskema ?");
    }
    void deletingAsksFirst()
    {
        QFETCH(QString, table);
        QFETCH(QString, question);
        QVERIFY(dm().cdsRacer.locate({QStringLiteral("Race")}, {QStringLiteral("Belgisk Kæmpe")}));
        TRaceVariantForm form(dm());
        showForm(form);
        const bool list = table == QLatin1String("Varlist");
        if (list)
            form.pcMain->setCurrentWidget(form.tsVarianter);
        // Dataset and navigator are picked by the same flag and must belong together, or the click
        // would delete a row other than the one counted.
        Dataset& ds = list ? dm().cdsVarlist : dm().cdsRacePoint;
        NavigatorBar* nav = list ? form.navVarlist : form.navRacePoint;
        QVERIFY(!ds.isEmpty());
        // Taken before the delete, because afterwards the cursor stands on another row or on none.
        const QString key = ds.field(QStringLiteral("Uniquekey")).asString();
        const QString count = QStringLiteral("select count(*) from \"%1\" where \"Uniquekey\" = '%2'").arg(table, key);
        DialogSeam::takeShown();

        // The answer is queued before the click, since the question is asked and answered while
        // click() is still running.
        DialogSeam::pushAnswer(Dialogs::mrNo);
        nav->button(NavigatorBar::Delete)->click();
        const QList<DialogSeam::Shown> asked = DialogSeam::takeShown();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, question);
        QCOMPARE(asked[0].defaultButton, Dialogs::mrNo);
        // The no must leave the row in the database: the count is still 1, and it falls to 0 only
        // after the yes below.
        QCOMPARE(storedScalar(count), QStringLiteral("1"));

        DialogSeam::pushAnswer(Dialogs::mrYes);
        nav->button(NavigatorBar::Delete)->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{question});
        QCOMPARE(storedScalar(count), QStringLiteral("0"));
    }

    // "Vis varianter til race" posts the breed being typed, opens the chooser and commits after it; without a
    // breed it opens nothing.
    void chooserFromTheBreedGrid()
    {
        // The breed is left in edit with a changed name, so the test can see whether the button
        // posts it before the chooser opens.
        TRaceVariantForm form(dm());
        showForm(form);
        QVERIFY(dm().cdsRacer.locate({QStringLiteral("Race")}, {QStringLiteral("Belgisk Kæmpe")}));
        dm().cdsRacer.edit();
        dm().cdsRacer.field(QStringLiteral("Race")).setValue(QStringLiteral("Belgisk Kæmpe X"));
        QString opened;
        // Queued before the click, because click() does not return while the chooser is open. The
        // timer fires inside the chooser's own event loop, notes its class and closes it.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->metaObject()->className();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        form.btnVlgVariant->click();
        QCOMPARE(opened, QStringLiteral("TVlgVariantForm"));
        // Browse shows that the typed name was posted, and the query after it that the name
        // reached the database.
        QCOMPARE(dm().cdsRacer.state(), DatasetState::Browse);
        QCOMPARE(storedScalar(QStringLiteral("select count(*) from \"Racer\" where \"Race\" = 'Belgisk Kæmpe X'")),
                 QStringLiteral("1"));

        // A group without breeds: nothing opens.
        {
            // The group just posted is the current one and has no breeds, which leaves cdsRacer
            // empty.
            Dataset& groups = dm().cdsGruppe;
            groups.append();
            groups.field(QStringLiteral("Gruppe")).setValue(QStringLiteral("Tom gruppe"));
            groups.post();
        }
        QVERIFY(dm().cdsRacer.isEmpty());
        opened.clear();
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->metaObject()->className();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        form.btnVlgVariant->click();
        // With no chooser there is no inner event loop, so the timer is still waiting. It has to
        // run here, while the variable it refers to exists, and must find no modal window.
        QCoreApplication::processEvents();
        QVERIFY(opened.isEmpty());
    }

    // The database menu and the exchange's entry 01 open the window on the standard as it is stored; only the
    // entry asks it to fetch.
    void mainWindowOpensIt()
    {
        // The main window opens a data module of its own, so the fixture's show is closed first.
        // The fixture object itself stays for cleanup() to delete.
        m_show->close();
        QTemporaryDir dir;
        QVERIFY(ShowFixture::installProgram(dir));
        TMainForm main;
        main.FirstStart = false;
        // Set up before the click, as the database dialog is modal and holds btnDatabaseClick()
        // until it is closed.
        EntryTest::whenModal<TDatabaseForm>([](TDatabaseForm* db) {
            db->edDb->setText(QStringLiteral("Demo"));
            db->btnOkClick();
        });
        main.btnDatabaseClick();
        QVERIFY(dmMain);

        // What each window looked like while it was open, since it can no longer be asked
        // afterwards. fetchShown and groupSeen start as the opposite of what the checks want.
        struct Opened
        {
            bool synchronize = false;
            bool fetchShown = true;
            bool groupSeen = false;
        };
        QList<Opened> opened;
        int group = 0;
        // The counter gives each opening a key and a name of its own: NY-1 with "Ny gruppe 1",
        // then NY-2 with "Ny gruppe 2". The second window therefore cannot pass on the group added
        // for the first.
        const auto openAndClose = [&](QAction* action) {
            // Another computer adds a group; the window shows it.
            const QString name = QStringLiteral("Ny gruppe %1").arg(++group);
            // Inserted by SQL and committed past the datasets, so cdsGruppe can know the row only
            // if opening the window reads the standard again.
            Fb::Statement::exec(dmMain->store.taStandard,
                                QStringLiteral("insert into \"Gruppe\" (\"Uniquekey\", \"Sortering\", \"Gruppe\") "
                                               "values ('NY-%1', 90, '%2')")
                                    .arg(group)
                                    .arg(name));
            dmMain->store.taStandard.commit();
            // The callback notes the state and closes the window, which lets trigger() below
            // return.
            EntryTest::whenModal<TRaceVariantForm>([&opened, name](TRaceVariantForm* form) {
                opened << Opened{form->doSynchronize, form->btnSynchronize->isVisible(),
                                 bool(dmMain->cdsGruppe.lookup(QStringLiteral("Gruppe"), name))};
                form->close();
            });
            action->trigger();
        };
        openAndClose(main.miRacerogvarianter);
        // A disabled action ignores trigger(), so without this the second window would not open.
        main.miSynkroniserracedatabase->setEnabled(true); // as the exchange menu enables it at its step
        openAndClose(main.miSynkroniserracedatabase);
        // Guards the indexing below and shows that both actions really opened the window.
        QCOMPARE(opened.size(), 2);
        QVERIFY(!opened[0].synchronize);
        QVERIFY(opened[1].synchronize);
        // Even the entry that asks for a fetch shows no fetch button here, and both windows must
        // know the group added just before them.
        for (const Opened& o : opened) {
            QVERIFY(!o.fetchShown);
            QVERIFY(o.groupSeen);
        }
        // The data module is closed while the main window and the temporary directory still exist;
        // both go when the test returns.
        QVERIFY(main.closeDataModule());
    }
};

// Makes the QApplication and runs the private slots as tests, with init() and cleanup() around
// each. The moc file is included after it because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestRaceVariantForm)
#include "tst_racevarform.moc"
