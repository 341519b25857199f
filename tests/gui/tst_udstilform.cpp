/*
 * Drives TUdstilForm with clicks and keystrokes and checks what reaches its widgets, the defaults
 * file and the datasets behind dmMain. init() gives each test a newly opened ShowFixture, and
 * cleanup() deletes it, so tests share no show data. DialogSeam stands in for the user: answers
 * are queued before the call that asks, and the messages shown are taken out afterwards for
 * comparison. Tests about saving open the show again and read the field a second time, which tells
 * stored data from data merely held in memory.
 */
#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/IniFile.h"
#include "show/ShowDefaults.h"
#include "show/frmUdstil.h"
#include "widgets/OpenAddress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

using namespace Gobelinox;

// Receives the addresses the desktop would open, so that the test never starts a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Keeps only the pointer, so the list must outlive the catcher; the test that uses it declares
    // the list first.
    explicit UrlCatcher(QStringList* opened) : m_opened(opened) {}
public slots:
    // Must remain a slot with this name: QDesktopServices calls the handler by the method name
    // given to setUrlHandler(), here "open", with the QUrl as its argument.
    void open(const QUrl& url) { *m_opened << url.toString(); }

private:
    QStringList* m_opened;
};

class TestUdstilForm : public QObject
{
    Q_OBJECT

private:
    // Made in init() and deleted in cleanup(), so it is valid only while a test runs.
    ShowFixture* m_show = nullptr;

    // Replaces a field's text as a user would: the selection makes the first key overwrite the old
    // content, and Tab leaves the field so that whatever runs on losing focus takes place. An
    // empty text sends no keys, so the field is only entered and left.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

private slots:
    // Runs once before the tests and moves Qt's standard locations to test directories, away from
    // the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test function and every data row. The seam is enabled before the fixture
    // opens and disabled after it is deleted, so it covers both steps.
    void init()
    {
        DialogSeam::enable();
        m_show = new ShowFixture;
        m_show->open();
    }
    void cleanup()
    {
        delete m_show;
        DialogSeam::disable();
    }

    void classGridControls()
    {
        TUdstilForm form;
        QCOMPARE(form.classRows.size(), 14);
        QCOMPARE(form.classRows.value("B").open->text(), QStringLiteral("klasse B"));
        QCOMPARE(form.classRows.value("B").prio->count(), 13);
        const TUdstilForm::ClassRow i = form.classRows.value("I");
        QVERIFY(i.prio->isHidden() && i.min->isHidden() && i.minUA->isHidden());
        QVERIFY(!i.fee->isHidden());
        const TUdstilForm::ClassRow s = form.classRows.value("S");
        QVERIFY(!s.prio && !s.min && !s.minUA && s.fee);
        QVERIFY(!form.btnSynchronize->isVisible());
        // One order per letter of the Danish alphabet, each starting at its letter and wrapping
        // round: index 2 starts at C and ends with A-B, and the last, index 28, starts at Å.
        QCOMPARE(Show::catalogueOrders().size(), 29);
        QCOMPARE(Show::catalogueOrders().value(2), QStringLiteral("C-Å,A-B"));
        QCOMPARE(Show::catalogueOrders().value(26), QStringLiteral("Æ-Å,A-Z"));
        QCOMPARE(Show::catalogueOrders().last(), QStringLiteral("Å,A-Ø"));
    }

    void classStandardRoundTrips()
    {
        {
            TUdstilForm form;
            form.show();
            // A copy of the row, but its members are pointers, so clicks and typing still reach
            // the form's own widgets.
            TUdstilForm::ClassRow a = form.classRows.value("A");
            a.open->click();
            type(a.min, QStringLiteral("95"));
            // Typed with a decimal comma, stored with a point: "25,50" becomes "25.50" in the
            // file, and "95" becomes "95.00".
            type(a.fee, QStringLiteral("25,50"));
            type(form.classRows.value("B").minUA, QString()); // empty stays empty
            // Class S is opened and given a fee so that the missing keys checked below prove it is
            // left out of the standard, not merely untouched.
            form.classRows.value("S").open->click();
            type(form.classRows.value("S").fee, QStringLiteral("10"));
            form.mmForside1->setPlainText(QStringLiteral("linje 1\nlinje 2\nlinje 3"));
            form.btnStdUdstil->click();
            form.btnStdKatalog->click();
            QVERIFY(DialogSeam::takeShown().isEmpty());
            form.close();
        }
        const IniFile ini(uGlobal::Folders().DefaultsFile);
        QCOMPARE(ini.readString("Skue", "KlasseA", {}), QStringLiteral("1"));
        QCOMPARE(ini.readString("Skue", "MinA", {}), QStringLiteral("95.00"));
        QCOMPARE(ini.readString("Skue", "StadepengeA", {}), QStringLiteral("25.50"));
        // The fallback "absent" tells the two cases apart: an empty result means the key exists
        // with an empty value, while a missing key would give "absent".
        QCOMPARE(ini.readString("Skue", "MinBUA", QStringLiteral("absent")), QString());
        QVERIFY(!ini.valueExists("Skue", "KlasseS"));
        QVERIFY(!ini.valueExists("Skue", "StadepengeS"));
        QCOMPARE(ini.readString("Katalog", "Forside1", {}), QStringLiteral("linje 1<crlf>linje 2<crlf>linje 3"));

        // A new show starts from the standard: class A as stored, class S closed and without its fee.
        const QString stored = uGlobal::Folders().DefaultsFile;
        // The path is taken before this line because a new fixture brings folders of its own. The
        // copy must come before open(), which starts the show from that file, and QFile::copy()
        // fails if the target already exists.
        ShowFixture fresh;
        QVERIFY(QFile::copy(stored, uGlobal::Folders().DefaultsFile));
        TdmMain& dm = fresh.open();
        QVERIFY(dm.cdsSkue.field("KlasseA").asBoolean());
        QCOMPARE(dm.cdsSkue.field("MinA").asFloat(), 95.0);
        QVERIFY(dm.cdsSkue.field("MinBUA").isNull());
        QVERIFY(!dm.cdsSkue.field("KlasseS").asBoolean());
        QVERIFY(dm.cdsSkue.field("StadepengeS").isNull());
        QCOMPARE(dm.cdsSkue.field("Forside1").asString(), QStringLiteral("linje 1\r\nlinje 2\r\nlinje 3"));
    }

