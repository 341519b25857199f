// The breed standard window against the herd-book simulator: the fetch of the five lists in their order, its
// failure at each of them, and the run that links the local standard to what was fetched.

#include "ShowFixture.h"
#include "exchange/SimulatorSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/fb/FbStatement.h"
#include "standard/StandardSync.h"
#include "standard/frmRaceVar.h"
#include "widgets/DatasetTableView.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using nlohmann::ordered_json;

namespace {

const QStringList kPaths = {"variantlist", "group", "race", "racepoint", "variant"};

// The paths of the herd-book requests the simulator saw, in their order.
QStringList herdBookPaths(const Simulator& sim)
{
    QStringList paths;
    for (const ordered_json& r : sim.requests()) {
        if (r.at("service") == "herdbook")
            paths << QString::fromStdString(r.at("path").get<std::string>()).section(QLatin1Char('/'), -1);
    }
    return paths;
}

} // namespace

class TestRaceVariantFetch : public QObject
{
    Q_OBJECT

private:
    ShowFixture* m_show = nullptr;
    Simulator m_sim;

    TdmMain& dm() { return m_show->dm(); }

    QStringList column(const QString& sql)
    {
        Fb::Statement q(dm().store.taStandard, sql);
        q.execute({});
        QStringList values;
        while (q.fetch())
            values << q.value(0).toString().trimmed();
        q.close();
        dm().CommitTransactions();
        return values;
    }
    // Every local row of the standard, as text, for comparing two runs.
    QStringList standardRows()
    {
        QStringList rows;
        for (const char* table : {"Varlist", "Gruppe", "Racer", "RacePoint", "Variant"}) {
            Fb::Statement q(dm().store.taStandard,
                            QStringLiteral("select * from \"%1\" order by \"Uniquekey\"").arg(QLatin1String(table)));
            q.execute({});
            while (q.fetch()) {
                QStringList values;
                for (int i = 0; i < q.columnCount(); ++i)
                    values << q.value(i).toString();
                rows << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
            q.close();
        }
        dm().CommitTransactions();
        return rows;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_sim.load(&error), qPrintable(error));
    }
    void init()
    {
        DialogSeam::enable();
        m_show = new ShowFixture;
        m_show->open();
        try {
            m_sim.reset();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.HerdBookApiBaseUrl = m_sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = m_sim.value("CA_FILE");
        s.Username = m_sim.value("USERNAME");
        s.Password = m_sim.value("PASSWORD");
        DialogSeam::takeShown();
    }
    void cleanup()
    {
        delete m_show;
        m_show = nullptr;
        uGlobal::ResetToDefaults();
        DialogSeam::disable();
    }

    // Opened by the exchange's first step on a fresh show, the window fetches the five lists in their order and
    // shows them; a second fetch needs the window opened again. The run then links every current herd-book row
    // to one local row and the step becomes 1; a second run changes nothing.
    void fetchAndRun()
    {
        TRaceVariantForm form(dm());
        form.doSynchronize = true;
        QVERIFY(form.btnSynchronize->isVisibleTo(&form));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.btnSynchronize->isEnabled());
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QCOMPARE(herdBookPaths(m_sim), kPaths);
        QVERIFY(form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsStambog)));
        QCOMPARE(form.pcMain->currentWidget(), form.tsStambog);
        QVERIFY(!form.btnSynchronize->isEnabled());
        for (Dataset* ds :
             {&form.cdsTempVarList, &form.cdsTempGroup, &form.cdsTempRaces, &form.cdsTempPoints, &form.cdsTempVariants})
            QVERIFY2(ds->store() && ds->store()->count() > 0, qPrintable(ds->objectName()));
        // The copy is shown from its first group and variant, not from where loading left the cursors.
        QCOMPARE(form.cdsTempGroup.recNo(), 0);
        QCOMPARE(form.cdsTempVarList.recNo(), 0);
        // Keys stay out of sight; the race variants name their variant and its position.
        QCOMPARE(form.grdTempGroup->datasetModel()->columnOfField(QStringLiteral("uniquekey")), -1);
        QCOMPARE(form.grdTempRaces->datasetModel()->columnOfField(QStringLiteral("gruppeUQ")), -1);
        QCOMPARE(form.grdTempPoints->datasetModel()->columnOfField(QStringLiteral("raceUQ")), -1);
        QVERIFY(form.grdTempGroup->datasetModel()->columnOfField(QStringLiteral("gruppe")) >= 0);
        // The breeds shown are those of the chosen group.
        form.cdsTempGroup.first();
        const QString group = form.cdsTempGroup.field(QStringLiteral("uniquekey")).asString();
        QVERIFY(form.cdsTempRaces.recordCount() > 0);
        QVERIFY(form.cdsTempRaces.recordCount() < form.cdsTempRaces.store()->count());
        for (int r = 0; r < form.cdsTempRaces.recordCount(); ++r)
            QCOMPARE(form.cdsTempRaces.value(r, form.cdsTempRaces.fieldIndex(QStringLiteral("gruppeUQ"))).toString(),
                     group);
        const int variantColumn = form.grdTempVariants->datasetModel()->columnOfField(QStringLiteral("variantUQ"));
        QVERIFY(variantColumn >= 0);
        if (form.cdsTempVariants.recordCount() > 0) {
            const QString shown = form.grdTempVariants->model()->index(0, variantColumn).data().toString();
            QVERIFY2(shown.endsWith(QLatin1Char(')')) && shown.contains(QStringLiteral("  (")), qPrintable(shown));
        }

        // The run, with a yes to its question.
        QCOMPARE(dm().GetSynchronizeStep(), 0);
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnSynchronizeLocalDb->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{Standard::StandardSync::question()});
        QCOMPARE(dm().GetSynchronizeStep(), 1);
        const QDate today = QDate::currentDate();
        const struct
        {
            Dataset* herd;
            const char* table;
            bool expires;
        } lists[] = {{&form.cdsTempVarList, "Varlist", false},
                     {&form.cdsTempGroup, "Gruppe", true},
                     {&form.cdsTempRaces, "Racer", true},
                     {&form.cdsTempPoints, "RacePoint", true},
                     {&form.cdsTempVariants, "Variant", true}};
        for (const auto& list : lists) {
            const QStringList links =
                column(QStringLiteral("select \"OnlineUQ\" from \"%1\" where \"OnlineUQ\" is not null")
                           .arg(QLatin1String(list.table)));
            const int key = list.herd->fieldIndex(QStringLiteral("uniquekey"));
            const int until = list.herd->fieldIndex(QStringLiteral("aktivTil"));
            for (const RecordPtr& r : list.herd->store()->records()) {
                if (list.expires && Standard::isExpired(list.herd->valueOf(*r, until), today))
                    continue;
                QCOMPARE(links.count(list.herd->valueOf(*r, key).toString()), 1);
            }
        }
        const QStringList once = standardRows();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnSynchronizeLocalDb->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{Standard::StandardSync::question()});
        QCOMPARE(standardRows(), once);

        // The button stays disabled until the window is opened again.
        form.btnSynchronize->click();
        QCOMPARE(herdBookPaths(m_sim), kPaths);
    }

    // The first failing call ends the chain: the lists before it stay fetched, the tab stays hidden, and the
    // message names the failing address.
    void failureAtEachCall_data()
    {
        QTest::addColumn<int>("failing");
        for (int i = 0; i < kPaths.size(); ++i)
            QTest::newRow(qPrintable(kPaths[i])) << i;
    }
    void failureAtEachCall()
    {
        QFETCH(int, failing);
        const QString path = kPaths[failing];
        m_sim.fault({{"path", ("/api/" + path).toStdString()}, {"status", 500}});
        TRaceVariantForm form(dm());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.btnSynchronize->click();
        QCOMPARE(herdBookPaths(m_sim), kPaths.mid(0, failing + 1));
        const QStringList texts = DialogSeam::takeTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("Hent data fejlede. -1\r\n")), qPrintable(texts[0]));
        QVERIFY2(texts[0].endsWith(QStringLiteral("\r\n") + m_sim.value("HERDBOOK_BASE_URL") + path),
                 qPrintable(texts[0]));
        QVERIFY(!form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsStambog)));
        QVERIFY(form.btnSynchronize->isEnabled());
        const Dataset* fetched[] = {&form.cdsTempVarList, &form.cdsTempGroup, &form.cdsTempRaces, &form.cdsTempPoints,
                                    &form.cdsTempVariants};
        for (int i = 0; i < failing; ++i)
            QVERIFY(fetched[i]->store()->count() > 0);
        QCOMPARE(dm().GetSynchronizeStep(), 0);

        // Fetching again once the herd book answers shows the tab.
        m_sim.reset();
        form.btnSynchronize->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QVERIFY(form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsStambog)));
    }

    // Without a herd-book user there is no fetch to offer.
    void hiddenWithoutAUser()
    {
        uGlobal::Settings().Username.clear();
        TRaceVariantForm form(dm());
        form.doSynchronize = true;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.btnSynchronize->isVisible());
        QTest::qWait(50);
        QCOMPARE(herdBookPaths(m_sim), QStringList());
    }
};

QTEST_MAIN(TestRaceVariantFetch)
#include "tst_racevarfetch.moc"
