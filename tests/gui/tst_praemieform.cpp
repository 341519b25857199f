// The prize window on a small show in a real database: the questions for animals without points, the result
// rows as the database holds them after a run and after a second run, the exchange step, and a refused row
// that must leave nothing of the run behind for the next close to store.

#include "ShowFixture.h"
#include "entries/EntryTestSupport.h"

#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/DataStore.h"
#include "data/dataset/EditScope.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/frmDb.h"
#include "prizes/PrizeInputs.h"
#include "prizes/frmPraemie.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Prizes;

namespace {

const QDate kToday(2026, 11, 14);

struct StoredPrize
{
    int katalognr = 0;
    int place = 0;
    QString type;
    QString klasse;
    int idx = 0;
    QString key;
    QString calc;
    QString andre;
};

} // namespace

class TestPraemieForm : public QObject
{
    Q_OBJECT

private:
    ShowFixture* m_show = nullptr;
    int m_sort = 0;

    TdmMain& dm() { return m_show->dm(); }

    void addAnimal(int katalognr, const QString& klasse, const QString& koen, bool notEligible = false)
    {
        Dataset& ds = dm().cdsDyr;
        EditScope row(ds, EditScope::Append);
        ds.field(QStringLiteral("RaceUQ")).setValue(EntryTest::breedKey(dm(), QStringLiteral("Belgisk Kæmpe")));
        ds.field(QStringLiteral("Variant"))
            .setValue(EntryTest::variantKey(dm(), QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå")));
        ds.field(QStringLiteral("Klasse")).setValue(klasse);
        ds.field(QStringLiteral("Koen")).setValue(koen);
        ds.field(QStringLiteral("Foeddato")).setValue(kToday.addYears(-1));
        ds.field(QStringLiteral("Venstreoere")).setValue(QStringLiteral("V%1").arg(katalognr));
        ds.field(QStringLiteral("Katalognr")).setValue(katalognr);
        ds.field(QStringLiteral("IkkePraemieberettiget")).setBoolean(notEligible);
        row.post();
    }

    void addPoints(int katalognr, double samlet, int oldPlace = 0)
    {
        Dataset& ds = dm().cdsPoint;
        EditScope row(ds, EditScope::Append);
        ds.field(QStringLiteral("Katalognr")).setValue(katalognr);
        ds.field(QStringLiteral("Samlet")).setValue(samlet);
        if (oldPlace > 0) {
            ds.field(QStringLiteral("Praemienr")).setValue(oldPlace);
            ds.field(QStringLiteral("PrmType")).setValue(QStringLiteral("Enkeltdyr"));
            ds.field(QStringLiteral("PrmIdx")).setValue(7);
        }
        row.post();
    }

    void addOldPrize()
    {
        Dataset& ds = dm().cdsPraemie;
        EditScope row(ds, EditScope::Append);
        ds.field(QStringLiteral("Uniquekey")).setValue(QStringLiteral("OLDROW"));
        ds.field(QStringLiteral("Katalognr")).setValue(99);
        ds.field(QStringLiteral("Praemienr")).setValue(1);
        row.post();
    }

    QList<StoredPrize> storedPrizes()
    {
        Fb::Statement q(dm().store.taMain,
                        QStringLiteral("select \"Katalognr\", \"Praemienr\", \"PrmType\", \"PrmKlasse\", \"PrmIdx\", "
                                       "\"Uniquekey\", \"Calc\", \"PrmAndre\" from \"Praemie\" "
                                       "order by \"PrmIdx\", \"Praemienr\""));
        q.execute();
        QList<StoredPrize> rows;
        while (q.fetch()) {
            StoredPrize p;
            p.katalognr = q.value(0).toString().toInt();
            p.place = q.value(1).toString().toInt();
            p.type = q.value(2).toString().trimmed();
            p.klasse = q.value(3).toString().trimmed();
            p.idx = q.value(4).toString().toInt();
            p.key = q.value(5).toString().trimmed();
            p.calc = q.value(6).toString().trimmed();
            p.andre = q.value(7).toString().trimmed();
            rows << p;
        }
        q.close();
        dm().CommitTransactions();
        return rows;
    }

    QString storedPointColumn(int katalognr, const QString& column)
    {
        Fb::Statement q(dm().store.taMain,
                        QStringLiteral("select \"%1\" from \"Point\" where \"Katalognr\" = ?").arg(column));
        q.execute({qint32(katalognr)});
        QString v = QStringLiteral("<none>");
        if (q.fetch())
            v = q.value(0).isNull() ? QString() : q.value(0).toString().trimmed();
        q.close();
        dm().CommitTransactions();
        return v;
    }

    // One run as the main window gives it: the show read afresh, the posts kept for the close after.
    PrizeRunResult runWindow(QStringList* infoLines = nullptr)
    {
        dm().GeneralAfterPostActive = false;
        TPraemieForm form;
        form.clock = [] { return kToday; };
        form.toss = [] { return 10; };
        form.show();
        form.btnStartClick();
        if (infoLines)
            *infoLines = form.infoLines()->lines();
        [&] {
            QVERIFY(!form.btnStart->isEnabled());
            QVERIFY(form.btnClose->isEnabled());
            QCOMPARE(form.lbAction->text(), QStringLiteral("Slut"));
            // A run that ends has every bar full, the prize bar too when one group took all the candidates.
            if (form.lastRun().completed) {
                for (const QProgressBar* bar : form.findChildren<QProgressBar*>())
                    QCOMPARE(bar->value(), bar->maximum());
            }
        }();
        const PrizeRunResult result = form.lastRun();
        form.close();
        dm().GeneralAfterPostActive = true;
        return result;
    }

    void reopen()
    {
        dm().CloseDatabase();
        dm().OpenDatabase();
    }

private slots:
    void init()
    {
        DialogSeam::enable();
        m_show = new ShowFixture;
        TdmMain& d = m_show->open();
        EntryTest::openAllClasses(d);
        d.cdsSkue.first();
        d.cdsSkue.edit();
        d.cdsSkue.field(QStringLiteral("PrioA")).setValue(1);
        d.cdsSkue.field(QStringLiteral("FraDato")).setValue(kToday);
        d.cdsSkue.post();
        // Hansen: three males of one variant make a male group; one not eligible, one below the limit.
        EntryTest::addExhibitor(d, QStringLiteral("Hansen"), QStringLiteral("Per"));
        d.cdsUdstiller.locate({QStringLiteral("Efternavn")}, {QStringLiteral("Hansen")});
        addAnimal(1, QStringLiteral("A"), QStringLiteral("1,0"));
        addAnimal(2, QStringLiteral("A"), QStringLiteral("1,0"));
        addAnimal(3, QStringLiteral("A"), QStringLiteral("1,0"));
        addAnimal(4, QStringLiteral("A"), QStringLiteral("0,1"), true);
        addAnimal(5, QStringLiteral("A"), QStringLiteral("0,1"));
        // Andersen, first in name order: a single male.
        EntryTest::addExhibitor(d, QStringLiteral("Andersen"), QStringLiteral("Ole"));
        d.cdsUdstiller.locate({QStringLiteral("Efternavn")}, {QStringLiteral("Andersen")});
        addAnimal(6, QStringLiteral("A"), QStringLiteral("1,0"));
        addPoints(1, 95);
        addPoints(2, 95);
        addPoints(3, 94.5);
        addPoints(4, 97);
        addPoints(5, 91.5);
        addPoints(6, 96, 2); // the prize fields of an earlier run
        addOldPrize();
        d.UpdateSynchronizeStep(9);
        d.CommitTransactions();
        reopen();
        QVERIFY(DialogSeam::takeShown().isEmpty());
    }
    void cleanup()
    {
        delete m_show;
        m_show = nullptr;
        DialogSeam::disable();
    }

    // The window's run rewrites Praemie with the ranked rows; a second run after reopening writes the same
    // places under new keys, and the exchange step moves from 9 to 10 once.
    void aRunStoresTheRankedRowsAndASecondRunReplacesThem()
    {
        QStringList info;
        const PrizeRunResult first = runWindow(&info);
        QVERIFY(first.completed);
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        // Name order, each exhibitor's animals in their order; the lines taking part carry their totals.
        QCOMPARE(info, QStringList({"6  Andersen, Ole 96.0", "1  Hansen, Per 95.0", "2  Hansen, Per 95.0",
                                    "3  Hansen, Per 94.5", "4  Hansen, Per", "5  Hansen, Per"}));
        QCOMPARE(first.animals, 4);
        QCOMPARE(first.rows, 2);
        QCOMPARE(first.groups, 1);
        reopen();
        QList<StoredPrize> rows = storedPrizes();
        QCOMPARE(rows.size(), 2);
        // The single 96 stands ahead of the group's 284,5 on the combined scale.
        QCOMPARE(rows[0].katalognr, 6);
        QCOMPARE(rows[0].place, 1);
        QCOMPARE(rows[0].type, QStringLiteral("Enkeltdyr"));
        QCOMPARE(rows[1].place, 2);
        QCOMPARE(rows[1].type, QStringLiteral("Gruppe han"));
        QCOMPARE(rows[1].andre.split(QLatin1Char(',')).size(), 2);
        for (const StoredPrize& p : rows) {
            QCOMPARE(p.klasse, QStringLiteral("A"));
            QCOMPARE(p.idx, 1);
            QCOMPARE(p.calc, QStringLiteral("F")); // Vildtgrå is a coloured variant
            QCOMPARE(p.key.size(), 20);
            QVERIFY2(p.key.contains(QLatin1String("HVX")), qPrintable(p.key));
        }
        QCOMPARE(storedPointColumn(6, QStringLiteral("Praemienr")), QString());
        QCOMPARE(storedPointColumn(6, QStringLiteral("PrmType")), QString());
        QCOMPARE(storedPointColumn(6, QStringLiteral("Samlet")).toDouble(), 96.0);
        QCOMPARE(dm().GetSynchronizeStep(), 10);

        const PrizeRunResult second = runWindow();
        QVERIFY(second.completed);
        reopen();
        const QList<StoredPrize> again = storedPrizes();
        QCOMPARE(again.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(again[i].katalognr, rows[i].katalognr);
            QCOMPARE(again[i].place, rows[i].place);
            QVERIFY(again[i].key != rows[0].key && again[i].key != rows[1].key);
        }
        QCOMPARE(dm().GetSynchronizeStep(), 10);
    }

    // Animals without points: "&Nej" to the first question ends the run with the old rows kept and the step
    // where it was; "&Nej" to the second stops the asking; "&Ja" to both asks for every such animal.
    void animalsWithoutPointsAsk_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("completed");
        const QString first7 = MissingPointsQuestion(7);
        const QString first8 = MissingPointsQuestion(8);
        const QString again = AskAgainQuestion();
        QTest::newRow("no at the first") << QList<int>{Dialogs::mrNo} << QStringList{first7} << false;
        QTest::newRow("yes, then stop asking")
            << QList<int>{Dialogs::mrYes, Dialogs::mrNo} << QStringList{first7, again} << true;
        QTest::newRow("yes, and ask again")
            << QList<int>{Dialogs::mrYes, Dialogs::mrYes, Dialogs::mrYes, Dialogs::mrYes}
            << QStringList{first7, again, first8, again} << true;
    }
    // The point and prize tables show the judge by name and their columns in words; animals whose class the show
    // does not have are named at the end of the run's log.
    void gridsInWordsAndAnimalsOutsideTheClasses()
    {
        Dataset& judges = dm().cdsDommere;
        judges.append();
        judges.field(QStringLiteral("Navn")).setValue(QStringLiteral("Jens Dommer"));
        judges.post();
        const QString judge = judges.field(QStringLiteral("Uniquekey")).asString();
        QVERIFY(dm().cdsPoint.findKey({1}));
        dm().cdsPoint.edit();
        dm().cdsPoint.field(QStringLiteral("Dommer")).setValue(judge);
        dm().cdsPoint.post();
        // Stored past the class check, as an older version let it through.
        dm().cdsDyr.beforePost = nullptr;
        QVERIFY(dm().cdsUdstiller.locate({QStringLiteral("Efternavn")}, {QStringLiteral("Andersen")}));
        addAnimal(9, QStringLiteral("X"), QStringLiteral("1,0"));
        addPoints(9, 95);
        dm().CommitTransactions();
        reopen();

        QStringList info;
        runWindow(&info);
        QVERIFY2(!info.isEmpty() && info.last().startsWith(QStringLiteral("Katalognr 9: Klassen \"X\" er ikke en af "
                                                                          "skuets klasser")),
                 qPrintable(info.value(info.size() - 1)));

        TPraemieForm form;
        form.show();
        const auto columnCaptioned = [](QAbstractItemModel* model, const QString& caption) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
                    return c;
            }
            return -1;
        };
        QAbstractItemModel* points = form.grdPoint->model();
        QVERIFY(points);
        const int judgeColumn = columnCaptioned(points, QStringLiteral("Dommer"));
        const int numberColumn = columnCaptioned(points, QStringLiteral("Katalognr"));
        QVERIFY(judgeColumn >= 0 && numberColumn >= 0);
        QStringList judgesShown;
        for (int row = 0; row < points->rowCount(); ++row) {
            if (points->index(row, numberColumn).data().toInt() == 1)
                judgesShown << points->index(row, judgeColumn).data().toString();
        }
        QCOMPARE(judgesShown, QStringList{QStringLiteral("Jens Dommer")});
        QVERIFY(columnCaptioned(points, QStringLiteral("Præmienr")) >= 0);
        QVERIFY(columnCaptioned(points, QStringLiteral("Vægt")) >= 0);
        QVERIFY(columnCaptioned(form.grdPraemie->model(), QStringLiteral("Præmietype")) >= 0);
        QCOMPARE(columnCaptioned(form.grdPraemie->model(), QStringLiteral("PrmType")), -1);
        form.close();
    }

    void animalsWithoutPointsAsk()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, completed);
        dm().cdsUdstiller.locate({QStringLiteral("Efternavn")}, {QStringLiteral("Andersen")});
        addAnimal(7, QStringLiteral("A"), QStringLiteral("0,1"));
        addAnimal(8, QStringLiteral("A"), QStringLiteral("0,1"));
        reopen();
        for (const int a : answers)
            DialogSeam::pushAnswer(a);
        const PrizeRunResult result = runWindow();
        QCOMPARE(DialogSeam::takeTexts(), asked);
        QCOMPARE(result.completed, completed);
        reopen();
        const QList<StoredPrize> rows = storedPrizes();
        if (completed) {
            QCOMPARE(rows.size(), 2);
            QCOMPARE(dm().GetSynchronizeStep(), 10);
        } else {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].key, QStringLiteral("OLDROW"));
            QCOMPARE(storedPointColumn(6, QStringLiteral("Praemienr")), QStringLiteral("2"));
            QCOMPARE(dm().GetSynchronizeStep(), 9);
        }
    }

    // A row the database refuses ends the run with the error; the old rows stay deleted, and nothing of the
    // new result is left in the logs for the close after the window to store half of.
    void aRefusedRowLeavesNoHalfResult()
    {
        m_show->close();
        {
            Fb::Database db;
            db.setDatabaseName(m_show->showFile());
            db.setParams(DataStore::connectionParams(QStringLiteral("masterkey")));
            db.connect();
            {
                Fb::Transaction tr(db);
                Fb::Statement q(tr, QStringLiteral("alter table \"Praemie\" add constraint \"OnlyFirstPlaces\" "
                                                   "check (\"Praemienr\" < 2)"));
                q.execute();
                q.close();
                tr.commit();
            }
            db.disconnect();
        }
        m_show->open();
        const PrizeRunResult result = runWindow();
        QVERIFY(!result.completed);
        const QStringList shown = DialogSeam::takeTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QLatin1String("Kunne ikke gemme data")), qPrintable(shown[0]));
        QVERIFY(!dm().holdsUnwrittenWork(dm().cdsPraemie));
        QVERIFY(!dm().holdsUnwrittenWork(dm().cdsPoint));
        QCOMPARE(dm().cdsPraemie.recordCount(), 0);
        QCOMPARE(dm().cdsPoint.recordCount(), 6);
        reopen();
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QVERIFY(storedPrizes().isEmpty());
        // The earlier run's fields were emptied before the refusal; the step waits for a run that ends.
        QCOMPARE(storedPointColumn(6, QStringLiteral("Samlet")).toDouble(), 96.0);
        QCOMPARE(dm().GetSynchronizeStep(), 9);
    }

    // The main window's four ways in: the button, the menu and the exchange's entries 10 and 11. The show is
    // written and read again around the window, which works with write-through off.
    void mainWindowOpensItFourWays()
    {
        m_show->close();
        QTemporaryDir dir;
        QVERIFY(ShowFixture::installProgram(dir));
        TMainForm main;
        main.FirstStart = false;
        EntryTest::whenModal<TDatabaseForm>([](TDatabaseForm* db) {
            db->edDb->setText(QStringLiteral("Demo"));
            db->btnOkClick();
        });
        main.btnDatabaseClick();
        QVERIFY(dmMain);

        int opened = 0;
        bool writeThroughWhileOpen = true;
        const auto openAndClose = [&](const std::function<void()>& open) {
            EntryTest::whenModal<TPraemieForm>([&](TPraemieForm* form) {
                ++opened;
                writeThroughWhileOpen = dmMain->GeneralAfterPostActive;
                form->close();
            });
            open();
        };
        openAndClose([&] { main.btnPraemie->click(); });
        openAndClose([&] { main.miPraemie->trigger(); });
        main.miBeregnprmier->setEnabled(true); // as the exchange menu enables them at their steps
        main.miUploadpointStambogssystem->setEnabled(true);
        openAndClose([&] { main.miBeregnprmier->trigger(); });
        openAndClose([&] { main.miUploadpointStambogssystem->trigger(); });
        QCOMPARE(opened, 4);
        QVERIFY(!writeThroughWhileOpen);
        QVERIFY(dmMain && dmMain->isOpen());
        QVERIFY(dmMain->GeneralAfterPostActive);
        QVERIFY(main.btnPraemie->isEnabled());
        QVERIFY(main.closeDataModule());
    }
};

QTEST_MAIN(TestPraemieForm)
#include "tst_praemieform.moc"
