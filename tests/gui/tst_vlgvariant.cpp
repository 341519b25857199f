// The variant chooser on the sample standard of a real database: its lines and their keys, which lines are
// ticked, OK replacing the breed's race variants (read back from the database), the ways to cancel, and an OK
// that the database refuses.

#include "ShowFixture.h"
#include "entries/EntryTestSupport.h"

#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "data/fb/FbStatement.h"
#include "standard/frmVlgVar.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {
const QString kBreed = QStringLiteral("Belgisk Kæmpe");

struct StoredVariant
{
    QString key, entry, sortering, onlineUQ;
};
} // namespace

class TestVlgVariant : public QObject
{
    Q_OBJECT

private:
    ShowFixture* m_show = nullptr;
    QString m_bk;

    TdmMain& dm() { return m_show->dm(); }

    // The breed becomes current in cdsRacer, as the breed-standard window has it when it opens the chooser.
    void selectBreed(const QString& breedKey)
    {
        const RecordPtr breed = dm().cdsRacer.lookup(QStringLiteral("Uniquekey"), breedKey);
        QVERIFY(breed);
        const QVariant group = breed->values.value(dm().cdsRacer.fieldIndex("GruppeUQ"));
        QVERIFY(dm().cdsGruppe.locate({QStringLiteral("Uniquekey")}, {group}));
        QVERIFY(dm().cdsRacer.locate({QStringLiteral("Uniquekey")}, {breedKey}));
    }

    // The breed's race variants as the standard database holds them, by list entry.
    QList<StoredVariant> stored(const QString& breedKey)
    {
        Fb::Statement q(dm().store.taStandard,
                        QStringLiteral("select \"Uniquekey\", \"VariantUQ\", \"Sortering\", \"OnlineUQ\" from "
                                       "\"Variant\" where \"RaceUQ\" = ? order by \"VariantUQ\""));
        q.execute({breedKey});
        QList<StoredVariant> rows;
        while (q.fetch())
            rows << StoredVariant{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                  q.value(2).toString(), q.value(3).toString()};
        q.close();
        dm().CommitTransactions();
        return rows;
    }
    QStringList storedEntries(const QString& breedKey)
    {
        QStringList entries;
        for (const StoredVariant& v : stored(breedKey))
            entries << v.entry;
        return entries;
    }

    // The breed's race variants in memory, by list entry.
    QStringList memoryEntries(const QString& breedKey)
    {
        const Dataset& v = dm().cdsVariant;
        QStringList entries;
        for (const RecordPtr& r : v.store()->records()) {
            if (r->values.value(v.fieldIndex("RaceUQ")).toString() == breedKey)
                entries << r->values.value(v.fieldIndex("VariantUQ")).toString();
        }
        entries.sort();
        return entries;
    }

    void addListEntry(const QString& key, int sortering, const QString& name)
    {
        Dataset& l = dm().cdsVarlist;
        EditScope row(l, EditScope::Append);
        l.field(QStringLiteral("Uniquekey")).setValue(key);
        l.field(QStringLiteral("Sortering")).setValue(sortering);
        l.field(QStringLiteral("Variant")).setValue(name);
        row.post();
    }

    void addRaceVariant(const QString& entryKey)
    {
        Dataset& v = dm().cdsVariant;
        EditScope row(v, EditScope::Append);
        v.field(QStringLiteral("VariantUQ")).setValue(entryKey);
        row.post();
    }

    static int lineOf(const TVlgVariantForm& form, const QString& key) { return form.keys().indexOf(key); }
    static QStringList tickedKeys(const TVlgVariantForm& form)
    {
        QStringList keys;
        for (int i = 0; i < form.lbVarianter->count(); ++i) {
            if (form.lbVarianter->item(i)->checkState() == Qt::Checked)
                keys << form.keys().at(i);
        }
        keys.sort();
        return keys;
    }
    static void setTicks(TVlgVariantForm& form, const QStringList& keys)
    {
        for (int i = 0; i < form.lbVarianter->count(); ++i)
            form.lbVarianter->item(i)->setCheckState(keys.contains(form.keys().at(i)) ? Qt::Checked : Qt::Unchecked);
    }
    QString entryKeyOf(const QString& name)
    {
        const RecordPtr r = dm().cdsVarlist.lookup(QStringLiteral("Variant"), name);
        return r ? r->values.value(dm().cdsVarlist.fieldIndex("Uniquekey")).toString() : QString();
    }

