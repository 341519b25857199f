// Every exchange flow from its window against every fault the services can show: a wrong password, 401, 500, 400
// with a message, a body that is no JSON, a "status" that is not "ok", an id of 0, and for the e-mail a time-out.
// After each: a Danish message with the reason, the exchange step and every table of the show as they were, and
// the window's busy mark given back.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "entries/EmailTab.h"
#include "entries/frmDeltagere.h"
#include "entries/frmMedlem.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"
#include "prizes/frmPraemie.h"
#include "show/frmUdstil.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace Gobelinox;
using json = nlohmann::ordered_json;

namespace {

// What the simulator is told to answer, or (null) the password spoilt.
struct FaultRow
{
    const char* name;
    json fault;
};

const std::vector<FaultRow>& faults()
{
    static const std::vector<FaultRow> list = {
        {"wrong password", json()},    {"401", {{"status", 401}}},
        {"500", {{"status", 500}}},    {"400 with a message", {{"message", "Skuen er lukket i stambogen"}}},
        {"bad body", {{"body", "{"}}}, {"status not ok", {{"statusValue", "fejl"}}},
        {"id 0", {{"id", 0}}},         {"time-out", {{"delayMs", 15000}, {"times", 1}}},
    };
    return list;
}

// One flow: where it is pressed, what it sends, and which faults are failures of it. A fetch may read
// {"status": ...} as a list of one row and go on, which is no fault as long as nothing is written.
struct Flow
{
    const char* name;
    int step;
    bool withId;
    const char* method;
    const char* path;
    QStringList failures; // the faults that must end in a message
    QStringList skipped;  // the faults that mean nothing to this flow
};

const QStringList kAlways = {"wrong password", "401", "500", "400 with a message", "bad body"};

const std::vector<Flow>& flows()
{
    static const std::vector<Flow> list = {
        {"opret skue",
         3,
         false,
         "POST",
         "/api/Exhibition",
         kAlways + QStringList{"status not ok", "id 0"},
         {"time-out"}},
        {"ajourfør skue",
         5,
         true,
         "PUT",
         "/api/Exhibition/101",
         kAlways + QStringList{"status not ok", "id 0"},
         {"time-out"}},
        {"overfør point",
         10,
         true,
         "POST",
         "/api/Exhibition/101/Point",
         kAlways + QStringList{"status not ok"},
         {"id 0", "time-out"}},
        {"hent skueliste", 2, false, "GET", "/oversigtJson.php", kAlways, {"id 0", "time-out"}},
        {"hent deltagere", 2, false, "GET", "/FYN2026/export/deltagere/", kAlways, {"id 0", "time-out"}},
        {"tjek anmeldelser",
         5,
         true,
         "GET",
         "/api/Exhibition/101/EntryForm",
         kAlways + QStringList{"status not ok"},
         {"id 0", "time-out"}},
        {"overfør tilmeldinger",
         5,
         true,
         "POST",
         "/api/Exhibition/101/EntryForm",
         kAlways + QStringList{"status not ok"},
         {"id 0", "time-out"}},
        // The e-mail is judged by its status: a 200 whose body cannot be read or says "fejl" is a send
        // (test_participantemail), so those two are no faults of it.
        {"send e-mail",
         6,
         true,
         "POST",
         "/api/Email",
         {"wrong password", "401", "500", "400 with a message", "time-out"},
         {"id 0", "bad body", "status not ok"}},
        {"hent medlemmer", 2, false, "GET", "/api/user", kAlways + QStringList{"status not ok"}, {"id 0", "time-out"}},
    };
    return list;
}

const Flow& flowNamed(const QString& name)
{
    for (const Flow& f : flows())
        if (QString::fromUtf8(f.name) == name)
            return f;
    throw std::runtime_error("no such flow");
}

const FaultRow& faultNamed(const QString& name)
{
    for (const FaultRow& f : faults())
        if (QString::fromUtf8(f.name) == name)
            return f;
    throw std::runtime_error("no such fault");
}

void answerYes(int times)
{
    for (int i = 0; i < times; ++i)
        DialogSeam::pushAnswer(Dialogs::mrYes);
}

} // namespace

class TestExchangeFailures : public QObject
{
    Q_OBJECT

private:
    Simulator m_sim;
    ShowFixture* m_show = nullptr;

    void useSimulator()
    {
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.EntrySystemBaseUrl = m_sim.value("ENTRY_BASE_URL");
        s.HerdBookApiBaseUrl = m_sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = m_sim.value("CA_FILE");
        s.Username = m_sim.value("USERNAME");
        s.Password = m_sim.value("PASSWORD");
    }
    static void set(const QString& field, const QVariant& value)
    {
        Data::EditScope row(dmMain->cdsSkue);
        dmMain->cdsSkue.field(field).setValue(value);
        row.post();
    }
    // The step and every row of the show's tables and the member register, as the databases hold them.
    QStringList dump()
    {
        m_show->close();
        TdmMain& dm = m_show->open();
        QStringList values{QStringLiteral("step %1").arg(dm.GetSynchronizeStep())};
        for (Data::Dataset* ds : {&dm.cdsSkue, &dm.cdsForening, &dm.cdsDommere, &dm.cdsUdstiller, &dm.cdsDyr,
                                  &dm.cdsPoint, &dm.cdsPraemie, &dm.cdsMedlem}) {
            Data::Dataset all(QStringLiteral("dump"));
            all.cloneCursor(ds);
            for (int r = 0; r < all.recordCount(); ++r) {
                QStringList row;
                for (int f = 0; f < all.fieldCount(); ++f)
                    row << all.value(r, f).toString();
                values << ds->name() + QLatin1Char(':') + row.join(QLatin1Char('|'));
            }
        }
        return values;
    }
    void applyFault(const FaultRow& fault, const Flow& flow)
    {
        if (fault.fault.is_null()) {
            uGlobal::Settings().Password = QStringLiteral("forkert");
            return;
        }
        json f = fault.fault;
        f["path"] = flow.path;
        f["method"] = flow.method;
        m_sim.fault(f);
    }

