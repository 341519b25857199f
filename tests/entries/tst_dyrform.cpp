// The animal entry window on a real show: the class rules, the other-classes cleaning and the page keys.

#include "EntryTestSupport.h"

#include "entries/LookupCombo.h"
#include "entries/frmDyr.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace EntryTest;

// Opens the animal window on a show with one exhibitor and three animals, of classes A, A and C,
// and checks how the class letter steers the other fields, how other classes are cleaned, what a
// new animal inherits and how the page keys move. Many tests type a class for the first animal,
// which puts the dataset into Edit, and then compare widgets with dataset fields. Window and test
// share one TdmMain, so both see the same current row. A successful btnGem moves on to the next
// animal, which is why tests go back with first() before they read what was saved.
class TestDyrForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShowFixture> m_show;
    // Not owned: it points into m_show, and init sets it anew for each test.
    TdmMain* dm = nullptr;

    // Reads from the current animal, so the result depends on where the cursor stands. Numbers
    // come back as text, for example Sortering as "4".
    QString field(const char* name) { return dm->cdsDyr.field(QString::fromLatin1(name)).asString(); }

private slots:
    void init()
    {
        DialogSeam::enable();
        m_show = std::make_unique<ShowFixture>();
        dm = &m_show->open();
        openAllClasses(*dm);
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Jens"));
        addAnimal(*dm, QStringLiteral("A"));
        addAnimal(*dm, QStringLiteral("A"));
        addAnimal(*dm, QStringLiteral("C"));
        // Tests start on row 0, a class A animal. The class C animal is row 2, the last one.
        dm->cdsDyr.first();
        DialogSeam::takeShown();
    }
    void cleanup()
    {
        m_show.reset();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    // The breed and variant filters are set by the constructor, before any show(), and are gone
    // once the form is destroyed; the inner block marks that moment.
    void filtersLiveAsLongAsTheWindow()
    {
        {
            TDyrForm form;
            QVERIFY(dm->cdsRaceSrch.filtered());
            QVERIFY(dm->cdsVarSrch.filtered());
            QCOMPARE(form.edKlasse->count(), 14); // every class is open in this show
        }
        QVERIFY(!dm->cdsRaceSrch.filtered());
        QVERIFY(!dm->cdsVarSrch.filtered());
    }

    // Tilsalg is checked to be false first, so the later true can only come from the class. Class
    // S ticks the sale box and locks it, leaves the price open and closes the other classes.
    void classS_makesTheAnimalForSale()
    {
        TDyrForm form;
        form.show();
        QVERIFY(!dm->cdsDyr.field(QStringLiteral("Tilsalg")).asBoolean());
        form.edKlasse->setEditText(QStringLiteral("S"));
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Edit);
        QVERIFY(dm->cdsDyr.field(QStringLiteral("Tilsalg")).asBoolean());
        QVERIFY(form.edSalg->isChecked());
        QVERIFY(!form.edSalg->isEnabled());
        QVERIFY(form.edSalgspris->isEnabled());
        QVERIFY(!form.edAndre->isEnabled());
    }

    // The sex goes into the dataset field as well as the box, and the box is then locked so it
    // cannot be changed back.
    void classD_forcesAFemale()
    {
        TDyrForm form;
        form.show();
        form.edKlasse->setEditText(QStringLiteral("D"));
        QCOMPARE(field("Koen"), QStringLiteral("0,1"));
        QCOMPARE(form.edKoen->currentText(), QStringLiteral("0,1"));
        QVERIFY(!form.edKoen->isEnabled());
        QVERIFY(!form.edStamdyr->isEnabled());
        QVERIFY(!form.edGrpnr->isEnabled());
        QVERIFY(form.edFoeddato->isEnabled());
    }

    void classK_takesAProduct()
    {
        TDyrForm form;
        form.show();
        QVERIFY(!form.edProdukt->isEnabled());
        form.edKlasse->setEditText(QStringLiteral("K"));
        QVERIFY(form.edProdukt->isEnabled());
        // Class K turns off what describes a living animal. The object name is printed on failure,
        // since the loop would not otherwise tell which widget was enabled.
        for (QWidget* w : QList<QWidget*>{form.edKoen, form.edFoeddato, form.edVenstreoere, form.edHojreoere,
                                          form.edStamdyr, form.edGrpnr})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        choose(form.edProdukt, QStringLiteral("Beredte skind"));
        QCOMPARE(field("Andreklasser"), QStringLiteral("Beredte skind"));
        form.btnGem->click(); // the product type is the "other class" the rules ask for in class K
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Browse);
        dm->cdsDyr.first();
        QCOMPARE(field("Klasse"), QStringLiteral("K"));
        QCOMPARE(field("Andreklasser"), QStringLiteral("Beredte skind"));
    }

    void classB_marksAYoungAnimal()
    {
        TDyrForm form;
        form.show();
        // The right ear is empty to begin with, so the mark "Ungdyr" found below was put there by
        // class B.
        QVERIFY(field("Hojreoere").isEmpty());
        form.edKlasse->setEditText(QStringLiteral("B"));
        QCOMPARE(field("Hojreoere"), QStringLiteral("Ungdyr"));
        QCOMPARE(form.edHojreoere->text(), QStringLiteral("Ungdyr"));
    }

    void classM_offersFifteenGroups()
    {
        TDyrForm form;
        form.show();
        form.edKlasse->setEditText(QStringLiteral("M"));
        QCOMPARE(form.edKoen->count(), 15);
        QCOMPARE(form.edKoen->itemText(0), QStringLiteral("5,0"));
        // A lower-case "m" does not count as class M: the 15 groups give way to a list of two.
        form.edKlasse->setEditText(QStringLiteral("m"));
        QCOMPARE(form.edKoen->count(), 2);
    }

    void changingToClassD_clearsOtherClasses()
    {
        TDyrForm form;
        form.show();
        QCOMPARE(form.tilladteKlasser, QStringLiteral("E,G"));
        form.edAndre->click();
        QCOMPARE(field("Andreklasser"), QStringLiteral("E,G")); // ticking "Andre" offers every allowed class
        QVERIFY(form.edAndreklasser->isVisible());
        // Saved first, so the change to class D has to clear AK and the other classes on a stored
        // animal and not just drop a pending edit.
        form.btnGem->click();
        dm->cdsDyr.first();
        QVERIFY(dm->cdsDyr.field(QStringLiteral("AK")).asBoolean());
        form.edKlasse->setEditText(QStringLiteral("D"));
        QVERIFY(!dm->cdsDyr.field(QStringLiteral("AK")).asBoolean());
        QVERIFY(field("Andreklasser").isEmpty());
        QVERIFY(!form.edAndreklasser->isVisible());
    }

    void otherClassesAreCleanedWhenLeft_data()
    {
        // The cleaning goes letter by letter and ignores case when it compares, but what it keeps
        // stays as typed: a small "e" passes for the allowed E.
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // A allows E and G: x goes, the final E repeats e; separators stay.
        QTest::newRow("A") << QStringLiteral("A") << QStringLiteral("e, g, x, E") << QStringLiteral("e, g, , ");
        // B allows G only.
        QTest::newRow("B") << QStringLiteral("B") << QStringLiteral("E G") << QStringLiteral(" G");
    }
    void otherClassesAreCleanedWhenLeft()
    {
        QFETCH(QString, klasse);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TDyrForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.edKlasse->setEditText(klasse);
        // The tick makes the field visible, so it can take the focus, and fills it with the
        // allowed classes. The selectAll below then lets the typed text replace them.
        form.edAndre->click();
        form.edAndreklasser->setFocus();
        form.edAndreklasser->selectAll();
        QTest::keyClicks(form.edAndreklasser, typed);
        form.edGrpnr->setFocus(); // leaving the field cleans it
        QCOMPARE(field("Andreklasser"), kept);
        QCOMPARE(form.edAndreklasser->text(), kept);
    }

    void newAnimalCopiesBreedVariantAndClass()
    {
        TDyrForm form;
        form.show();
        dm->cdsDyr.last(); // the class C animal
        form.btnNyClick();
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Insert);
        QCOMPARE(field("Klasse"), QStringLiteral("C"));
        // The setup added three animals, so the new one gets the next number, 4.
        QCOMPARE(field("Sortering"), QStringLiteral("4"));
        QCOMPARE(form.edRace->currentText(), QStringLiteral("Belgisk Kæmpe"));
        QCOMPARE(form.edVariant->currentText(), QStringLiteral("Vildtgrå"));
        QVERIFY(!form.edVaegt->isEnabled()); // no weight while inserting
        QVERIFY(form.btnGem->isEnabled() && !form.btnNy->isEnabled());
        // A new breed drops the variant; without one the rules refuse and the row stays open.
        choose(form.edRace, QStringLiteral("Hermelin"));
        QVERIFY(field("Variant").isEmpty());
        form.btnGem->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Du skal vælge en race og en variant")});
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Insert);
        choose(form.edVariant, QStringLiteral("Hvid blåøjet"));
        // The variant is in place now, so btnLuk posts the row: the state is Browse and the count
        // goes from 3 to 4.
        form.btnLuk->click();
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Browse);
        QCOMPARE(dm->cdsDyr.recordCount(), 4);
        QCOMPARE(dm->cdsDyr.field(QStringLiteral("RaceVariant")).asString(), QStringLiteral("Hermelin, Hvid blåøjet"));
    }

    // What is typed into the class box: a blank typed with the letter is dropped, a letter that is no class of
    // the show is refused when the animal is saved, and the window stays on it.
    void typedClassIsTrimmedOrRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank before") << QStringLiteral(" B") << QStringLiteral("B") << QString();
        QTest::newRow("blank after") << QStringLiteral("B ") << QStringLiteral("B") << QString();
        // The stored column stays empty because a refused row is compared by its message, not by a
        // saved class.
        QTest::newRow("no class") << QStringLiteral("X") << QString()
                                  << QStringLiteral("Klassen \"X\" er ikke en af skuets klasser (A, B, C, D, E, F, G, "
                                                    "H, I, K, L, M, Q, S).");
    }
    void typedClassIsTrimmedOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        TDyrForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.btnEditClick();
        form.edKlasse->setFocus();
        form.edKlasse->lineEdit()->selectAll();
        // Typed key by key into the combo's line edit, so the blanks arrive as they would from a
        // user; the selection makes them replace the old class.
        QTest::keyClicks(form.edKlasse->lineEdit(), typed);
        form.btnGem->click();
        // An empty message marks the rows that must be saved. On a refusal the window does not
        // move on, so the record number is still 0 and the row is still in Edit.
        if (message.isEmpty()) {
            QCOMPARE(DialogSeam::takeTexts(), QStringList());
            dm->cdsDyr.first();
            QCOMPARE(field("Klasse"), stored);
        } else {
            QCOMPARE(DialogSeam::takeTexts(), QStringList{message});
            QCOMPARE(dm->cdsDyr.state(), DatasetState::Edit);
            QCOMPARE(dm->cdsDyr.recNo(), 0);
        }
    }

    // An exhibitor's first animal starts in the breed chooser; a further one, with the breed copied, at the sex.
    void newAnimalStartsWhereTheTypingDoes()
    {
        addExhibitor(*dm, QStringLiteral("Berg"), QStringLiteral("Bo"));
        // The new exhibitor is current and has no animals, so the dataset is empty although the
        // show still holds the three from init.
        QVERIFY(dm->cdsDyr.isEmpty());
        TDyrForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The focus can sit on a child of the combo, such as its line edit, so an ancestor of the
        // focused widget counts as well. With no focus widget the result is false.
        const auto focusedIn = [&form](QWidget* w) {
            QWidget* f = form.focusWidget();
            return f && (f == w || w->isAncestorOf(f));
        };
        form.btnNyClick();
        QVERIFY2(focusedIn(form.edRace), "the first animal starts with its breed");
        choose(form.edRace, QStringLiteral("Belgisk Kæmpe"));
        choose(form.edVariant, QStringLiteral("Vildtgrå"));
        form.edKlasse->setEditText(QStringLiteral("A"));
        // The first animal is still being entered when the next is asked for. Breed, variant and
        // class were filled in so that the rules have nothing to refuse.
        form.btnNyClick();
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QVERIFY2(focusedIn(form.edKoen), "the next animal starts at the sex");
    }

    void pageKeysOnlyWhileBrowsing()
    {
        TDyrForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        dm->cdsDyr.first();
        // Record numbers count from 0 and go 0, 1, 2, 0 here. The jump from 2 back to 0 shows that
        // Ctrl goes to the end of the list and not one step.
        QTest::keyClick(&form, Qt::Key_PageDown);
        QCOMPARE(dm->cdsDyr.recNo(), 1);
        QTest::keyClick(&form, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(dm->cdsDyr.recNo(), 2);
        QTest::keyClick(&form, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(dm->cdsDyr.recNo(), 0);
        form.btnEditClick();
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Edit);
        QTest::keyClick(&form, Qt::Key_PageDown);
        QCOMPARE(dm->cdsDyr.recNo(), 0); // editing: Page Down does nothing
        form.btnGem->click();
        QCOMPARE(dm->cdsDyr.state(), DatasetState::Browse);
        QCOMPARE(dm->cdsDyr.recNo(), 1); // "&Gem" moves on to the next animal
    }

    void typedCatalogueNumberIsMarkedManual()
    {
        TDyrForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.edKatalognr->setFocus();
        QTest::keyClicks(form.edKatalognr, QStringLiteral("17"));
        // The mark is set as soon as the number is typed, before any save, and is checked again on
        // the stored row below.
        QVERIFY(dm->cdsDyr.field(QStringLiteral("ManueltKatalognr")).asBoolean());
        form.btnGem->click();
        dm->cdsDyr.first();
        QCOMPARE(field("Katalognr"), QStringLiteral("17"));
        QVERIFY(dm->cdsDyr.field(QStringLiteral("ManueltKatalognr")).asBoolean());
    }
};

QTEST_MAIN(TestDyrForm)
#include "tst_dyrform.moc"