    void alterStandard(const QString& sql)
    {
        m_show->close();
        Fb::Database db;
        db.setDatabaseName(m_show->standardFile());
        db.setParams(DataStore::connectionParams(QStringLiteral("masterkey")));
        db.connect();
        {
            Fb::Transaction tr(db);
            Fb::Statement q(tr, sql);
            q.execute();
            q.close();
            tr.commit();
        }
        db.disconnect();
        m_show->open();
    }

private slots:
    void init()
    {
        DialogSeam::enable();
        m_show = new ShowFixture;
        m_show->open();
        m_bk = EntryTest::breedKey(dm(), kBreed);
        QVERIFY(!m_bk.isEmpty());
        QVERIFY(memoryEntries(m_bk).size() >= 2);
        selectBreed(m_bk);
    }
    void cleanup()
    {
        delete m_show;
        m_show = nullptr;
        QVERIFY(DialogSeam::takeShown().isEmpty());
        DialogSeam::disable();
    }

    void lineText_data()
    {
        QTest::addColumn<QString>("sortering");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("tegnet");
        QTest::addColumn<bool>("farvet");
        QTest::addColumn<bool>("hvid");
        QTest::addColumn<QString>("line");
        // Each kind keeps its column: an unset one is a blank, so the letters of all lines stay in line.
        QTest::newRow("marked and white") << "12"
                                          << "Sort" << true << false << true << "12  Sort  T H";
        QTest::newRow("coloured only") << "3"
                                       << "Blå" << false << true << false << "3  Blå   F ";
        QTest::newRow("all three") << "140"
                                   << "Vildtgrå" << true << true << true << "140  Vildtgrå  TFH";
        QTest::newRow("none") << "7"
                              << "Havana" << false << false << false << "7  Havana     ";
        QTest::newRow("no sort position") << ""
                                          << "Hvid" << false << false << true << "  Hvid    H";
    }
    void lineText()
    {
        QFETCH(QString, sortering);
        QFETCH(QString, variant);
        QFETCH(bool, tegnet);
        QFETCH(bool, farvet);
        QFETCH(bool, hvid);
        QFETCH(QString, line);
        QCOMPARE(TVlgVariantForm::lineText(sortering, variant, tegnet, farvet, hvid), line);
    }

