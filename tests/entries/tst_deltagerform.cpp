// The participants window and its dialogs on a real show: typing an exhibitor and animals, the bulk
// registration, the delete buttons, the member search of the exhibitor dialog and the participant import.

#include "EntryTestSupport.h"

#include "entries/LookupCombo.h"
#include "entries/frmAnmeld.h"
#include "entries/frmAvler.h"
#include "entries/frmDeltagere.h"
#include "entries/frmDyr.h"
#include "entries/frmUdstiller.h"
#include "widgets/DatasetTableView.h"
#include "widgets/NavigatorBar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTabWidget>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace EntryTest;

// Drives the participants window and the dialogs it opens with simulated clicks and keys, then
// checks field texts, dataset states and messages. Every test gets a new show from init and builds
// its own TDeltagerForm on it. DialogSeam hands out answers that were pushed beforehand and gives
// back the texts shown, so an answer has to be queued before the click that asks. whenModal must
// likewise be registered before the click that opens the dialog, since its lambda runs while that
// dialog is open. Tests that call storedRows reopen the show there, so what they read afterwards
// was saved and not just held in memory.
class TestDeltagerForm : public QObject
{
    Q_OBJECT

private:
    // Owns the show of the running test: init makes a new one and cleanup releases it.
    std::unique_ptr<ShowFixture> m_show;
    // Not owned. It points into m_show, is taken again after each open() and is usable only
    // between init and cleanup.
    TdmMain* dm = nullptr;