    // Presses the flow's button with the fault in place; the busy mark afterwards.
    int press(const Flow& flow, const std::function<void()>& fault)
    {
        const QString name = QString::fromUtf8(flow.name);
        if (name == QStringLiteral("opret skue")) {
            TUdstilForm form;
            answerYes(3);
            fault();
            form.btnSynchronize->click();
            return form.syncBusy.value();
        }
        if (name == QStringLiteral("ajourfør skue")) {
            TUdstilForm form;
            answerYes(2);
            fault();
            form.btnSynchronize->click();
            return form.syncBusy.value();
        }
        if (name == QStringLiteral("overfør point")) {
            TPraemieForm form;
            answerYes(1);
            fault();
            form.btnUpload->click();
            return form.syncBusy.value();
        }
        if (name == QStringLiteral("hent skueliste")) {
            TDeltagerForm form;
            answerYes(2);
            fault();
            form.btnSynchronize->click();
            return form.syncBusy.value();
        }
        if (name == QStringLiteral("hent deltagere")) {
            TDeltagerForm form;
            answerYes(2);
            form.btnSynchronize->click();
            if (!form.cdsOversigt.locate({QStringLiteral("Forkortelse")}, {QStringLiteral("FYN2026")}))
                return -1;
            DialogSeam::takeShown();
            answerYes(1);
            fault();
            form.btnGetPartisipants->click();
            return form.syncBusy.value();
        }
        if (name == QStringLiteral("tjek anmeldelser")) {
            TDeltagerForm form;
            answerYes(2);
            fault();
            form.btnSynchronize->click();
            return form.syncBusy.value();
        }
        if (name == QStringLiteral("overfør tilmeldinger")) {
            TDeltagerForm form;
            answerYes(4);
            fault();
            form.btnSynchronize->click();
            return form.syncBusy.value();
        }
        if (name == QStringLiteral("send e-mail")) {
            EmailTab tab(*dmMain);
            fault(); // before the client is made: it takes the password as it is then
            auto client = Web::CreateWebClient();
            client->setTimeouts(5, 1);
            tab.setClientForTests(client.get());
            tab.emailButton()->click();
            return tab.emailButton()->isEnabled() ? 0 : 1;
        }
        if (name == QStringLiteral("hent medlemmer")) {
            TMedlemForm form;
            fault();
            form.btnGetMembers->click();
            return form.syncBusy.value();
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(m_sim.load(&error), qPrintable(error));
        m_show = new ShowFixture;
        TdmMain& d = m_show->open();
        Tools::ShowPlan plan;
        plan.exhibitors = 4;
        plan.animals = 12;
        plan.points = true;
        plan.seed = 9;
        Tools::fillShow(d, plan);
        m_show->close();
        m_show->open();
        set(QStringLiteral("WebSynlig"), QDate(2026, 10, 1));
    }
    void cleanupTestCase()
    {
        delete m_show;
        m_show = nullptr;
    }
    void init()
    {
        m_sim.reset();
        useSimulator();
        DialogSeam::enable();
        DialogSeam::takeShown();
    }
    void cleanup() { DialogSeam::disable(); }

    void aFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("fault");
        for (const Flow& flow : flows())
            for (const FaultRow& fault : faults())
                if (!flow.skipped.contains(QString::fromUtf8(fault.name)))
                    QTest::addRow("%s, %s", flow.name, fault.name)
                        << QString::fromUtf8(flow.name) << QString::fromUtf8(fault.name);
    }
    void aFailureChangesNothing()
    {
        QFETCH(QString, flow);
        QFETCH(QString, fault);
        const Flow& f = flowNamed(flow);
        const FaultRow& row = faultNamed(fault);

        // The herd book knows the show as 101 when the flow needs it there.
        {
            auto client = Web::CreateWebClient();
            const int id = HerdBook::CreateShow(*client, HerdBook::ShowDocument(*dmMain));
            QCOMPARE(id, 101);
        }
        set(QStringLiteral("StambogID"), f.withId ? QVariant(101) : QVariant());
        dmMain->UpdateSynchronizeStep(f.step);
        const QStringList before = dump();

        const int busy = press(f, [&] { applyFault(row, f); });
        QCOMPARE(busy, 0);
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        if (f.failures.contains(fault)) {
            QVERIFY(!shown.isEmpty());
            const DialogSeam::Shown& last = shown.last();
            QVERIFY2(last.kind == Dialogs::dkWarning || last.kind == Dialogs::dkInformation, qPrintable(last.text));
            const QStringList lines = last.text.split(QStringLiteral("\r\n"));
            QVERIFY2(lines.size() >= 2 && !lines[1].trimmed().isEmpty(), qPrintable(last.text));
            // A failure never reads as success.
            QVERIFY2(!last.text.contains(QStringLiteral("er ajourført 1")) &&
                         !last.text.startsWith(QStringLiteral("e-mails afsendt")) &&
                         !last.text.startsWith(QStringLiteral("Skue er")),
                     qPrintable(last.text));
        }
        useSimulator();
        QCOMPARE(dump(), before);
    }
};

QTEST_MAIN(TestExchangeFailures)
#include "tst_exchangefailures.moc"
