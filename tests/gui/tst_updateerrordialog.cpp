// The update-error window on its own: what it shows for a row another user has changed, and what "&Ret"
// makes of typed values.

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "widgets/UpdateErrorDialog.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Widgets;

namespace {

QVector<FieldDef> animalFields()
{
    return {defineField(QStringLiteral("Uniquekey"), FieldType::String, 20),
            defineField(QStringLiteral("Katalognr"), FieldType::Integer),
            defineField(QStringLiteral("Bem"), FieldType::String, 50)};
}

// What the dataset itself says when a field is given a text it cannot take.
QString setTextMessage(const FieldDef& def, const QString& text)
{
    Dataset probe(QStringLiteral("cdsDyr"));
    probe.setFields({def});
    probe.open();
    probe.append();
    try {
        probe.field(0).setText(text);
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestUpdateErrorDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { DialogSeam::enable(); }
    void cleanup() { DialogSeam::disable(); }

    void showsTheMergedRowAndCorrectsWithoutThrowing()
    {
        // This user changed the remark; another user has since given the animal catalogue number 14.
        Dataset ds(QStringLiteral("cdsDyr"));
        ds.setFields(animalFields());
        auto read = std::make_shared<Record>();
        read->values = {QStringLiteral("k1"), 12, QStringLiteral("gammel")};
        ds.loadRecords({read});
        ds.open();
        ds.first();
        ds.edit();
        ds.field(QStringLiteral("Bem")).setValue(QStringLiteral("min"));
        ds.post();
        UpdateErrorInfo info;
        info.dataset = &ds;
        info.record = read;
        info.message = QStringLiteral("Dyret er i brug hos en anden bruger");
        info.original = ds.store()->changeFor(read)->original;
        info.inDatabase = QVector<QVariant>{QStringLiteral("k1"), 14, QStringLiteral("gammel")};

        UpdateErrorDialog dialog(info);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget* grid = dialog.grdValues;
        // "Din værdi" is what a merge stores: the other user's number and this user's remark, marked.
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("14"));
        QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("min"));
        QVERIFY(grid->item(2, 1)->font().bold());
        QVERIFY(!grid->item(1, 1)->font().bold());
        auto* correct = dialog.findChild<QPushButton*>(QStringLiteral("btnCorrect"));
        QVERIFY(correct && correct->isEnabled());
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("btnMerge"))->isEnabled());

        // A number that is no number: the field's message, and the window stays with what was typed.
        DialogSeam::takeShown();
        grid->item(1, 1)->setText(QStringLiteral("mange"));
        correct->click();
        const auto shown = DialogSeam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, setTextMessage(animalFields()[1], QStringLiteral("mange")));
        QVERIFY(!shown[0].text.isEmpty());
        QCOMPARE(shown[0].kind, int(Dialogs::dkError));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(info.corrected.isEmpty());
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("mange"));

        grid->item(1, 1)->setText(QStringLiteral("15"));
        correct->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.action(), UpdateAction::Correct);
        QCOMPARE(info.corrected, (QVector<QVariant>{QStringLiteral("k1"), 15, QStringLiteral("min")}));
        QVERIFY(DialogSeam::takeShown().isEmpty());
    }

    void aNewRowHasNothingToMerge()
    {
        Dataset ds(QStringLiteral("cdsDyr"));
        ds.setFields(animalFields());
        ds.open();
        ds.append();
        ds.field(QStringLiteral("Uniquekey")).setValue(QStringLiteral("k1"));
        ds.post();
        UpdateErrorInfo info;
        info.dataset = &ds;
        info.record = ds.store()->records().front();
        info.kind = Change::Kind::Inserted;
        info.inDatabase = QVector<QVariant>{QStringLiteral("k1"), 3, QVariant()}; // the key is taken
        UpdateErrorDialog dialog(info);
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnMerge"))->isEnabled());
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("btnCorrect"))->isEnabled());
        QCOMPARE(dialog.grdValues->item(1, 1)->text(), QString()); // its own values, not the other row's
    }
};

QTEST_MAIN(TestUpdateErrorDialog)
#include "tst_updateerrordialog.moc"
