// The life of a show: a new show database on the embedded engine walked from step 0 to step 11 through the main
// window's "Udveksling" menu only, against the simulator of both web services, every question answered through
// the dialog seam. After each step the menu's caption and only the next entry enabled; along the way and at the
// end, what the two services hold is compared with what the database holds.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "data/frmDb.h"
#include "entries/EmailTab.h"
#include "entries/frmDeltagere.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"
#include "judging/frmPoint.h"
#include "prizes/frmPraemie.h"
#include "show/frmUdstil.h"
#include "standard/frmRaceVar.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <set>

using namespace Gobelinox;
using json = nlohmann::ordered_json;

// Receives the addresses the desktop would open, so that the test never starts a browser.
class LifeUrlCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

class TestShowLife : public QObject
{
    Q_OBJECT

private:
    Simulator m_sim;

    // Waits for the next modal window of type T, then for `ready` to hold on it (the flow it started by itself
    // has ended), runs `act` on it and closes it. A window that never gets ready is closed after a while, so that
    // a fault fails the test instead of hanging it.
    template <typename T>
    static void drive(std::function<bool(T&)> ready, std::function<void(T&)> act, int tries = 4000)
    {
        QTimer::singleShot(25, [ready, act, tries] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!window || !ready(*window)) {
                if (tries > 0)
                    drive<T>(ready, act, tries - 1);
                else if (window)
                    window->close();
                return;
            }
            act(*window);
            window->close();
        });
    }

    // The caption and only the entry of the next step enabled, as the menu decides them when it opens.
    static void expectMenu(TMainForm& form, int step, int id, int enabledEntry)
    {
        emit form.pmUdveksling->aboutToShow();
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Step=%1 / id=%2").arg(step).arg(id));
        QCOMPARE(dmMain->GetSynchronizeStep(), step);
        const QList<QAction*> entries = form.exchangeEntries();
        for (int i = 0; i < entries.size(); ++i)
            QVERIFY2(entries[i]->isEnabled() == (i + 1 == enabledEntry),
                     qPrintable(QStringLiteral("step %1, entry %2").arg(step).arg(i + 1)));
    }

    void useSimulator()
    {
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.EntrySystemBaseUrl = m_sim.value("ENTRY_BASE_URL");
        s.HerdBookApiBaseUrl = m_sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = m_sim.value("CA_FILE");
        s.Username = m_sim.value("USERNAME");
        s.Password = m_sim.value("PASSWORD");
    }
    static void answerYes(int times)
    {
        for (int i = 0; i < times; ++i)
            DialogSeam::pushAnswer(Dialogs::mrYes);
    }
    static void set(const QString& field, const QVariant& value)
    {
        Data::EditScope row(dmMain->cdsSkue);
        dmMain->cdsSkue.field(field).setValue(value);
        row.post();
    }
    json state() const { return m_sim.control("GET", QStringLiteral("/state")); }
    static json document(const Json::Value& value) { return json::parse(Json::toJson(value).toStdString()); }

    // The participants of an entry-system show as the simulator serves them, read apart from the program.
    json entryParticipants(const QString& code)
    {
        auto client = Web::CreateWebClient();
        if (!Web::LoginSucceeded(*client, Web::LoginEntrySystem(*client)))
            return json();
        Web::Request request;
        request.url = m_sim.value("ENTRY_BASE_URL") + code + QStringLiteral("/export/deltagere/");
        const Web::Response r = client->perform(request);
        return r.status == 200 ? json::parse(r.body.toStdString()) : json();
    }

    // A cursor of its own over all rows of a table: cdsDyr shows only the animals of the exhibitor in focus.
    static std::unique_ptr<Data::Dataset> allRows(Data::Dataset& source)
    {
        auto clone = std::make_unique<Data::Dataset>(QStringLiteral("allRows"));
        clone->cloneCursor(&source);
        return clone;
    }

    // Exhibitors and animals of the show as the database holds them, by breeder number: how many animals.
    static std::map<int, int> animalsByBreeder()
    {
        std::map<QString, int> breederOfKey;
        Data::Dataset& ex = dmMain->cdsUdstiller;
        for (int r = 0; r < ex.recordCount(); ++r)
            breederOfKey[ex.value(r, ex.fieldIndex(QStringLiteral("Uniquekey"))).toString()] =
                ex.value(r, ex.fieldIndex(QStringLiteral("Avlernr"))).toInt();
        std::map<int, int> counts;
        for (const auto& [key, breeder] : breederOfKey)
            counts[breeder] += 0;
        const auto all = allRows(dmMain->cdsDyr);
        Data::Dataset& an = *all;
        for (int r = 0; r < an.recordCount(); ++r)
            ++counts[breederOfKey[an.value(r, an.fieldIndex(QStringLiteral("UdstillerUQ"))).toString()]];
        return counts;
    }

    // What the import makes of the participants: per breeder number, per breed, variant and class letter the
    // largest wanted count (groups are topped up, not added).
    static std::map<int, int> expectedAnimals(const json& participants)
    {
        std::map<int, std::map<std::string, int>> wanted;
        for (const json& p : participants) {
            const int breeder = std::stoi(p.at("Avlernummer").get<std::string>());
            for (const json& g : p.at("Kaniner")) {
                const std::string key =
                    QString::fromStdString(g.at("Race").get<std::string>()).toLower().toStdString() + "|" +
                    QString::fromStdString(g.at("Variant").get<std::string>()).trimmed().toLower().toStdString() + "|" +
                    g.at("Klasse").get<std::string>().substr(0, 1);
                int& n = wanted[breeder][key];
                n = std::max(n, std::stoi(g.at("Antal").get<std::string>()));
            }
        }
        std::map<int, int> counts;
        for (const auto& [breeder, groups] : wanted)
            for (const auto& [key, n] : groups)
                counts[breeder] += n;
        return counts;
    }

    // The judges' cards typed in: one judge, and points for every animal with a catalogue number.
    static void typePoints()
    {
        Data::Dataset& judges = dmMain->cdsDommere;
        {
            Data::EditScope row(judges, Data::EditScope::Append);
            judges.field(QStringLiteral("Navn")).setValue(QStringLiteral("Knud Dommer"));
            row.post();
        }
        const QString judge = judges.field(QStringLiteral("Uniquekey")).asString();
        const auto all = allRows(dmMain->cdsDyr);
        Data::Dataset& animals = *all;
        Data::Dataset& points = dmMain->cdsPoint;
        QList<int> numbers;
        for (int r = 0; r < animals.recordCount(); ++r)
            numbers << animals.value(r, animals.fieldIndex(QStringLiteral("Katalognr"))).toInt();
        for (const int number : numbers) {
            Data::EditScope row(points, Data::EditScope::Append);
            points.field(QStringLiteral("Katalognr")).setValue(number);
            points.field(QStringLiteral("Dato")).setValue(QDate(2026, 11, 14));
            points.field(QStringLiteral("Dommer")).setValue(judge);
            points.field(QStringLiteral("Vaegt")).setValue(9.5);
            points.field(QStringLiteral("Kondition")).setValue(14.0);
            points.field(QStringLiteral("Samlet")).setValue(90 + number % 7);
            row.post();
        }
        dmMain->CommitTransactions();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(m_sim.load(&error), qPrintable(error));
    }
    void init()
    {
        m_sim.reset();
        DialogSeam::enable();
        DialogSeam::takeShown();
    }
    void cleanup() { DialogSeam::disable(); }

    void aShowFromItsFirstToItsLastStep()
    {
        QTemporaryDir dir;
        QVERIFY(ShowFixture::installProgram(dir));
        useSimulator();
        LifeUrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });

        TMainForm form;
        form.FirstStart = false;
        drive<TDatabaseForm>([](TDatabaseForm&) { return true; },
                             [](TDatabaseForm& db) {
                                 db.edDb->setText(QStringLiteral("Livet"));
                                 db.btnOkClick();
                             });
        form.btnDatabaseClick();
        QVERIFY(dmMain);
        const auto closeShow = qScopeGuard([&form] { form.closeDataModule(); });
        expectMenu(form, 0, 0, 1);

        // 01: the herd book's standard fetched as the window opens, then the local standard brought up to it.
        answerYes(1);
        drive<TRaceVariantForm>([](TRaceVariantForm& w) { return !w.btnSynchronize->isEnabled(); },
                                [](TRaceVariantForm& w) { w.btnSynchronizeLocalDb->click(); });
        form.miSynkroniserracedatabase->trigger();
        expectMenu(form, 1, 0, 2);

        // 02: the entry system's site handed to the browser.
        form.miOpretskueTilmeldingssystem->trigger();
        QCOMPARE(catcher.opened, QStringList{m_sim.value("ENTRY_BASE_URL")});
        expectMenu(form, 2, 0, 3);

        // 03: the entry system's shows, one show's participants, and their import.
        DialogSeam::takeShown();
        answerYes(4);
        drive<TDeltagerForm>(
            [](TDeltagerForm& w) { return w.syncBusy.value() == 0 && w.cdsOversigt.active(); },
            [](TDeltagerForm& w) {
                QVERIFY(w.cdsOversigt.locate({QStringLiteral("Forkortelse")}, {QStringLiteral("FYN2026")}));
                w.btnGetPartisipants->click();
                QVERIFY(w.cdsTempDeltagere.active() && w.cdsTempDeltagere.recordCount() == 8);
                w.btnImportPartisipantsAndAnimalGroups->click();
            });
        form.miHentUdstillereTilmeldinger->trigger();
        const QStringList importTexts = DialogSeam::takeTexts();
        QCOMPARE(importTexts.size(), 4);
        QCOMPARE(importTexts[2],
                 QStringLiteral("Hent deltager oplysninger på tilmelding \"Fynsk Kaninudstilling 2026\" ?"));
        QCOMPARE(importTexts[3], QStringLiteral("Indlæs deltager og dyre-gruppe oplysninger ?"));
        expectMenu(form, 3, 0, 4);
        const json participants = entryParticipants(QStringLiteral("FYN2026"));
        QCOMPARE(participants.size(), size_t(8));
        QCOMPARE(animalsByBreeder(), expectedAnimals(participants));
        QCOMPARE(dmMain->cdsSkue.field(QStringLiteral("WebForkortelse")).asString(), QStringLiteral("FYN2026"));
        {
            std::multiset<std::string> sent, stored;
            for (const json& p : participants)
                sent.insert(p.at("Email").get<std::string>());
            Data::Dataset& ex = dmMain->cdsUdstiller;
            for (int r = 0; r < ex.recordCount(); ++r)
                stored.insert(ex.value(r, ex.fieldIndex(QStringLiteral("eMail"))).toString().toStdString());
            QCOMPARE(stored, sent);
        }

        // 04: the show's data completed, then the show created in the herd book.
        set(QStringLiteral("NavnPaaSkue"), QStringLiteral("Fynsk Kaninudstilling 2026"));
        set(QStringLiteral("Skue"), QStringLiteral("Odense"));
        set(QStringLiteral("FraDato"), QDate(2026, 11, 14));
        set(QStringLiteral("TilDato"), QDate(2026, 11, 15));
        set(QStringLiteral("AflevDato"), QDate(2026, 11, 13));
        set(QStringLiteral("AflevFraKl"), QTime(16, 0));
        set(QStringLiteral("AflevTilKl"), QTime(20, 0));
        set(QStringLiteral("WebSynlig"), QDate(2026, 10, 1));
        set(QStringLiteral("WebAnsvarlig"), QStringLiteral("Jens Hansen"));
        set(QStringLiteral("WebAnsvarligEmail"), QStringLiteral("jens@example.org"));
        answerYes(3);
        drive<TUdstilForm>([](TUdstilForm& w) { return w.syncBusy.value() == 0 && !w.doSynchronize; },
                           [](TUdstilForm&) {});
        form.miOpstskueSkueprogram->trigger();
        QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("Skue er oprettet i 127.0.0.1"));
        expectMenu(form, 4, 101, 5);
        QCOMPARE(state().at("shows")[0].at("document"), document(HerdBook::ShowDocument(*dmMain)));

        // 05: catalogue numbers.
        answerYes(1);
        drive<TDeltagerForm>([](TDeltagerForm& w) { return !w.doAssignNumbers && dmMain->GetSynchronizeStep() == 5; },
                             [](TDeltagerForm&) {});
        form.miTildelKatalognumre->trigger();
        expectMenu(form, 5, 101, 6);
        {
            std::set<int> numbers;
            const auto all = allRows(dmMain->cdsDyr);
            Data::Dataset& an = *all;
            for (int r = 0; r < an.recordCount(); ++r)
                numbers.insert(an.value(r, an.fieldIndex(QStringLiteral("Katalognr"))).toInt());
            QCOMPARE(int(numbers.size()), an.recordCount());
            QCOMPARE(*numbers.begin(), 1);
            QCOMPARE(*numbers.rbegin(), an.recordCount());
        }

        // 06: the show updated in the herd book.
        answerYes(2);
        drive<TUdstilForm>([](TUdstilForm& w) { return w.syncBusy.value() == 0 && !w.doSynchronize; },
                           [](TUdstilForm&) {});
        form.miOverfrskueStambogsprogram->trigger();
        QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("Skue er ajourført i 127.0.0.1"));
        expectMenu(form, 6, 101, 7);
        QCOMPARE(state().at("shows")[0].at("document"), document(HerdBook::ShowDocument(*dmMain)));

        // 07: nothing announced yet, so the entries go up; then the e-mail from its tab. The herd book fails the
        // first press: the step stays, and the second press in the same window sends without a second upload.
        answerYes(4);
        drive<TDeltagerForm>(
            [](TDeltagerForm& w) {
                return w.syncBusy.value() == 0 && !w.doSynchronize && w.pcMain->currentWidget() == w.tsEmails;
            },
            [this](TDeltagerForm& w) {
                QVERIFY(w.emailTab);
                QVERIFY(w.emailTab->subjectMemo()->toPlainText().contains(QStringLiteral("[skue]")));
                m_sim.fault({{"path", "/api/Email"}, {"status", 500}, {"times", 1}});
                w.emailTab->emailButton()->click();
                QCOMPARE(dmMain->GetSynchronizeStep(), 6);
                w.emailTab->emailButton()->click();
            });
        form.miUdsendEmailDeltagerne->trigger();
        const QStringList mailTexts = DialogSeam::takeTexts();
        QVERIFY2(mailTexts.size() >= 3, qPrintable(mailTexts.join(QStringLiteral(" | "))));
        QVERIFY2(mailTexts[mailTexts.size() - 3].startsWith(QStringLiteral("127.0.0.1 er ajourført 1")),
                 qPrintable(mailTexts.join(QStringLiteral(" | "))));
        QVERIFY2(mailTexts[mailTexts.size() - 2].startsWith(QStringLiteral("E-mails blev ikke afsendt [-1]\r\n")),
                 qPrintable(mailTexts.join(QStringLiteral(" | "))));
        QVERIFY2(mailTexts.last().startsWith(QStringLiteral("e-mails afsendt [200]\r\n")),
                 qPrintable(mailTexts.last()));
        {
            int uploads = 0, mails = 0;
            for (const json& r : m_sim.requests()) {
                uploads += r.at("method") == "POST" && r.at("path") == "/api/Exhibition/101/EntryForm" ? 1 : 0;
                mails += r.at("path") == "/api/Email" ? 1 : 0;
            }
            QCOMPARE(uploads, 1);
            QCOMPARE(mails, 2);
        }
        expectMenu(form, 7, 101, 8);
        {
            const json shows = state().at("shows");
            QCOMPARE(shows[0].at("entries"), document(HerdBook::EntryDocument(*dmMain)));
            // One mail per exhibitor, to the address the import stored, with the show's name in it.
            const json outbox = m_sim.control("GET", QStringLiteral("/outbox"));
            Data::Dataset& ex = dmMain->cdsUdstiller;
            QCOMPARE(outbox.size(), size_t(ex.recordCount()));
            std::multiset<std::string> sentTo, stored;
            for (const json& mail : outbox) {
                sentTo.insert(mail.at("to").get<std::string>());
                QVERIFY(mail.at("sent").get<bool>());
                QVERIFY(
                    mail.at("subject").get<std::string>().starts_with("Anmeldelse til Fynsk Kaninudstilling 2026 - "));
                QVERIFY(mail.at("body").get<std::string>().find("den 14.11 til 15.11 i Odense") != std::string::npos);
            }
            for (int r = 0; r < ex.recordCount(); ++r)
                stored.insert(ex.value(r, ex.fieldIndex(QStringLiteral("eMail"))).toString().toStdString());
            QCOMPARE(sentTo, stored);
        }

        // 08: the animals the exhibitors announced, taken over.
        answerYes(3);
        drive<TDeltagerForm>(
            [](TDeltagerForm& w) {
                return w.syncBusy.value() == 0 && !w.doSynchronize && w.btnImportOnlineAnimals->isEnabled();
            },
            [](TDeltagerForm& w) { w.btnImportOnlineAnimals->click(); });
        form.miHentanmeldelserStambogssystem->trigger();
        QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("Dyr ajourført."));
        expectMenu(form, 8, 101, 9);
        {
            const json announced = state().at("shows")[0].at("announced");
            const auto all = allRows(dmMain->cdsDyr);
            Data::Dataset& an = *all;
            QCOMPARE(announced.size(), size_t(an.recordCount()));
            for (const json& a : announced) {
                QVERIFY(an.locate({QStringLiteral("Katalognr")}, {a.at("katalognr").get<int>()}));
                const auto field = [&](const char* name) { return an.field(QString::fromLatin1(name)); };
                QCOMPARE(field("Koen").asString().toStdString(), a.at("koen").get<std::string>());
                QCOMPARE(field("Foeddato").value().toDate(),
                         QDate::fromString(QString::fromStdString(a.at("foeddato").get<std::string>()).left(10),
                                           Qt::ISODate));
                QCOMPARE(field("Hojreoere").asString().toStdString(), a.at("hojreoere").get<std::string>());
                QCOMPARE(field("Venstreoere").asString().toStdString(), a.at("venstreoere").get<std::string>());
                QCOMPARE(field("Farve").asString().toStdString(), a.at("farve").get<std::string>());
                QCOMPARE(field("Tilsalg").asString(),
                         a.at("tilsalg").get<bool>() ? QStringLiteral("T") : QStringLiteral("F"));
            }
        }

        // 09: the judges' cards typed in; the points window closed with points in it.
        typePoints();
        drive<TPointForm>([](TPointForm&) { return true; }, [](TPointForm&) {});
        form.miIndtastpoint->trigger();
        expectMenu(form, 9, 101, 10);

        // 10: the honour prizes computed.
        drive<TPraemieForm>([](TPraemieForm&) { return true; },
                            [](TPraemieForm& w) {
                                w.btnStart->click();
                                QCOMPARE(dmMain->GetSynchronizeStep(), 10);
                            });
        form.miBeregnprmier->trigger();
        expectMenu(form, 10, 101, 11);

        // 11: the points and prizes uploaded.
        DialogSeam::takeShown();
        answerYes(1);
        drive<TPraemieForm>([](TPraemieForm& w) { return w.syncBusy.value() == 0 && !w.doSynchronize; },
                            [](TPraemieForm&) {});
        form.miUploadpointStambogssystem->trigger();
        QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("127.0.0.1 er ajourført 1\r\n"));
        expectMenu(form, 11, 101, 0);

        // The herd book holds the show as the database holds it.
        const json shows = state().at("shows");
        QCOMPARE(shows.size(), size_t(1));
        QCOMPARE(shows[0].at("document"), document(HerdBook::ShowDocument(*dmMain)));
        QCOMPARE(shows[0].at("entries"), document(HerdBook::EntryDocument(*dmMain)));
        QCOMPARE(shows[0].at("points"), document(HerdBook::PointDocument(*dmMain)));
        QVERIFY(!shows[0].at("points").empty());
    }
};

QTEST_MAIN(TestShowLife)
#include "tst_showlife.moc"