    // Every entry of the list in its order, each line with its key beside it; the window's texts.
    void linesFollowTheList()
    {
        addListEntry(QStringLiteral("KIND"), 12, QStringLiteral("Prøvesort"));
        Dataset& l = dm().cdsVarlist;
        l.locate({QStringLiteral("Uniquekey")}, {QStringLiteral("KIND")});
        {
            EditScope row(l);
            l.field(QStringLiteral("Tegnet")).setBoolean(true);
            l.field(QStringLiteral("Hvid")).setBoolean(true);
            row.post();
        }
        TVlgVariantForm form(dm());
        QCOMPARE(form.windowTitle(), QStringLiteral("Vælg varianter"));
        QVERIFY(form.btnOK->isDefault());
        QCOMPARE(form.btnOK->text(), QStringLiteral("&OK"));
        QCOMPARE(form.btnLuk->text(), QStringLiteral("&Luk"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lbSubtitle"))->text(), QStringLiteral("Angiv varianter"));
        QCOMPARE(form.lbVarianter->count(), l.recordCount());
        QCOMPARE(form.keys().size(), l.recordCount());
        const int key = l.fieldIndex(QStringLiteral("Uniquekey"));
        for (int row = 0; row < l.recordCount(); ++row)
            QCOMPARE(form.keys().at(row), l.value(row, key).toString());
        QCOMPARE(form.lbVarianter->item(lineOf(form, QStringLiteral("KIND")))->text(),
                 QStringLiteral("12  Prøvesort  T H"));
    }

    // The breed's own entries are ticked, compared as whole keys: "17" is not ticked for a breed with "117".
    void ticks_data()
    {
        QTest::addColumn<QStringList>("breedHas");
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("long key only") << QStringList{"117"} << QStringList{"117"};
        QTest::newRow("short key only") << QStringList{"17"} << QStringList{"17"};
        QTest::newRow("both") << QStringList{"117", "17"} << QStringList{"117", "17"};
        QTest::newRow("key ending in another's") << QStringList{"X17"} << QStringList{"X17"};
    }
    void ticks()
    {
        QFETCH(QStringList, breedHas);
        QFETCH(QStringList, ticked);
        // A breed of its own, so that only the case's entries are the breed's.
        {
            Dataset& r = dm().cdsRacer;
            EditScope row(r, EditScope::Append);
            r.field(QStringLiteral("Race")).setValue(QStringLiteral("Prøverace"));
            row.post();
        }
        const QString breed = dm().cdsRacer.field(QStringLiteral("Uniquekey")).asString();
        addListEntry(QStringLiteral("17"), 901, QStringLiteral("Sytten"));
        addListEntry(QStringLiteral("117"), 902, QStringLiteral("Ethundredesytten"));
        addListEntry(QStringLiteral("X17"), 903, QStringLiteral("Xsytten"));
        selectBreed(breed);
        {
            TVlgVariantForm empty(dm());
            QCOMPARE(tickedKeys(empty), QStringList());
        }
        for (const QString& k : breedHas)
            addRaceVariant(k);
        TVlgVariantForm form(dm());
        QCOMPARE(tickedKeys(form), ticked);
    }

    // OK stores exactly the ticked entries as new race variants with the list's sort positions and no herd-book
    // link; ticking nothing leaves the breed without race variants.
    void okReplacesTheRaceVariants_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one kept, one new") << QStringList{"Sort", "Blå"};
        QTest::newRow("nothing") << QStringList{};
    }
    void okReplacesTheRaceVariants()
    {
        QFETCH(QStringList, names);
        QStringList keys;
        for (const QString& n : names) {
            keys << entryKeyOf(n);
            QVERIFY2(!keys.last().isEmpty(), qPrintable(n));
        }
        keys.sort();
        QStringList oldKeys;
        for (const StoredVariant& v : stored(m_bk))
            oldKeys << v.key;
        QVERIFY(!oldKeys.isEmpty());
        // A variant the breed shares with others stays theirs.
        const QString other = EntryTest::breedKey(dm(), QStringLiteral("Hollænder"));
        const QStringList otherBefore = storedEntries(other);

        TVlgVariantForm form(dm());
        form.show();
        setTicks(form, keys);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());

        const QList<StoredVariant> rows = stored(m_bk);
        QStringList entries;
        for (const StoredVariant& v : rows) {
            entries << v.entry;
            QVERIFY(!oldKeys.contains(v.key));
            QCOMPARE(v.key.size(), 20);
            QVERIFY(v.onlineUQ.isEmpty());
            const RecordPtr entry = dm().cdsVarlist.lookup(QStringLiteral("Uniquekey"), v.entry);
            QCOMPARE(v.sortering, entry->values.value(dm().cdsVarlist.fieldIndex("Sortering")).toString());
        }
        QCOMPARE(entries, keys);
        QCOMPARE(memoryEntries(m_bk), keys);
        QVERIFY(!dm().holdsUnwrittenWork(dm().cdsVariant));
        QCOMPARE(storedEntries(other), otherBefore);
    }