    // Counts the records in the table's store, not recordCount(), because cdsDyr shows just the
    // animals of the current exhibitor. Any name other than "Dyr" counts exhibitors. The reopening
    // is a side effect callers rely on: fields read after the call come from the reloaded data,
    // and the cursors stand where the opening leaves them.
    int storedRows(const QString& table)
    {
        // What another computer would see: a fresh opening of the show.
        m_show->open();
        // Taken again because the show has just been reopened; the rest of the test reads through
        // this pointer.
        dm = &m_show->dm();
        return int((table == QLatin1String("Dyr") ? dm->cdsDyr : dm->cdsUdstiller).store()->records().size());
    }

private slots:
    void init()
    {
        // Enabled before the show is opened, so a message raised during the opening is caught too.
        DialogSeam::enable();
        m_show = std::make_unique<ShowFixture>();
        dm = &m_show->open();
        openAllClasses(*dm);
        // Drops whatever the opening put up, so the first takeTexts() of a test holds only
        // messages the test itself caused.
        DialogSeam::takeShown();
    }
    void cleanup()
    {
        // The show is released while the seam is still enabled, so a message raised on closing
        // would be caught and then dropped with the rest.
        m_show.reset();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    void emptyShowSaysSoAndF5DoesNothing()
    {
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.doSynchronize && !form.doAssignNumbers);
        QVERIFY(!form.btnSynchronize->isVisible());
        QCOMPARE(form.pcMain->currentWidget(), form.tsUdstillere);
        QVERIFY(!form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsEmails)));
        form.btnAnmeldMasse->click();
        form.btnAnmeldEnkeltvis->click();
        form.btnEditUdstiller->click();
        form.btnEdit->click();
        // One text per click, in the order of the clicks above: bulk registration, single
        // registration, edit exhibitor, edit animal. They are compared letter for letter, so
        // "Inten" in the third belongs to the expected text.
        QCOMPARE(DialogSeam::takeTexts(),
                 (QStringList{QStringLiteral("Ingen udstiller valgt."), QStringLiteral("Ingen udstiller valgt."),
                              QStringLiteral("Inten udstiller valgt."), QStringLiteral("Intet dyr valgt.")}));
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Browse);
        // F5 starts a new row only when there is an exhibitor to stand on: here the state stays
        // Browse, while deleteButtonsThreeCases gets Insert from the same key.
        QTest::keyClick(form.grdUdstiller, Qt::Key_F5);
        QCOMPARE(dm->cdsUdstiller.state(), DatasetState::Browse);
        form.btnDelUdstil->click(); // nothing to delete, nothing being typed: nothing happens
        QVERIFY(DialogSeam::takeShown().isEmpty());
    }

    // A new exhibitor typed in the grid: the animals of the exhibitor before it are not shown under it, a row
    // without a last name says how to get out of it, and Esc does.
    void newExhibitorRowInTheGrid()
    {
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        addAnimal(*dm, QStringLiteral("A"));
        addAnimal(*dm, QStringLiteral("B"), QStringLiteral("Hermelin"), QStringLiteral("Sort"));
        TDeltagerForm form;
        form.show();
        // The letters below are sent to QApplication::focusWidget(), which is null unless a window
        // of the application is active. Being exposed is therefore not enough in this test.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Counts the rows the view does not hide instead of the model's rows, so animals that are
        // still in the model but hidden count as not shown.
        const auto shownAnimals = [&form] {
            int shown = 0;
            for (int row = 0; row < form.grdDyr->model()->rowCount(); ++row)
                shown += form.grdDyr->isRowHidden(row) ? 0 : 1;
            return shown;
        };
        QCOMPARE(shownAnimals(), 2);
        // The breed and variant column is as wide as its longest text.
        const int raceColumn = form.grdDyr->datasetModel()->columnOfField(QStringLiteral("RaceVariant"));
        for (int row = 0; row < form.grdDyr->model()->rowCount(); ++row) {
            const QString text = form.grdDyr->model()->index(row, raceColumn).data().toString();
            // Strictly wider, because horizontalAdvance measures the bare text without the margins
            // of the cell.
            QVERIFY2(form.grdDyr->columnWidth(raceColumn) > form.grdDyr->fontMetrics().horizontalAdvance(text),
                     qPrintable(text));
        }

        QTest::mouseClick(form.navUdstiller->button(Widgets::NavigatorBar::Insert), Qt::LeftButton);
        QCOMPARE(dm->cdsUdstiller.state(), DatasetState::Insert);
        QCOMPARE(shownAnimals(), 0);
        QVERIFY(form.edRaceVariant->text().isEmpty());
        QTest::keyClick(form.grdUdstiller, Qt::Key_Tab); // past the last name
        // The focus widget is looked up again for each letter, because the first key can open a
        // cell editor that takes over the focus. Sending all three letters to one widget could
        // lose the later ones.
        for (const char* key : {"O", "l", "e"})
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(key));
        // The last name was skipped with Tab and is still empty, so this post is refused and the
        // row stays in Insert.
        QTest::mouseClick(form.navUdstiller->button(Widgets::NavigatorBar::Post), Qt::LeftButton);
        QCOMPARE(DialogSeam::takeTexts(),
                 QStringList{QStringLiteral("Du skal udfylde efternavn\r\nTryk Esc for at fortryde den nye udstiller.")});
        QCOMPARE(dm->cdsUdstiller.state(), DatasetState::Insert);
        form.grdUdstiller->setFocus();
        // Esc has to cancel the row and not the window: afterwards the one stored exhibitor is
        // current again, its two animals are back and the form is still visible.
        QTest::keyClick(form.grdUdstiller, Qt::Key_Escape);
        QCOMPARE(dm->cdsUdstiller.state(), DatasetState::Browse);
        QCOMPARE(dm->cdsUdstiller.recordCount(), 1);
        QCOMPARE(shownAnimals(), 2);
        QVERIFY(form.isVisible());
    }

    // Ctrl+End in the catalogue-number list goes to the last animal and stays in the number's column.
    void ctrlEndKeepsTheCatalogueNumberInView()
    {
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        for (int i = 0; i < 30; ++i)
            addAnimal(*dm, QStringLiteral("A"));
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.pcMain->setCurrentWidget(form.tsKatalog);
        form.grdKatalog->setFocus();
        form.grdKatalog->setCurrentIndex(form.grdKatalog->model()->index(0, 0));
        // A QTableView by itself takes Ctrl+End to the last column of the last row, which can
        // scroll the first column out of sight. That is why the column and the horizontal scroll
        // bar are checked together with the row.
        QTest::keyClick(form.grdKatalog, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(form.grdKatalog->currentIndex().row(), form.grdKatalog->model()->rowCount() - 1);
        QCOMPARE(form.grdKatalog->currentIndex().column(), 0);
        QCOMPARE(form.grdKatalog->horizontalScrollBar()->value(), 0);
        QTest::keyClick(form.grdKatalog, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(form.grdKatalog->currentIndex().row(), 0);
    }

    // The steps build on each other: the exhibitor saved in the first dialog is the one the
    // animals are added to, the first animal supplies the ear mark that the second collides with,
    // and the last step edits that first animal.
    void exhibitorAndAnimalTypedThroughTheWindows()
    {
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The exhibitor dialog: "&Gem" refuses missing fields and stays open, then saves and still stays.
        whenModal<TUdstillerForm>([](TUdstillerForm* d) {
            QCOMPARE(d->focusWidget(), d->edtMedlemsnr);
            QTest::keyClicks(d->edFornavn, QStringLiteral("Jens"));
            // Only the first name is filled in, so the save is refused with one message that lists
            // the whole set of required fields.
            d->btnGem->click();
            QCOMPARE(DialogSeam::takeTexts(),
                     QStringList{QStringLiteral("Felterne efternavn, fornavn, adresse, postnr. og by skal udfyldes!")});
            QTest::keyClicks(d->edEfternavn, QStringLiteral("Andersen"));
            QTest::keyClicks(d->edAdresse, QStringLiteral("Bakkevej 1"));
            QTest::keyClicks(d->edPostnr, QStringLiteral("5000"));
            QTest::keyClicks(d->edBy, QStringLiteral("Odense"));
            d->btnGem->click();
            QVERIFY(d->isVisible());
            // This lambda captures nothing, so it reads the global dmMain instead of the member
            // dm.
            QCOMPARE(dmMain->cdsUdstiller.state(), DatasetState::Browse);
            d->btnLuk->click();
        });
        form.btnAddUdstiller->click();
        QCOMPARE(form.edUdstiller->text(), QStringLiteral("Andersen, Jens"));

        // "Anmeld &et dyr": the rules refuse an animal without breed, and take it once it has one.
        whenModal<TDyrForm>([this](TDyrForm* d) {
            QCOMPARE(dm->cdsDyr.state(), DatasetState::Insert);
            // Class and sex are filled in first, so the missing breed and variant are the only
            // thing left for the rules to refuse.
            d->edKlasse->setEditText(QStringLiteral("A"));
            choose(d->edKoen, QStringLiteral("1,0"));
            d->btnGem->click();
            QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Du skal vælge en race og en variant")});
            QVERIFY(d->isVisible());
            choose(d->edRace, QStringLiteral("Belgisk Kæmpe"));
            choose(d->edVariant, QStringLiteral("Mørkgrå"));
            QTest::keyClicks(d->edVenstreoere, QStringLiteral("AB12"));
            // btnLuk saves the new animal without a separate click on btnGem and without asking:
            // the animal is counted below, and no question turns up in the next takeTexts().
            d->btnLuk->click();
        });
        form.btnAnmeldEnkeltvis->click();
        QCOMPARE(dm->cdsDyr.recordCount(), 1);
        QCOMPARE(form.edRaceVariant->text(), QStringLiteral("Belgisk Kæmpe, Mørkgrå"));

        // A second animal of the same class with the same left-ear mark is refused; closing without saving asks.
        whenModal<TDyrForm>([](TDyrForm* d) {
            // The first animal is marked "AB12", so the refusal of "ab12" shows that marks are
            // compared without regard to case. The message quotes the mark as it was typed.
            QTest::keyClicks(d->edVenstreoere, QStringLiteral("ab12"));
            d->btnGem->click();
            QCOMPARE(DialogSeam::takeTexts(),
                     QStringList{QStringLiteral("Et dyr mærket med \"ab12\" i venstre øre findes allerede!")});
            // Queued before reject(), because the question is asked inside that call. Its text is
            // read only after the dialog has closed.
            DialogSeam::pushAnswer(Dialogs::mrNo); // "Vil du gemme ændringer ?"
            d->reject();
        });
        form.btnAnmeldEnkeltvis->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Vil du gemme ændringer ?")});
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Browse);
        QCOMPARE(dm->cdsDyr.recordCount(), 1);

        // "&Rediger dyr" saves the edit without asking.
        whenModal<TDyrForm>([](TDyrForm* d) {
            QTest::keyClicks(d->edBem, QStringLiteral("flot"));
            // The same reject() that asked for a new animal saves silently here, where the dialog
            // was opened with F9 on an existing one.
            d->reject();
        });
        QTest::keyClick(form.grdDyr, Qt::Key_F9);
        QVERIFY(DialogSeam::takeTexts().isEmpty());
        // This must come before the check of Bem: it reopens the show, so the remark is read from
        // what was saved.
        QCOMPARE(storedRows(QStringLiteral("Dyr")), 1);
        QCOMPARE(dm->cdsDyr.field(QStringLiteral("Bem")).asString(), QStringLiteral("flot"));
    }

    void bulkRegistrationOfThreeAnimals()
    {
        addExhibitor(*dm, QStringLiteral("Kjær"), QStringLiteral("Lone"), true);
        addAnimal(*dm, QStringLiteral("C"));
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        whenModal<TAnmeldForm>([this](TAnmeldForm* d) {
            // The refresh of the breed list on scrolling is off while the dialog is open. Once it
            // has closed, the test checks that the refresh is back on for breeds and variants and
            // that the breed filter is gone.
            QVERIFY(!dm->cdsRaceSrchRefreshOnScroll);
            QCOMPARE(d->edEfternavn->text(), QStringLiteral("Kjær"));
            // 31 is refused with the same message as the word "tre", so a count that is too high
            // is treated like a missing one. With 3 the checks move on to breed and then variant,
            // one message per click.
            d->edAntal->setText(QStringLiteral("31"));
            d->btnAnmeld->click();
            d->edAntal->setText(QStringLiteral("tre"));
            d->btnAnmeld->click();
            QCOMPARE(DialogSeam::takeTexts(),
                     (QStringList{QStringLiteral("Der mangler antal dyr."), QStringLiteral("Der mangler antal dyr.")}));
            d->edAntal->setText(QStringLiteral("3"));
            d->btnAnmeld->click();
            QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Der mangler valg af race.")});
            choose(d->edRace, QStringLiteral("Hermelin"));
            d->btnAnmeld->click();
            QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Der mangler valg af variant.")});
            choose(d->edVariant, QStringLiteral("Havana"));
            // K opens the product box; another class closes and clears it again.
            choose(d->edKlasse, QStringLiteral("K"));
            QVERIFY(d->edProdukt->isEnabled());
            // An entry is selected on purpose, so the change to -1 after leaving class K shows
            // that the box was cleared and not just disabled.
            d->edProdukt->setCurrentIndex(1);
            choose(d->edKlasse, QStringLiteral("A"));
            QVERIFY(!d->edProdukt->isEnabled());
            QCOMPARE(d->edProdukt->currentIndex(), -1);
            // One answer is enough for two texts: the first is the question, the second only
            // reports the result.
            DialogSeam::pushAnswer(Dialogs::mrYes);
            d->btnAnmeld->click();
            QCOMPARE(DialogSeam::takeTexts(),
                     (QStringList{QStringLiteral("Anmeld 3 dyr af racen \"Hermelin\" og variant \"Havana\" ?"),
                                  QStringLiteral("Oprettet 3 dyr.")}));
            QCOMPARE(d->edAntal->text(), QStringLiteral("0"));
            d->btnLuk->click();
        });
        QTest::keyClick(form.grdDyr, Qt::Key_F5);
        QVERIFY(dm->cdsRaceSrchRefreshOnScroll && dm->cdsVarSrchRefreshOnScroll);
        QVERIFY(!dm->cdsRaceSrch.filtered());
        // One animal from the setup plus the three registered makes 4, so the F5 above has left no
        // further row in the store.
        QCOMPARE(storedRows(QStringLiteral("Dyr")), 4);
        // The animals follow the current exhibitor, so the cursor is put on the only exhibitor
        // after the reopening before any are read.
        dm->cdsUdstiller.first();
        Dataset& animals = dm->cdsDyr;
        QCOMPARE(animals.recordCount(), 4);
        // Row 0 is the animal from the setup and is skipped. Rows 1, 2 and 3 are the registered
        // ones, with Sortering 2, 3 and 4.
        for (int row = 1; row < 4; ++row) {
            animals.moveTo(row);
            QCOMPARE(animals.field(QStringLiteral("Sortering")).asInteger(), row + 1); // consecutive after the first
            QCOMPARE(animals.field(QStringLiteral("RaceVariant")).asString(), QStringLiteral("Hermelin, Havana"));
            QCOMPARE(animals.field(QStringLiteral("Klasse")).asString(), QStringLiteral("A"));
            QVERIFY(animals.field(QStringLiteral("Ungdomsmedlem")).asBoolean());
            QCOMPARE(animals.field(QStringLiteral("Bem")).asString(), QStringLiteral("UA"));
        }
    }

    // Both delete buttons follow the same rule: on a row in Insert or Edit they offer to undo the
    // typing, and in Browse they ask about deleting the row. Each click uses up one pushed answer.
    void deleteButtonsThreeCases()
    {
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        addAnimal(*dm, QStringLiteral("A"));
        addAnimal(*dm, QStringLiteral("B"));
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Browsing on a row: the data rules ask.
        DialogSeam::pushAnswer(Dialogs::mrNo);
        form.btnDelUdstil->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Ønsker du at slette denne Udstiller m. dyr ?")});
        QCOMPARE(dm->cdsUdstiller.recordCount(), 1);

        // A new row being typed (F5): the question is about undoing it, and nothing is deleted.
        QTest::keyClick(form.grdUdstiller, Qt::Key_F5);
        QCOMPARE(dm->cdsUdstiller.state(), DatasetState::Insert);
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnDelUdstil->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Fortryd ændring / oprettelse af udstiller ?")});
        QCOMPARE(dm->cdsUdstiller.state(), DatasetState::Browse);
        QCOMPARE(dm->cdsUdstiller.recordCount(), 1);

        // An animal being edited: undo asked, then the browsing animal is deleted after its question.
        dm->cdsDyr.first();
        dm->cdsDyr.edit();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnDelDyr->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Fortryd ændring / oprettelse af dyr ?")});
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Browse);
        // The first Yes was spent on undoing the edit. The second click finds the dataset in
        // Browse and asks about the deletion, so it needs an answer of its own.
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnDelDyr->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Ønsker du at slette dette dyr ?")});
        // Two animals were added and one deletion was confirmed, so 2 - 1 = 1 is stored; the
        // undone edit removed nothing.
        QCOMPARE(storedRows(QStringLiteral("Dyr")), 1);
    }

    void memberSearchOverwritesOnlyAfterYes()
    {
        // The member differs from the exhibitor in name, so the last name in the dialog tells
        // whether the transfer has happened.
        Dataset& members = dm->cdsMedlem;
        members.append();
        members.field(QStringLiteral("Avlernr")).setValue(777);
        members.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Bøgh"));
        members.field(QStringLiteral("Fornavn")).setValue(QStringLiteral("Søren"));
        members.field(QStringLiteral("Adresse")).setValue(QStringLiteral("Åvej 2"));
        members.field(QStringLiteral("Telefon")).setValue(QStringLiteral("98 76 54 32"));
        members.post();
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        whenModal<TUdstillerForm>([this](TUdstillerForm* d) {
            QCOMPARE(dm->cdsUdstiller.state(), DatasetState::Edit);
            d->edtMedlemsnr->setText(QStringLiteral("777"));
            DialogSeam::pushAnswer(Dialogs::mrNo);
            d->btnSearch->click();
            QCOMPARE(DialogSeam::takeTexts(),
                     QStringList{QStringLiteral("Overfør oplysninger fra Avlernr 777?\r\nEfternavn: Bøgh\r\nFornavn: "
                                                "Søren\r\nAdresse: Åvej 2")});
            // No was answered, so the exhibitor keeps the old name although the number 777 is
            // typed in the search field.
            QCOMPARE(d->edEfternavn->text(), QStringLiteral("Andersen"));
            DialogSeam::pushAnswer(Dialogs::mrYes);
            QTest::keyClick(d->edtMedlemsnr, Qt::Key_Return); // Enter searches too, and saves nothing yet
            // Still Edit: had Enter also pressed a save button, the row would have been posted and
            // the state would be Browse.
            QCOMPARE(dmMain->cdsUdstiller.state(), DatasetState::Edit);
            QCOMPARE(d->edEfternavn->text(), QStringLiteral("Bøgh"));
            QCOMPARE(d->edTelefon->text(), QStringLiteral("98 76 54 32"));
            // Drops the question repeated by the second search; its text was checked after the
            // first.
            DialogSeam::takeShown();
            d->btnLuk->click();
        });
        form.btnEditUdstiller->click();
        QCOMPARE(storedRows(QStringLiteral("Udstiller")), 1);
        QCOMPARE(dm->cdsUdstiller.field(QStringLiteral("Efternavn")).asString(), QStringLiteral("Bøgh"));
        QCOMPARE(dm->cdsUdstiller.field(QStringLiteral("Avlernr")).asInteger(), 777);
    }

    // Searching for an unknown number opens a second dialog on top of the first, so one whenModal
    // is nested in the other. The number goes into the breeder dialog, and the new member's data
    // come back into the exhibitor's fields.
    void memberNotFoundIsCreatedAndCopied()
    {
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        whenModal<TUdstillerForm>([](TUdstillerForm* d) {
            d->edtMedlemsnr->setText(QStringLiteral("888"));
            DialogSeam::pushAnswer(Dialogs::mrYes);
            // Registered inside the outer lambda, just before the search that opens the breeder
            // dialog.
            whenModal<TAvlerForm>([](TAvlerForm* a) {
                QCOMPARE(a->edAvlernr->text(), QStringLiteral("888"));
                QTest::keyClicks(a->edEfternavn, QStringLiteral("Ny"));
                QTest::keyClicks(a->edFornavn, QStringLiteral("Niels"));
                QTest::keyClicks(a->edAdresse, QStringLiteral("Nyvej 8"));
                QTest::keyClicks(a->edPostnr, QStringLiteral("8800"));
                QTest::keyClicks(a->edBy, QStringLiteral("Viborg"));
                a->btnGem->click(); // the breeder dialog closes when it has saved
            });
            d->btnSearch->click();
            // There is only one text: after the member has been created, its data are copied
            // without the transfer question that an existing member brings up.
            QCOMPARE(DialogSeam::takeTexts(),
                     QStringList{QStringLiteral("Medlem med Avlernr. 888 ikke fundet. Vil du oprette nyt medlem?")});
            QCOMPARE(d->edEfternavn->text(), QStringLiteral("Ny"));
            QCOMPARE(d->edAvlernr->text(), QStringLiteral("888"));
            d->btnLuk->click();
        });
        form.btnEditUdstiller->click();
        QVERIFY(dm->cdsMedlem.lookup(QStringLiteral("Avlernr"), 888));
        QCOMPARE(storedRows(QStringLiteral("Udstiller")), 1);
        QCOMPARE(dm->cdsUdstiller.field(QStringLiteral("Udstiller")).asString(), QStringLiteral("Ny, Niels"));
    }

    // The catalogue grid has no dataset model until its tab is shown, so code that uses
    // datasetModel() on it must expect null before that.
    void catalogueGridIsBoundWhenFirstShown()
    {
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        addAnimal(*dm, QStringLiteral("A"));
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.grdKatalog->datasetModel());
        form.pcMain->setCurrentWidget(form.tsKatalog);
        QVERIFY(form.grdKatalog->datasetModel());
        QCOMPARE(form.grdKatalog->model()->rowCount(), 1);
        const int owner = form.grdKatalog->datasetModel()->columnOfField(QStringLiteral("Udstiller"));
        QCOMPARE(form.grdKatalog->model()->index(0, owner).data().toString(), QStringLiteral("Andersen, Jens"));
        // Either of two things makes the list read-only here: a cell that is not flagged editable,
        // or a view without edit triggers.
        QVERIFY(!(form.grdKatalog->model()->flags(form.grdKatalog->model()->index(0, 0)) & Qt::ItemIsEditable) ||
                form.grdKatalog->editTriggers() == QAbstractItemView::NoEditTriggers);
        // Ctrl+Delete must not remove an animal from this list, so the count stays at 1.
        QTest::keyClick(form.grdKatalog, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(dm->cdsDyrList.recordCount(), 1);
    }

    void closingPostsWhatIsBeingTyped()
    {
        // The inner block destroys the form before storedRows reopens the show, so no window is
        // still bound to the datasets at that point.
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        {
            TDeltagerForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTest::keyClick(&form, Qt::Key_Escape); // a stray Esc keeps the window
            QVERIFY(form.isVisible());
            // The row is changed through the dataset and not through the grid, so reject() has to
            // post the pending edit wherever it was begun.
            dm->cdsUdstiller.edit();
            dm->cdsUdstiller.field(QStringLiteral("Efternavn")).clear();
            form.reject(); // refused by the rules: the window stays open on the row
            QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Du skal udfylde efternavn")});
            QVERIFY(form.isVisible());
            // No second edit() is needed, because the refused post leaves the row in editing.
            dm->cdsUdstiller.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Andersen-Bo"));
            form.reject();
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(storedRows(QStringLiteral("Udstiller")), 1);
        QCOMPARE(dm->cdsUdstiller.field(QStringLiteral("Efternavn")).asString(), QStringLiteral("Andersen-Bo"));
    }

    void importFromTheWindow()
    {
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The order of the pushes is the order in which the import asks: the opening question, the
        // file name, then one more question.
        DialogSeam::pushAnswer(Dialogs::mrYes);
        DialogSeam::pushFileName(QStringLiteral(SKUE_ENTRIES_FIXTURES "/deltagere_utf8.csv"));
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnImport->click();
        const QStringList texts = DialogSeam::takeTexts();
        // The number of texts is checked before they are indexed; QCOMPARE leaves the test when it
        // fails, so texts[2] cannot be out of range.
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0], QStringLiteral("Indlæs deltager-liste fra CSV fil?"));
        QCOMPARE(texts[2], QStringLiteral("Indlæst 44 dyr."));
        QCOMPARE(form.grdUdstiller->model()->rowCount(), 6);
        // The import must leave no busy state behind: a grid with updates off would not repaint,
        // and an override cursor stays until it is restored.
        QVERIFY(form.grdUdstiller->updatesEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }
};

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDeltagerForm)
#include "tst_deltagerform.moc"
