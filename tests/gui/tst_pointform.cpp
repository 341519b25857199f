// The points window driven by the keyboard alone, on a real show database: the card goes in by key presses,
// the refusals say what the window says, and what is stored is what was typed.

#include "ShowFixture.h"
#include "entries/EntryTestSupport.h"

#include "app/frmMain.h"
#include "data/dataset/EditScope.h"
#include "data/frmDb.h"

#include "common/Dialogs.h"
#include "data/fb/FbStatement.h"
#include "entries/LookupCombo.h"
#include "judging/PointRules.h"
#include "judging/frmPoint.h"
#include "prizes/frmPokal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

// Tysk Kæmpeschecke, marked: Vægt 5, Racepræg 10, Kropsform 15, Pelsens tæthed 10, Pelsens kvalitet 10,
// Tegningens farve 10, Tegning 35, Kondition 5. The card adds up to 95,49999999999999 in binary.
const QStringList kCard = {"5", "9,5", "14,5", "9,5", "9,5", "9,3", "33,4", "4,8"};

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the keyboard");
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// One key at a time to whatever has the focus, as a hand types.
void typeText(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the keyboard");
        QTest::keyClicks(target, QString(c));
    }
}

QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    // A cell's editor stands for its grid.
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

} // namespace

class TestPointForm : public QObject
{
    Q_OBJECT

private:
    ShowFixture* m_show = nullptr;

    TdmMain& dm() { return m_show->dm(); }

    void addAnimal(int katalognr, const QString& klasse, const QString& breed, const QString& variant,
                   const QString& andre = QString())
    {
        Dataset& ds = dm().cdsDyr;
        ds.append();
        ds.field(QStringLiteral("RaceUQ")).setValue(EntryTest::breedKey(dm(), breed));
        const QString key = EntryTest::variantKey(dm(), breed, variant);
        ds.field(QStringLiteral("Variant")).setValue(key.isEmpty() ? variant : key);
        ds.field(QStringLiteral("Klasse")).setValue(klasse);
        ds.field(QStringLiteral("Koen")).setValue(QStringLiteral("0,1"));
        ds.field(QStringLiteral("Venstreoere")).setValue(QStringLiteral("V%1").arg(katalognr));
        if (!andre.isEmpty())
            ds.field(QStringLiteral("Andreklasser")).setValue(andre);
        ds.field(QStringLiteral("Katalognr")).setValue(katalognr);
        ds.post();
    }

    // The point row as the database holds it: one column's value, null when the row or value is missing.
    QVariant stored(int katalognr, const QString& column)
    {
        Fb::Statement q(dm().store.taMain,
                        QStringLiteral("select \"%1\" from \"Point\" where \"Katalognr\" = ?").arg(column));
        q.execute({qint32(katalognr)});
        QVariant v;
        if (q.fetch())
            v = Provider::fromFbValue(dm().cdsPoint.fieldDef(dm().cdsPoint.fieldIndex(column)).type, q.value(0));
        q.close();
        dm().CommitTransactions();
        return v;
    }