    // Unticking a variant that animals of the show have asks first, naming the variant and how many, with "Nej"
    // as the default; a no keeps the breed's variants as they were and the window open.
    void droppingAVariantTheShowUsesAsksFirst()
    {
        const QStringList before = storedEntries(m_bk);
        const QString used = before.first();
        EntryTest::addExhibitor(dm(), QStringLiteral("Berg"), QStringLiteral("Bo"));
        for (int i = 0; i < 2; ++i) {
            Dataset& animals = dm().cdsDyr;
            EditScope row(animals, EditScope::Append);
            animals.field(QStringLiteral("RaceUQ")).setValue(m_bk);
            animals.field(QStringLiteral("Variant")).setValue(used);
            animals.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
            row.post();
        }
        const RecordPtr entry = dm().cdsVarlist.lookup(QStringLiteral("Uniquekey"), used);
        const QString name = dm().cdsVarlist.valueOf(*entry, dm().cdsVarlist.fieldIndex("Variant")).toString();
        TVlgVariantForm form(dm());
        form.show();
        QStringList keep = before;
        keep.removeAll(used);
        setTicks(form, keep);
        DialogSeam::pushAnswer(Dialogs::mrNo);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        const QList<DialogSeam::Shown> asked = DialogSeam::takeShown();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.startsWith(QStringLiteral("Ønsker du at fjerne disse varianter fra racen ?\r\n") + name +
                                          QStringLiteral(": 2 dyr\r\n2 dyr på skuet er tilmeldt med dem.")),
                 qPrintable(asked[0].text));
        QCOMPARE(asked[0].defaultButton, Dialogs::mrNo);
        QVERIFY(form.isVisible());
        QCOMPARE(storedEntries(m_bk), before);
        form.close();
    }

    // "&Luk" and a plain Esc close without storing what was ticked; Esc with Shift, Ctrl or Alt does nothing.
    void cancelling_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Luk") << "Luk" << int(Qt::NoModifier) << true;
        QTest::newRow("Esc") << "Esc" << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Esc") << "Esc" << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Esc") << "Esc" << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Esc") << "Esc" << int(Qt::AltModifier) << false;
    }
    void cancelling()
    {
        QFETCH(QString, how);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        const QStringList before = storedEntries(m_bk);
        TVlgVariantForm form(dm());
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        setTicks(form, {entryKeyOf(QStringLiteral("Blå"))});
        if (how == QLatin1String("Luk"))
            QTest::mouseClick(form.btnLuk, Qt::LeftButton);
        else
            QTest::keyClick(form.lbVarianter, Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form.isVisible(), !closes);
        if (closes)
            QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(storedEntries(m_bk), before);
        QCOMPARE(memoryEntries(m_bk), before);
    }

    // The caller's way in: modal for the current breed, back when it has closed; no breed, no window.
    void executeShowsItModally()
    {
        bool seen = false;
        EntryTest::whenModal<TVlgVariantForm>([&seen](TVlgVariantForm* form) {
            seen = true;
            QTest::keyClick(form->lbVarianter, Qt::Key_Escape);
        });
        TVlgVariantForm::execute(dm(), nullptr);
        QVERIFY(seen);

        const QStringList keep = storedEntries(m_bk);
        EntryTest::whenModal<TVlgVariantForm>(
            [](TVlgVariantForm* form) { QTest::mouseClick(form->btnOK, Qt::LeftButton); });
        TVlgVariantForm::execute(dm(), nullptr);
        QCOMPARE(storedEntries(m_bk), keep);
    }

    // An OK the database refuses part-way keeps the breed's old race variants, in the database and on screen,
    // says so in Danish and leaves nothing unwritten for a later write to store; the window stays open.
    void aRefusedOkKeepsTheOldSet()
    {
        addListEntry(QStringLiteral("REFUSED"), 950, QStringLiteral("Afvist"));
        alterStandard(QStringLiteral("alter table \"Variant\" add constraint \"NotRefused\" "
                                     "check (\"VariantUQ\" <> 'REFUSED')"));
        selectBreed(m_bk);
        const QStringList before = storedEntries(m_bk);
        QVERIFY(!before.isEmpty());
        QCOMPARE(memoryEntries(m_bk), before);

        // The program's question for a row that cannot be written would let the user skip it; the choice is
        // one change all the same.
        int asked = 0;
        dm().setUpdateErrorHandler([&asked](UpdateErrorInfo&) {
            ++asked;
            return UpdateAction::Skip;
        });
        TVlgVariantForm form(dm());
        form.show();
        // The refused entry comes after the deletions and one good append in the same write.
        setTicks(form, {entryKeyOf(QStringLiteral("Blå")), QStringLiteral("REFUSED")});
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        const QStringList shown = DialogSeam::takeTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("Racens varianter blev ikke ændret.\r\nKunne ikke gemme data")),
                 qPrintable(shown[0]));
        QVERIFY(form.isVisible());
        QCOMPARE(storedEntries(m_bk), before);
        QCOMPARE(memoryEntries(m_bk), before);
        QVERIFY(!dm().holdsUnwrittenWork(dm().cdsVariant));
        QCOMPARE(asked, 0);
        QVERIFY(dm().updateErrorHandler()); // the question is back for every other write
        dm().setUpdateErrorHandler({});
        // Nothing comes back with the next opening either.
        m_show->open();
        QCOMPARE(storedEntries(m_bk), before);
    }
};

QTEST_MAIN(TestVlgVariant)
#include "tst_vlgvariant.moc"