    void openClassesNeverListS()
    {
        TUdstilForm form;
        form.show();
        form.classRows.value("C").open->click();
        form.classRows.value("S").open->click();
        form.pcMain->setCurrentWidget(form.tsKatalog);
        QCOMPARE(form.mmKlasser->toPlainText(),
                 QStringLiteral("C\tEnkeltdyr der konkurrerer med hverandre i alle racer\n"));
        form.close();
    }

    // Tab in the show's name and the front-page texts goes on to the next field; it types no tab.
    void tabLeavesTheMemos()
    {
        TUdstilForm form;
        form.show();
        // hasFocus() is false in an inactive window, so without activation the later check that
        // focus has left the name would pass for the wrong reason.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* name = form.findChild<QPlainTextEdit*>(QStringLiteral("mmNavnPaaSkue"));
        QVERIFY(name);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Fynsk"));
        QTest::keyClick(name, Qt::Key_Tab);
        QVERIFY(!name->hasFocus());
        QCOMPARE(name->toPlainText(), QStringLiteral("Fynsk"));
        for (QPlainTextEdit* memo : {form.mmForside1, form.mmForside2})
            QVERIFY(memo->tabChangesFocus());
        form.close();
    }

    void editsSurviveReopening()
    {
        {
            TUdstilForm form;
            form.show();
            auto* place = form.tsSkue->findChildren<QLineEdit*>().value(0);
            QVERIFY(place);
            type(place, QStringLiteral("Odense Hallen"));
            QVERIFY(form.close());
        }
        QCOMPARE(dmMain->cdsSkue.field("Skue").asString(), QStringLiteral("Odense Hallen"));
        // Opening again discards what the dataset held, so the second comparison passes only if
        // closing the form had stored the text.
        m_show->open();
        QCOMPARE(dmMain->cdsSkue.field("Skue").asString(), QStringLiteral("Odense Hallen"));
    }

