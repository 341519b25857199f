// The trophy window on a small show of a real database: its grid, its buttons by state, a trophy typed by keys
// alone, and the look-up columns.

#include "ShowFixture.h"
#include "entries/EntryTestSupport.h"

#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "data/fb/FbStatement.h"
#include "entries/LookupCombo.h"
#include "prizes/frmPokal.h"
#include "widgets/DatasetTableView.h"
#include "widgets/NavigatorBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Widgets::NavigatorBar;

namespace {

// Looks up the focused widget again for every character, because focus can move while typing: the
// first key may open a cell editor that then takes the rest. A failed check here returns only from
// this helper, so the calling test runs on, already marked as failed.
void typeText(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the keyboard");
        QTest::keyClicks(target, QString(c));
    }
}

// Sends one press and release to whatever has the focus, so Tab and the Alt shortcuts take the
// same route as a user's keys. The window must be active first, or there is no focus widget to
// send to.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the keyboard");
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

} // namespace

// Each test gets its own freshly opened show from init(), with two animals of one breed and
// variant under two exhibitors, and builds its own TPokalForm on that data module. Tests act
// through the form or its keys, then check twice: the state and fields of cdsPokal in memory, and
// the rows that storedTrophies() reads back by SQL.
class TestPokalForm : public QObject
{
    Q_OBJECT

private:
    ShowFixture* m_show = nullptr;
    // Keys, not names, of the breed and of two of its variants, looked up again in init() for each
    // show. The trophy and animal rows store these keys, while the grid shows the names.
    QString m_bk, m_bkVildtgraa, m_bkSort;

    TdmMain& dm() { return m_show->dm(); }

    // No exhibitor is passed or set here: the animal goes to the exhibitor added just before the
    // call, so the order of calls in init() decides who wins a trophy. The total goes into a
    // separate points row tied to the animal by its catalogue number.
    void addAnimal(int number, const QString& koen, const QString& variant, double total)
    {
        Dataset& d = dm().cdsDyr;
        {
            // The inner block ends this scope before the points row is begun, so the animal is
            // posted and its edit closed first.
            EditScope row(d, EditScope::Append);
            d.field(QStringLiteral("Katalognr")).setValue(number);
            d.field(QStringLiteral("RaceUQ")).setValue(m_bk);
            d.field(QStringLiteral("Variant")).setValue(variant);
            d.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
            d.field(QStringLiteral("Koen")).setValue(koen);
            row.post();
        }
        EditScope card(dm().cdsPoint, EditScope::Append);
        dm().cdsPoint.field(QStringLiteral("Katalognr")).setValue(number);
        dm().cdsPoint.field(QStringLiteral("Samlet")).setValue(total);
        card.post();
    }

    // The trophy rows as the database holds them, one "|"-joined line per row in number order.
    QStringList storedTrophies()
    {
        // The loop below reads exactly these eight columns, so the list and its bound must change
        // together. Null cells come out as empty text: a trophy with only a name reads "10|Bedste
        // han||||||".
        Fb::Statement q(dm().store.taMain,
                        QStringLiteral("select \"Sortering\", \"PokalNavn\", \"Katalognumre\", \"Koen\", \"Point\", "
                                       "\"Vinder\", \"RaceUQ\", \"VariantUQ\" from \"Pokal\" order by 1"));
        q.execute({});
        QStringList rows;
        while (q.fetch()) {
            QStringList cells;
            for (int c = 0; c < 8; ++c)
                cells << q.value(c).toString().trimmed();
            rows << cells.join(QLatin1Char('|'));
        }
        // The statement is closed before the transaction it reads in is committed.
        q.close();
        dm().CommitTransactions();
        return rows;
    }

    // Sets only the name and the numbers. The rest is filled in on the way to the database: with
    // number 12 the row also gets sort number 10, the breed, the variant, "1,0", 95.5 and the
    // winner.
    void addTrophy(const QString& name, const QString& numbers)
    {
        Dataset& p = dm().cdsPokal;
        EditScope row(p, EditScope::Append);
        p.field(QStringLiteral("PokalNavn")).setValue(name);
        p.field(QStringLiteral("Katalognumre")).setText(numbers);
        row.post();
    }

    // Tests find cells by field name through this, so only the caption test depends on the order
    // of the columns.
    static int column(TPokalForm& form, const char* field)
    {
        return form.grdPokal->datasetModel()->columnOfField(QString::fromLatin1(field));
    }