    // Alt+G clicks "&Gem" as a shortcut does: pressed down for a moment, clicked on release.
    static void saveByKey(TPointForm& form)
    {
        press(Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(!form.Button2->isDown());
    }

    void showForm(TPointForm& form)
    {
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(focusName(), QStringLiteral("Edit1"));
    }

    // Number, Enter, each value and Enter, the judge's total; the save is left to the caller.
    void typeCard(const QString& number, const QStringList& cells, const QString& judge)
    {
        typeText(number);
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("StringGrid1"));
        for (const QString& cell : cells) {
            typeText(cell);
            press(Qt::Key_Return);
        }
        QCOMPARE(focusName(), QStringLiteral("edIalt"));
        typeText(judge);
    }

private slots:
    void init()
    {
        DialogSeam::enable();
        m_show = new ShowFixture;
        TdmMain& d = m_show->open();
        EntryTest::openAllClasses(d);
        EntryTest::addExhibitor(d, QStringLiteral("Hansen"), QStringLiteral("Per"));
        addAnimal(1, QStringLiteral("A"), QStringLiteral("Tysk Kæmpeschecke"), QStringLiteral("Schecketegnet sort"));
        addAnimal(2, QStringLiteral("B"), QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"));
        addAnimal(3, QStringLiteral("I"), QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"));
        addAnimal(4, QStringLiteral("Q"), QStringLiteral("Kælekanin dværg"), QStringLiteral("Alle farver"));
        addAnimal(5, QStringLiteral("D"), QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"));
        // A variant key that no list entry has: both variant warnings, and the lookup goes on.
        addAnimal(7, QStringLiteral("B"), QStringLiteral("Belgisk Kæmpe"), QStringLiteral("UKENDTVARIANT"));
        addAnimal(8, QStringLiteral("K"), QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"),
                  QStringLiteral("Tørret skind"));
        d.CommitTransactions();
        QVERIFY(DialogSeam::takeShown().isEmpty());
    }
    void cleanup()
    {
        delete m_show;
        m_show = nullptr;
        DialogSeam::disable();
    }

    // A whole card typed by key presses alone is stored; the sum that is 95,49999999999999 in binary passes as
    // 95,5, and the looked-up card reads as typed and saves unchanged.
    void aCardTypedByKeysIsStoredAndReadsBack()
    {
        {
            TPointForm form;
            showForm(form);
            typeCard(QStringLiteral("1"), kCard, QStringLiteral("95,5"));
            QCOMPARE(form.lbTotalPoints->text(), QStringLiteral("Ialt 95,5 point"));
            QVERIFY(!form.cbxIM->isChecked()); // typing a value means the animal came
            saveByKey(form);
            QCOMPARE(DialogSeam::takeTexts(), QStringList());
            QCOMPARE(focusName(), QStringLiteral("Edit1"));
            QVERIFY(form.Edit1->text().isEmpty());
            QVERIFY(form.StringGrid1->isHidden());
            QVERIFY(!form.Button2->isEnabled());
            form.close();
        }
        QCOMPARE(stored(1, QStringLiteral("Samlet")).toDouble(), 95.5);
        QCOMPARE(stored(1, QStringLiteral("Tegnfarve")).toFloat(), 9.3f);
        QCOMPARE(stored(1, QStringLiteral("Tegning")).toFloat(), 33.4f);
        QVERIFY(stored(1, QStringLiteral("Calc")).isNull());

        // Read again from the database: the cells show what was typed, the judge's total is filled.
        m_show->open();
        TPointForm form;
        showForm(form);
        typeText(QStringLiteral("1"));
        press(Qt::Key_Return);
        QCOMPARE(form.values(), kCard);
        QCOMPARE(form.edIalt->text(), QStringLiteral("95,5"));
        QVERIFY(!form.cbxIM->isChecked());
        saveByKey(form);
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QCOMPARE(stored(1, QStringLiteral("Samlet")).toDouble(), 95.5);
        QCOMPARE(stored(1, QStringLiteral("Tegnfarve")).toFloat(), 9.3f);
        QVERIFY(!dm().cdsDyrList.editing());
        QVERIFY(!dm().cdsPoint.editing());
        QVERIFY(dm().cdsDyrList.findKey({1}));
        QVERIFY(dm().cdsDyrList.field(QStringLiteral("Ankommet")).asBoolean());
        QVERIFY(!dm().cdsDyrList.field(QStringLiteral("IkkeMoedt")).asBoolean());
    }

    // The keys move only between the value cells; Esc never closes; shared accelerators take turns.
    void keyboardPaths()
    {
        TPointForm form;
        showForm(form);
        QVERIFY(form.Button1->isDefault());
        typeText(QStringLiteral("2"));
        press(Qt::Key_Return);
        QVERIFY(!form.Button1->isDefault());
        QCOMPARE(form.StringGrid1->rowCount(), 7);
        QCOMPARE(form.StringGrid1->currentRow(), 0);
        QCOMPARE(form.StringGrid1->currentColumn(), 2);
        QCOMPARE(form.StringGrid1->columnWidth(0), 184);
        QCOMPARE(form.StringGrid1->columnWidth(1), 36);
        QVERIFY(form.StringGrid1->columnWidth(2) >= 40); // at least that, and room for "12,25" (below)
        press(Qt::Key_Tab);
        QCOMPARE(form.StringGrid1->currentRow(), 1);
        press(Qt::Key_Down);
        QCOMPARE(form.StringGrid1->currentRow(), 2);
        press(Qt::Key_Up);
        QCOMPARE(form.StringGrid1->currentRow(), 1);
        QCOMPARE(form.StringGrid1->currentColumn(), 2);
        // Typing replaces; above the maximum the cell becomes the maximum, below 0 it becomes 0.
        typeText(QStringLiteral("25"));
        QCOMPARE(form.values().value(1), QStringLiteral("15"));
        press(Qt::Key_Return);
        typeText(QStringLiteral("-1"));
        QCOMPARE(form.values().value(2), QStringLiteral("0"));
        press(Qt::Key_Escape);
        QVERIFY(form.isVisible());
        press(Qt::Key_Escape);
        QVERIFY(form.isVisible());

        // "&Dato …" and "&Dommer :" share Alt+D: pressing it again moves on to the other.
        press(Qt::Key_D, Qt::AltModifier);
        const QString first = focusName();
        press(Qt::Key_D, Qt::AltModifier);
        const QString second = focusName();
        QCOMPARE(QSet<QString>({first, second}),
                 QSet<QString>({QStringLiteral("DateTimePicker1"), QStringLiteral("wwDBLookupCombo1")}));
        // Placing is for class Q only, so Alt+P finds the grid.
        press(Qt::Key_P, Qt::AltModifier);
        QCOMPARE(focusName(), QStringLiteral("StringGrid1"));
        QVERIFY(!form.edPlacering->isEnabled());
        form.Edit1->setFocus();
        press(Qt::Key_Escape);
        QVERIFY(form.isVisible());
        form.close();
    }

    // Every refusal with its text; a refused number stays selected for the next try.
    void refusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("opens");
        const QString notFound = QStringLiteral("Fejl. Katalognr. blev ikket fundet i databasen.");
        QTest::newRow("unknown number") << "99" << QStringList{notFound} << false;
        QTest::newRow("negative number") << "-2" << QStringList{notFound} << false;
        QTest::newRow("class I") << "3" << QStringList{Judging::ClassNotJudgedText()} << false;
        QTest::newRow("breed not in the standard")
            << "6" << QStringList{QStringLiteral("Fejl. Racen blev ikke fundet!")} << false;
        QTest::newRow("variant unknown") << "7"
                                         << QStringList{QStringLiteral("Fejl2. Varianten blev ikke fundet!"),
                                                        QStringLiteral("Fejl3. Varianten blev ikke fundet!")}
                                         << true;
        QTest::newRow("spaces between digits") << "1 2" << QStringList{notFound} << false; // 12
    }
    void refusals()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, texts);
        QFETCH(bool, opens);
        // Another computer's animal of a breed gone from the standard, stored behind this data module's back.
        Fb::Statement::exec(dm().store.taMain,
                            QStringLiteral("insert into \"Dyr\" (\"Uniquekey\", \"UdstillerUQ\", \"Sortering\", "
                                           "\"Katalognr\", \"Klasse\", \"RaceUQ\", \"Variant\") values "
                                           "('HVX00000000000000001', 'X', 99, 6, 'A', 'GONE', 'GONE')"));
        dm().CommitTransactions();
        TPointForm form;
        showForm(form);
        typeText(number);
        press(Qt::Key_Return);
        QCOMPARE(DialogSeam::takeTexts(), texts);
        QCOMPARE(form.StringGrid1->isVisible(), opens);
        QCOMPARE(form.Button2->isEnabled(), opens);
        if (!opens) {
            QCOMPARE(focusName(), QStringLiteral("Edit1"));
            QCOMPARE(form.Edit1->selectedText(), number);
            QVERIFY(!dm().cdsPoint.editing());
        }
        form.close();
    }