    // Esc, the close button and a refused post: every way out posts and commits, and a refusal keeps the
    // window open with what was typed.
    void everyWayOutSaves_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("close") << false;
    }
    void everyWayOutSaves()
    {
        QFETCH(bool, byEscape);
        {
            TUdstilForm form;
            form.show();
            auto* place = form.tsSkue->findChildren<QLineEdit*>().value(0);
            QVERIFY(place);
            // Typed without the closing Tab that type() sends: the edit must still be pending in
            // the focused field when the window is left.
            place->setFocus();
            place->selectAll();
            QTest::keyClicks(place, QStringLiteral("Vissenbjerg"));
            // The rules refuse the first post: the window must stay open and keep the typed text.
            int refusals = 1;
            // Throws on the first post only: refusals goes from 1 to 0 and the call fails, and the
            // next call finds 0 and lets the post through.
            dmMain->cdsSkue.beforePost = [&refusals](Data::Dataset&) {
                if (refusals-- > 0)
                    throw Error(QStringLiteral("Afvist"));
            };
            const auto leave = [&] {
                if (byEscape)
                    QTest::keyClick(place, Qt::Key_Escape);
                else
                    form.close();
            };
            leave();
            QVERIFY(form.isVisible());
            QCOMPARE(place->text(), QStringLiteral("Vissenbjerg"));
            QVERIFY(DialogSeam::takeTexts().join(QString()).contains(QStringLiteral("Afvist")));
            leave();
            QVERIFY(!form.isVisible());
            // The handler refers to the local refusals, so it must be removed before this scope
            // ends; the dataset lives on.
            dmMain->cdsSkue.beforePost = nullptr;
        }
        QCOMPARE(dmMain->cdsSkue.field("Skue").asString(), QStringLiteral("Vissenbjerg"));
        m_show->open();
        QCOMPARE(dmMain->cdsSkue.field("Skue").asString(), QStringLiteral("Vissenbjerg"));
    }

    // The logo: a typed path shows at once, a file that is no picture says so, and the chooser offers only
    // formats this program can draw.
    void logoShowsOrSaysWhyNot()
    {
        TUdstilForm form;
        form.show();
        form.pcMain->setCurrentWidget(form.tsForening);
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString good = m_show->path(QStringLiteral("logo.png"));
        QVERIFY(picture.save(good));
        const QString bad = m_show->path(QStringLiteral("logo.jpg"));
        {
            // The inner scope closes the file, so its content is written out before the form tries
            // to read it as a picture.
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no picture here");
        }
        form.edtLogo->setFocus();
        form.edtLogo->selectAll();
        // No Tab follows, so the preview has to react to the typing itself and not to leaving the
        // field.
        QTest::keyClicks(form.edtLogo, good);
        QVERIFY(!form.imgLogo->pixmap().isNull());
        form.edtLogo->selectAll();
        QTest::keyClicks(form.edtLogo, bad);
        QVERIFY(form.imgLogo->pixmap().isNull());
        QCOMPARE(form.imgLogo->text(), QStringLiteral("Billedet kan ikke vises."));

        DialogSeam::pushFileName(bad);
        form.btnLoad->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Billedet \"%1\" kan ikke indlæses.").arg(bad)});
        QCOMPARE(dmMain->cdsForening.field("Logo").asString(), bad); // the choice is kept; the user decides
        DialogSeam::pushFileName(good);
        form.btnLoad->click();
        QVERIFY(DialogSeam::takeTexts().isEmpty());
        QVERIFY(!form.imgLogo->pixmap().isNull());
        QVERIFY(form.close());
        QCOMPARE(dmMain->cdsForening.field("Logo").asString(), good);

        const QString filter = TUdstilForm::logoFileFilter();
        QVERIFY(filter.contains(QStringLiteral("*.jpg")) && filter.contains(QStringLiteral("*.png")));
        // Takes the patterns out of the brackets: "X (*.jpg *.png)" gives "*.jpg *.png)", loses
        // the last bracket and splits in two; mid(2) then turns "*.jpg" into "jpg", the form in
        // which Qt lists its formats.
        for (const QString& pattern : filter.section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' ')))
            QVERIFY2(QImageReader::supportedImageFormats().contains(pattern.mid(2).toLatin1()), qPrintable(pattern));
    }

    // Web addresses from the club record open only as web pages or e-mail; anything else is refused by name.
    void addressesOpenOnlyAsWebOrMail()
    {
        QStringList opened;
        UrlCatcher catcher(&opened);
        // "file" is caught too, so an address wrongly passed on would appear in the list and fail
        // the comparison instead of opening something.
        for (const char* scheme : {"https", "http", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        Gui::openWebAddress(QStringLiteral("klub@example.dk"));
        Gui::openWebAddress(QStringLiteral("www.example.dk"));
        Gui::openWebAddress(QStringLiteral("file:///etc/passwd"));
        Gui::openWebAddress(QStringLiteral("/usr/bin/xterm"));
        // Unset before the comparisons, because a failing QCOMPARE returns at once and would skip
        // any clean-up after it.
        for (const char* scheme : {"https", "http", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QCOMPARE(opened,
                 (QStringList{QStringLiteral("mailto:klub@example.dk"), QStringLiteral("https://www.example.dk")}));
        QCOMPARE(DialogSeam::takeTexts(),
                 (QStringList{QStringLiteral("Adressen \"file:///etc/passwd\" kan ikke åbnes."),
                              QStringLiteral("Adressen \"/usr/bin/xterm\" kan ikke åbnes.")}));
    }

    void administratorFunctions()
    {
        TUdstilForm form;
        const QString before = dmMain->cdsSkue.field("Uniquekey").asString();
        // A word the form does not know ends the call silently: no dialog appears.
        DialogSeam::pushInput(QStringLiteral("forkert"));
        form.AdministratorFunctions();
        QVERIFY(DialogSeam::takeShown().isEmpty());

        DialogSeam::pushInput(QStringLiteral("GlimmerVASK"));
        // Queued before the call, since the question is asked and answered inside
        // AdministratorFunctions().
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.AdministratorFunctions();
        QCOMPARE(DialogSeam::takeShown().size(), 1);
        const QString after = dmMain->cdsSkue.field("Uniquekey").asString();
        QVERIFY(after != before);
        QCOMPARE(after.mid(14, 3), QStringLiteral("SBS"));

        dmMain->cdsSkue.edit();
        dmMain->cdsSkue.field("StambogID").setValue(12);
        dmMain->cdsSkue.post();
        DialogSeam::pushInput(QStringLiteral("glimmervask"));
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.AdministratorFunctions();
        // value(0) yields an empty string when no dialog came up, so the check fails cleanly
        // instead of reading past the end of the list.
        QVERIFY(DialogSeam::takeTexts().value(0).startsWith(QStringLiteral("Ønsker du at nulstille stambogs id")));
        QVERIFY(dmMain->cdsSkue.field("StambogID").isNull());
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT classes are defined in this .cpp and not in a header.
QTEST_MAIN(TestUdstilForm)
#include "tst_udstilform.moc"