    // Waits for activation because QApplication::focusWidget() is null without an active window,
    // and the key helpers rely on it.
    static void showForm(TPokalForm& form)
    {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

private slots:
    void init()
    {
        // Must come before the show is opened, so that a message raised while opening is recorded
        // for the check at the end of init().
        DialogSeam::enable();
        m_show = new ShowFixture;
        TdmMain& d = m_show->open();
        m_bk = EntryTest::breedKey(d, QStringLiteral("Belgisk Kæmpe"));
        m_bkVildtgraa = EntryTest::variantKey(d, QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"));
        m_bkSort = EntryTest::variantKey(d, QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Sort"));
        // Stops here if the show's lists lack either variant; later comparisons with an empty key
        // would prove nothing.
        QVERIFY(!m_bkVildtgraa.isEmpty() && !m_bkSort.isEmpty());
        EntryTest::addExhibitor(d, QStringLiteral("Jensen"), QStringLiteral("Anne"));
        addAnimal(12, QStringLiteral("1,0"), m_bkVildtgraa, 95.5);
        EntryTest::addExhibitor(d, QStringLiteral("Hansen"), QStringLiteral("Bo"));
        addAnimal(15, QStringLiteral("2,1"), m_bkVildtgraa, 94.0);
        d.CommitTransactions();
        QVERIFY(DialogSeam::takeShown().isEmpty());
    }
    void cleanup()
    {
        // The show goes before the seam is switched off, so a message raised while closing it is
        // still caught.
        delete m_show;
        m_show = nullptr;
        DialogSeam::disable();
    }

    // The columns in their order with their captions, wide enough for them; the title, the navigators' hints.
    void gridAndCaptions()
    {
        TPokalForm form(dm());
        showForm(form);
        QCOMPARE(form.windowTitle(), QStringLiteral("Pokaler"));
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lbSubtitle"))->text(), QStringLiteral("Pokal indtastning"));
        QAbstractItemModel* model = form.grdPokal->model();
        QStringList captions;
        for (int c = 0; c < model->columnCount(); ++c)
            captions << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(captions,
                 (QStringList{"Sortering", "Pokalnavn", "Katalognumre", "Vinder", "Race", "Variant", "Køn", "Point"}));
        // Measured in the header's own font, since the captions are drawn with it; the extra 8
        // pixels leave room for margins.
        const QFontMetrics metrics = form.grdPokal->horizontalHeader()->fontMetrics();
        for (int c = 0; c < captions.size(); ++c)
            QVERIFY2(form.grdPokal->columnWidth(c) > metrics.horizontalAdvance(captions[c]) + 8,
                     qPrintable(captions[c]));
        // Room for a whole name and a whole winner without widening.
        QVERIFY(form.grdPokal->columnWidth(column(form, "PokalNavn")) >= metrics.averageCharWidth() * 30);
        QVERIFY(form.grdPokal->columnWidth(column(form, "Vinder")) >= metrics.averageCharWidth() * 30);
        QVERIFY(form.grdPokal->incrementalSearch());
        QCOMPARE(form.btnOpret->text(), QStringLiteral("&Opret post"));
        QCOMPARE(form.btnGem->text(), QStringLiteral("&Gem"));
        QCOMPARE(form.btnSlet->toolTip(), QStringLiteral("Slet post"));
        // Listed in the order of the NavigatorBar::Button values, because the loop uses the
        // button's value directly as the index into this list.
        const QStringList hints = {"Første post", "Forrige post", "Næste post", "Sidste post",       "Opret post",
                                   "Slet post",   "Rediger post", "Gem post",   "Fortryd redigering"};
        for (int b = NavigatorBar::First; b <= NavigatorBar::Cancel; ++b)
            QCOMPARE(form.navTop->button(NavigatorBar::Button(b))->toolTip(), hints[b]);
        QVERIFY(form.navTop->button(NavigatorBar::Delete)->isVisibleTo(&form));
        QVERIFY(form.navBottom->button(NavigatorBar::Edit)->isVisibleTo(&form));
        // The variant column shows the variant's name, the breed column the breed's.
        addTrophy(QStringLiteral("Bedste dyr"), QStringLiteral("12"));
        QCOMPARE(model->index(0, column(form, "RaceUQ")).data().toString(), QStringLiteral("Belgisk Kæmpe"));
        QCOMPARE(model->index(0, column(form, "VariantUQ")).data().toString(), QStringLiteral("Vildtgrå"));
        QCOMPARE(model->index(0, column(form, "Sortering")).data().toString(), QStringLiteral("10"));
    }

    void buttonsFollowTheState()
    {
        TPokalForm form(dm());
        showForm(form);
        Dataset& p = dm().cdsPokal;
        // Nothing to delete yet.
        QVERIFY(form.btnOpret->isEnabled());
        QVERIFY(!form.btnGem->isEnabled());
        QVERIFY(!form.btnSlet->isEnabled());
        form.btnOpret->click();
        QCOMPARE(p.state(), DatasetState::Insert);
        QVERIFY(!form.btnOpret->isEnabled());
        QVERIFY(form.btnGem->isEnabled());
        QVERIFY(!form.btnSlet->isEnabled());
        p.field(QStringLiteral("PokalNavn")).setValue(QStringLiteral("Bedste han"));
        // The row has only a name at this point, which is enough for it to be saved.
        form.btnGem->click();
        QCOMPARE(p.state(), DatasetState::Browse);
        QVERIFY(form.btnOpret->isEnabled());
        QVERIFY(!form.btnGem->isEnabled());
        QVERIFY(form.btnSlet->isEnabled());
        QCOMPARE(storedTrophies(), QStringList{"10|Bedste han||||||"});
        p.edit();
        // An edit of an existing row gives the same button states as an insert.
        QVERIFY(!form.btnOpret->isEnabled() && form.btnGem->isEnabled() && !form.btnSlet->isEnabled());
        p.cancel();
        // Asked first, with no as the default: a no keeps the trophy.
        DialogSeam::pushAnswer(Dialogs::mrNo);
        // The answer is queued before the click because the question is asked and answered inside
        // it.
        form.btnSlet->click();
        const QList<DialogSeam::Shown> asked = DialogSeam::takeShown();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QStringLiteral("Ønsker du at slette denne pokal ?"));
        QCOMPARE(asked[0].defaultButton, Dialogs::mrNo);
        QVERIFY(!p.isEmpty());
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnSlet->click();
        QVERIFY(p.isEmpty());
        QVERIFY(!form.btnSlet->isEnabled());
        QCOMPARE(storedTrophies(), QStringList());
    }

    // Alt+O, the name, Tab, the numbers, Tab, Alt+G: the trophy is stored with what the numbers fill in.
    void aTrophyTypedByKeysIsStored()
    {
        TPokalForm form(dm());
        showForm(form);
        press(Qt::Key_O, Qt::AltModifier);
        // A mnemonic clicks its button with a short animation, so the insert starts only after the
        // event loop has run; a plain compare would come too early.
        QTRY_COMPARE(dm().cdsPokal.state(), DatasetState::Insert);
        QTRY_VERIFY(form.grdPokal->hasFocus());
        // Typing starts at the name, since the sort number is given by the program.
        QCOMPARE(form.grdPokal->currentIndex().column(), column(form, "PokalNavn"));
        typeText(QStringLiteral("Bedste han"));
        press(Qt::Key_Tab);
        QCOMPARE(form.grdPokal->currentIndex().column(), column(form, "Katalognumre"));
        typeText(QStringLiteral("12,15"));
        press(Qt::Key_Tab);
        // Already filled in when Tab leaves the numbers, before saving: 1,0 for animal 12 and 2,1
        // for animal 15 add up to 3,1.
        QCOMPARE(dm().cdsPokal.field(QStringLiteral("Koen")).asString(), QStringLiteral("3,1"));
        press(Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(dm().cdsPokal.state(), DatasetState::Browse);
        // Waits for the button's animation to end, so that the checks below see the state after
        // the whole click.
        QTRY_VERIFY(!form.btnGem->isDown());
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        // The points are 95.5 + 94.0 = 189.5, and the winner is the exhibitor of 15, the last
        // number typed. Breed and variant are filled in as both animals share them.
        QCOMPARE(storedTrophies(), QStringList{QStringLiteral("10|Bedste han|12,15|3,1|189.5|Bo Hansen, Odense|") +
                                               m_bk + QLatin1Char('|') + m_bkVildtgraa});
        // Still in browse mode: a late commit of the closed editor must not have started a new edit.
        QVERIFY(!dm().cdsPokal.editing());

        // A second one by the same keys gets the next number.
        press(Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(dm().cdsPokal.state(), DatasetState::Insert);
        QTRY_VERIFY(form.grdPokal->hasFocus());
        typeText(QStringLiteral("Bedste hun"));
        // No Tab this time: the name is still in the open cell editor, and saving has to take it
        // from there.
        press(Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(dm().cdsPokal.state(), DatasetState::Browse);
        QCOMPARE(storedTrophies().value(1), QStringLiteral("20|Bedste hun||||||"));
    }

    // While editing, the variant list holds the row's breed's variants; at rest, every variant.
    void variantListFollowsTheBreedWhileEditing()
    {
        addTrophy(QStringLiteral("Bedste dyr"), QStringLiteral("12"));
        TPokalForm form(dm());
        showForm(form);
        auto* variants = form.findChild<Dataset*>(QStringLiteral("cdsVariantPokal"));
        QVERIFY(variants);
        const int all = int(dm().cdsVariant.store()->records().size());
        int ofBreed = 0;
        for (const RecordPtr& r : dm().cdsVariant.store()->records())
            ofBreed += r->values.value(dm().cdsVariant.fieldIndex("RaceUQ")).toString() == m_bk ? 1 : 0;
        // Without this the test could pass unnoticed: the filtered list must differ from the full
        // one and still offer a second variant to choose.
        QVERIFY(ofBreed > 1 && ofBreed < all);
        QCOMPARE(variants->recordCount(), all);

        const QModelIndex variantCell = form.grdPokal->model()->index(0, column(form, "VariantUQ"));
        form.grdPokal->setFocus();
        form.grdPokal->setCurrentIndex(variantCell);
        // Opening the editor is what puts the dataset into edit mode and narrows the list.
        form.grdPokal->edit(variantCell);
        auto* combo = form.grdPokal->findChild<Entries::LookupCombo*>(QStringLiteral("edVariantLookup"));
        QVERIFY(combo);
        QCOMPARE(dm().cdsPokal.state(), DatasetState::Edit);
        QCOMPARE(combo->count(), ofBreed);
        QCOMPARE(combo->currentKey(), m_bkVildtgraa);
        QVERIFY(combo->selectKey(m_bkSort));
        form.btnGem->click();
        QCOMPARE(dm().cdsPokal.state(), DatasetState::Browse);
        QCOMPARE(variants->recordCount(), all);
        // The chosen key reached the row although the editor was still open when the button was
        // clicked.
        QCOMPARE(dm().cdsPokal.field(QStringLiteral("VariantUQ")).asString(), m_bkSort);
        QVERIFY(storedTrophies().value(0).endsWith(m_bkSort));

        // A breed the list does not know: the variant takes no input, not even Delete.
        // Set as the breed column's editor sets it.
        QVERIFY(form.grdPokal->model()->setData(form.grdPokal->model()->index(0, column(form, "RaceUQ")),
                                                QStringLiteral("UKENDT"), Qt::EditRole));
        QCOMPARE(dm().cdsPokal.state(), DatasetState::Edit);
        QVERIFY(form.variantReadOnly());
        form.grdPokal->setCurrentIndex(variantCell);
        form.grdPokal->edit(variantCell);
        // No editor was opened for the cell.
        QVERIFY(!form.grdPokal->indexWidget(variantCell));
        QTest::keyClick(form.grdPokal, Qt::Key_Delete);
        // Changing the breed does not clear the variant, so the row keeps the key saved above.
        QCOMPARE(dm().cdsPokal.field(QStringLiteral("VariantUQ")).asString(), m_bkSort);
        dm().cdsPokal.cancel();
        QVERIFY(!form.grdPokal->indexWidget(variantCell));
    }

    // Delete empties a look-up cell, starting the edit itself; other cells keep their text.
    void deleteClearsALookupCell()
    {
        addTrophy(QStringLiteral("Bedste dyr"), QStringLiteral("12"));
        TPokalForm form(dm());
        showForm(form);
        form.grdPokal->setFocus();
        // The winner is not a look-up cell, so Delete must not even start an edit.
        form.grdPokal->setCurrentIndex(form.grdPokal->model()->index(0, column(form, "Vinder")));
        QTest::keyClick(form.grdPokal, Qt::Key_Delete);
        QCOMPARE(dm().cdsPokal.state(), DatasetState::Browse);
        form.grdPokal->setCurrentIndex(form.grdPokal->model()->index(0, column(form, "VariantUQ")));
        QTest::keyClick(form.grdPokal, Qt::Key_Delete);
        QCOMPARE(dm().cdsPokal.state(), DatasetState::Edit);
        QVERIFY(dm().cdsPokal.field(QStringLiteral("VariantUQ")).isNull());
        // The breed is emptied after the variant, because without a breed the variant column is
        // read-only and would ignore Delete.
        form.grdPokal->setCurrentIndex(form.grdPokal->model()->index(0, column(form, "RaceUQ")));
        QTest::keyClick(form.grdPokal, Qt::Key_Delete);
        QVERIFY(dm().cdsPokal.field(QStringLiteral("RaceUQ")).isNull());
        QVERIFY(form.variantReadOnly());
        form.btnGem->click();
        // Only the two look-up keys are gone; the values that came from number 12 stay as they
        // were.
        QCOMPARE(storedTrophies(), QStringList{"10|Bedste dyr|12|1,0|95.5|Anne Jensen, Odense||"});
    }
};

// Supplies main() with a QApplication, which the widgets need; the moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPokalForm)
#include "tst_pokalform.moc"