    // Cards the checks refuse: nothing stored, both records stay in edit to be put right.
    void refusedSaves_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("judge");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("differs from the judge") << kCard << "95"
                                                << "Antal point indtastet afviger fra sammentælling!"
                                                << "edIalt";
        QStringList twoDecimals = kCard;
        twoDecimals[6] = QStringLiteral("12,25");
        QTest::newRow("two decimals") << twoDecimals << "73,9"
                                      << "Fejl i point:\r\n1) Antal point 57,3 er større end max. 100.0\r\n"
                                         "2) Der mangler del-point i indtastning\r\n"
                                         "3) Mere end 1 decimal i del-point 12,25"
                                      << "StringGrid1";
        QStringList notANumber = kCard;
        notANumber[6] = QStringLiteral("12a");
        QTest::newRow("no number") << notANumber << "95,5"
                                   << "Point i rækken \"Tegning\" kan ikke læses som et tal: \"12a\"."
                                   << "StringGrid1";
    }
    void refusedSaves()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, judge);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        TPointForm form;
        showForm(form);
        typeCard(QStringLiteral("1"), cells, judge);
        saveByKey(form);
        QCOMPARE(DialogSeam::takeTexts(), QStringList{text});
        QCOMPARE(focusName(), focus);
        QVERIFY(dm().cdsDyrList.editing());
        QVERIFY(dm().cdsPoint.editing());
        QVERIFY(!stored(1, QStringLiteral("Katalognr")).isValid());
        QCOMPARE(form.values(), cells); // the card stays as typed, to be put right
        // Closing keeps nothing of the card.
        form.close();
        QVERIFY(!dm().cdsPoint.editing());
        QVERIFY(!dm().cdsPoint.findKey({1}));
        QVERIFY(!stored(1, QStringLiteral("Katalognr")).isValid());
        // … but the animal's fields the save had copied stay: it came, as its typed values say.
        Fb::Statement q(dm().store.taMain,
                        QStringLiteral("select \"Ankommet\", \"IkkeMoedt\" from \"Dyr\" where \"Katalognr\" = 1"));
        q.execute();
        QVERIFY(q.fetch());
        QCOMPARE(q.value(0).toString(), QStringLiteral("T"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("F"));
        q.close();
        dm().CommitTransactions();
    }

    // A new lookup gives up the previous lookup's unsaved card, new or changed, instead of storing it.
    void aNewLookupDropsTheUnsavedCard()
    {
        TPointForm form;
        showForm(form);
        typeCard(QStringLiteral("1"), kCard, QStringLiteral("95,5"));
        saveByKey(form);
        QCOMPARE(DialogSeam::takeTexts(), QStringList());

        // A changed card refused for its total, then another number.
        QStringList changed = kCard;
        changed[0] = QStringLiteral("4");
        typeCard(QStringLiteral("1"), changed, QStringLiteral("90"));
        saveByKey(form);
        QCOMPARE(DialogSeam::takeTexts(), QStringList{"Antal point indtastet afviger fra sammentælling!"});
        form.Edit1->setFocus();
        form.Edit1->selectAll();
        typeText(QStringLiteral("2"));
        press(Qt::Key_Return);
        QCOMPARE(stored(1, QStringLiteral("Vaegt")).toFloat(), 5.0f);
        QCOMPARE(stored(1, QStringLiteral("Samlet")).toDouble(), 95.5);

        // Animal 2 had no card: the appended row goes, and the next lookup stores no empty card.
        form.Edit1->setFocus();
        form.Edit1->selectAll();
        typeText(QStringLiteral("5"));
        press(Qt::Key_Return);
        QVERIFY(!stored(2, QStringLiteral("Katalognr")).isValid());
        QVERIFY(!dm().cdsPointSrch.findKey({2}));
        form.close();
        QVERIFY(!stored(5, QStringLiteral("Katalognr")).isValid());
    }

    // The main window's button, menu entry and exchange entry open the window; closing it with points present
    // moves the exchange from step 8 to 9, and only from 8.
    void mainWindowOpensItAndMovesTheExchangeOn()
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
        TdmMain& d = *dmMain;

        int opened = 0;
        const auto openAndClose = [&](const std::function<void()>& open) {
            EntryTest::whenModal<TPointForm>([&opened](TPointForm* form) {
                ++opened;
                form->close();
            });
            open();
        };
        d.UpdateSynchronizeStep(8);
        openAndClose([&] { main.btnPoint->click(); });
        QCOMPARE(opened, 1);
        QCOMPARE(d.GetSynchronizeStep(), 8); // no points yet
        {
            EditScope row(d.cdsPoint, EditScope::Append);
            d.cdsPoint.field(QStringLiteral("Katalognr")).setValue(1);
            row.post();
        }
        d.UpdateSynchronizeStep(7);
        openAndClose([&] { main.miPoint->trigger(); });
        QCOMPARE(opened, 2);
        QCOMPARE(d.GetSynchronizeStep(), 7);
        d.UpdateSynchronizeStep(8);
        main.miIndtastpoint->setEnabled(true); // as the exchange menu enables it at step 8
        openAndClose([&] { main.miIndtastpoint->trigger(); });
        QCOMPARE(opened, 3);
        QCOMPARE(d.GetSynchronizeStep(), 9);
        QVERIFY(main.btnPoint->isEnabled());

        // The trophy window opens from its button and from its menu entry.
        int trophyWindows = 0;
        for (const std::function<void()>& open : {std::function<void()>([&] { main.btnPokal->click(); }),
                                                  std::function<void()>([&] { main.miPokal->trigger(); })}) {
            EntryTest::whenModal<TPokalForm>([&trophyWindows](TPokalForm* form) {
                ++trophyWindows;
                form->close();
            });
            open();
        }
        QCOMPARE(trophyWindows, 2);
        QVERIFY(main.closeDataModule());
    }

    // A lookup shows what another computer stored since the show was read: its card, its change to the animal.
    void aLookupSeesAnotherComputersWork()
    {
        Fb::Statement::exec(dm().store.taMain,
                            QStringLiteral("insert into \"Point\" (\"Katalognr\", \"Vaegt\", \"Racepraeg\", "
                                           "\"Samlet\") values (2, 4.5, 14, 18.5)"));
        Fb::Statement::exec(dm().store.taMain,
                            QStringLiteral("update \"Dyr\" set \"Hojreoere\" = 'H77' where \"Katalognr\" = 2"));
        dm().CommitTransactions();
        QVERIFY(!dm().cdsPoint.findKey({2}));
        TPointForm form;
        showForm(form);
        typeText(QStringLiteral("2"));
        press(Qt::Key_Return);
        QCOMPARE(form.values().mid(0, 3), (QStringList{"4,5", "14", ""}));
        QCOMPARE(form.Edit2->text(), QStringLiteral("H77"));
        QCOMPARE(form.lblNavn->text(), QStringLiteral("Hansen, Per"));
        QCOMPARE(dm().cdsPoint.state(), DatasetState::Edit); // the stored card, not a second one
        form.close();
    }

    // The fixed layouts: class Q with its placing, D and K without a scheme of their own.
    void fixedLayouts()
    {
        TPointForm form;
        showForm(form);
        typeText(QStringLiteral("4"));
        press(Qt::Key_Return);
        QCOMPARE(form.StringGrid1->rowCount(), 6);
        QCOMPARE(form.StringGrid1->item(2, 0)->text(), QStringLiteral("Præsentation"));
        QVERIFY(form.edPlacering->isEnabled());
        for (const QString& cell : QStringList{"28", "14,5", "9,3", "14", "13,5", "14,2"}) {
            typeText(cell);
            press(Qt::Key_Return);
        }
        typeText(QStringLiteral("93,5"));
        form.edPlacering->setFocus();
        typeText(QStringLiteral("2"));
        saveByKey(form);
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QCOMPARE(stored(4, QStringLiteral("Calc")).toString(), QStringLiteral("Q"));
        QCOMPARE(stored(4, QStringLiteral("Kondition")).toFloat(), 9.3f);
        QVERIFY(dm().cdsDyrList.findKey({4}));
        QCOMPARE(dm().cdsDyrList.field(QStringLiteral("Placering")).asInteger(), 2);

        typeText(QStringLiteral("5"));
        press(Qt::Key_Return);
        QCOMPARE(form.StringGrid1->rowCount(), 4);
        QCOMPARE(form.StringGrid1->item(0, 0)->text(), QStringLiteral("Hunnens kondition og pleje"));
        QVERIFY(!form.edPlacering->isEnabled());
        form.Edit1->setFocus();
        form.Edit1->selectAll();
        typeText(QStringLiteral("8"));
        press(Qt::Key_Return);
        QCOMPARE(form.StringGrid1->rowCount(), 6);
        QCOMPARE(form.StringGrid1->item(4, 0)->text(), QStringLiteral("Tørring"));
        form.close();
    }

    // Alt+D, shared by the date and the judge, reaches the judge first after the card and the date next; the
    // value column shows a value with two decimals whole; an unreadable value puts the cursor on its own cell.
    void keysAndRoomOfTheCard()
    {
        TPointForm form;
        showForm(form);
        QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
        typeText(QStringLiteral("1"));
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("StringGrid1"));
        const int valueColumn = 2;
        QVERIFY2(form.StringGrid1->columnWidth(valueColumn) >=
                     form.StringGrid1->fontMetrics().horizontalAdvance(QStringLiteral("12,25")) + 8,
                 "\"12,25\" fits its cell");
        press(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(focusName(), QStringLiteral("wwDBLookupCombo1"));
        press(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(focusName(), QStringLiteral("DateTimePicker1"));
        press(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(focusName(), QStringLiteral("wwDBLookupCombo1"));

        // The third value cannot be read: after the message the cursor stands on it.
        QStringList card = kCard;
        for (int r = 0; r < card.size(); ++r)
            form.StringGrid1->item(r, valueColumn)->setText(r == 2 ? QStringLiteral("14x5") : card[r]);
        form.edIalt->setText(QStringLiteral("95,5"));
        form.Button2->click();
        QCOMPARE(DialogSeam::takeTexts().size(), 1);
        QCOMPARE(focusName(), QStringLiteral("StringGrid1"));
        QCOMPARE(form.StringGrid1->currentRow(), 2);
        QCOMPARE(form.StringGrid1->currentColumn(), valueColumn);
        form.close();
    }
};

QTEST_MAIN(TestPointForm)
#include "tst_pointform.moc"
