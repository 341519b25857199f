// The members window on a real member register: the breeder dialog, deletion and the member import.

#include "EntryTestSupport.h"

#include "entries/frmAvler.h"
#include "entries/frmMedlem.h"
#include "widgets/DatasetTableView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace EntryTest;

class TestMedlemForm : public QObject
{
    Q_OBJECT

private:
    // The fixture owns the open show and dm merely points into it. init sets both anew before each
    // test, so dm must not be used once cleanup has reset the fixture.
    std::unique_ptr<ShowFixture> m_show;
    TdmMain* dm = nullptr;

private slots:
    void init()
    {
        // The seam is on before the show opens, so that a dialog raised while opening is recorded
        // instead of waiting for a user. takeShown then drops those records, since the tests
        // compare the whole list of texts.
        DialogSeam::enable();
        m_show = std::make_unique<ShowFixture>();
        dm = &m_show->open();
        DialogSeam::takeShown();
    }
    void cleanup()
    {
        m_show.reset();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    void createEditAndDeleteMembers()
    {
        TMedlemForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsStambog)));
        // Kept as a count to compare with, so the test does not depend on how many members the
        // show starts with.
        const int before = dm->cdsMedlem.recordCount();

        // "&Opret avler", closed without saving: the tail asks, and yes stores the member.
        whenModal<TAvlerForm>([](TAvlerForm* d) {
            // Runs while the click on btnAddUdstiller below is still held up in the modal dialog.
            // The handler therefore has to be set up before that click.
            QTest::keyClicks(d->edAvlernr, QStringLiteral("4711"));
            QTest::keyClicks(d->edEfternavn, QStringLiteral("Holm"));
            // Queued before btnLuk is clicked, because the question comes up inside that click.
            DialogSeam::pushAnswer(Dialogs::mrYes);
            d->btnLuk->click();
        });
        form.btnAddUdstiller->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Vil du gemme ændringer ?")});
        QCOMPARE(dm->cdsMedlem.recordCount(), before + 1);
        QVERIFY(dm->cdsMedlem.lookup(QStringLiteral("Avlernr"), 4711));

        // "Rediger &avler" opens on the member without editing; "&Rediger" starts it and the tail posts.
        dm->cdsMedlem.locate({QStringLiteral("Avlernr")}, {4711});
        whenModal<TAvlerForm>([this](TAvlerForm* d) {
            // Checked before btnRediger is clicked, so that the edit is known to start with the
            // button and not with the opening of the dialog.
            QCOMPARE(dm->cdsMedlem.state(), DatasetState::Browse);
            QVERIFY(d->edFornavn->isReadOnly());
            d->btnRediger->click();
            QTest::keyClicks(d->edFornavn, QStringLiteral("Hans"));
            // No answer is queued here. A question asked at this point would turn up in the next
            // takeTexts, which expects the undo question alone.
            d->btnLuk->click();
        });
        form.btnEditUdstiller->click();
        QCOMPARE(dm->cdsMedlem.state(), DatasetState::Browse);
        QCOMPARE(dm->cdsMedlem.field(QStringLiteral("Fornavn")).asString(), QStringLiteral("Hans"));

        // F5 appends; the delete button then offers to undo it.
        QTest::keyClick(form.grdGrp, Qt::Key_F5);
        QCOMPARE(dm->cdsMedlem.state(), DatasetState::Insert);
        QVERIFY(!form.btnAddUdstiller->isEnabled());
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnDelUdstil->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Fortryd ændring / oprettelse af udstiller ?")});
        // The delete button works on the current row, and the undone insert leaves no promise
        // about which row that is, so the member is found again first.
        dm->cdsMedlem.locate({QStringLiteral("Avlernr")}, {4711});
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnDelUdstil->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Ønsker du at slette dette medlem ?")});
        // Opening the show again makes the check read what was stored. It goes through
        // m_show->dm() because the dm member was fetched before this second open.
        m_show->open();
        QVERIFY(!m_show->dm().cdsMedlem.lookup(QStringLiteral("Avlernr"), 4711));
    }

    void importFromTheWindowAfterEmptying()
    {
        TMedlemForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Answers are used in the order they are queued. An empty register gets two of them, one
        // with members gets three, and a wrong number would shift a yes to another question.
        DialogSeam::pushAnswer(Dialogs::mrYes); // "Indlæs medlems-liste fra CSV fil?"
        DialogSeam::pushFileName(QStringLiteral(SKUE_ENTRIES_FIXTURES "/medlemmer.csv"));
        if (!dm->cdsMedlem.isEmpty())
            DialogSeam::pushAnswer(Dialogs::mrYes); // empty the register first
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnImport->click();
        QVERIFY(DialogSeam::takeTexts().contains(QStringLiteral("Indlæst 3 medlemm(mer).")));
        // Three rows and not the old count plus three, because the register was emptied before the
        // file was read.
        QCOMPARE(form.grdGrp->model()->rowCount(), 3);
        // The grid is in breeder-number order.
        QCOMPARE(dm->cdsMedlem.value(0, dm->cdsMedlem.fieldIndex(QStringLiteral("Avlernr"))).toInt(), 1021);
    }

    void refusedFileLosesNothing()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("forkert.csv"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Avlernr;Navn\r\n1;Holm\r\n");
        // Closed before the import so that the bytes are on disk when the window opens the file
        // under its name.
        file.close();
        const int before = dm->cdsMedlem.recordCount();
        TMedlemForm form;
        DialogSeam::pushAnswer(Dialogs::mrYes);
        DialogSeam::pushFileName(name);
        form.btnImport->click();
        const QStringList texts = DialogSeam::takeTexts();
        // Only the last text is compared, as the question that starts the import is recorded
        // before it.
        QCOMPARE(texts.last(), QStringLiteral("Filen har forkert indhold!\r\nFørste linie skal indeholde følgende "
                                              "kolonner:\r\nAvlernr;Fornavn;Efternavn;Adresse;Postnr;Bynavn;Telefon;"
                                              "Email;Ungdomsmedlem"));
        QCOMPARE(dm->cdsMedlem.recordCount(), before);
    }
};

QTEST_MAIN(TestMedlemForm)
#include "tst_medlemform.moc"
