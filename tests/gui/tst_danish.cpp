// Danish in the toolkit's own dialogs and menus, fields named by their captions in messages, and the front-page
// font window that Esc closes as a whole.
#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "printing/frmPrintFont.h"
#include "widgets/ToolkitDanish.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Gobelinox;

class TestDanish : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The file dialogs, the font chooser, the context menus and the standard buttons come from the toolkit; its
    // Danish texts are installed at start.
    void toolkitTextsAreDanish()
    {
        QVERIFY2(Gui::installToolkitDanish(), "the toolkit's Danish texts (qt6-translations-l10n) are installed");
        QVERIFY(Gui::installToolkitDanish()); // a second call keeps the first
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuller"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Gem"));
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList entries;
        for (const QAction* a : menu->actions())
            entries << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(entries.contains(QStringLiteral("Fortryd")), qPrintable(entries.join(QLatin1Char('|'))));
        QVERIFY2(!entries.contains(QStringLiteral("Undo")), qPrintable(entries.join(QLatin1Char('|'))));
        QFontDialog fonts;
        fonts.setOption(QFontDialog::DontUseNativeDialog);
        QVERIFY2(fonts.windowTitle() != QStringLiteral("Select Font"), qPrintable(fonts.windowTitle()));
    }

    // A value the show record cannot take is reported by the field's caption in the show window.
    void messagesNameTheFieldByItsCaption()
    {
        ShowFixture show;
        TdmMain& dm = show.open();
        dm.cdsSkue.edit();
        const struct
        {
            const char* field;
            const char* caption;
        } cases[] = {{"MinD", "Min.point klasse D"},
                     {"MinBUA", "Min.UA klasse B"},
                     {"Stadepenge", "Stadepenge klasse A"},
                     {"StadepengeS", "Stadepenge klasse S"},
                     {"PrioQ", "Rækkefølge klasse Q"},
                     {"FraDato", "Periode fra dato"}};
        for (const auto& c : cases) {
            try {
                dm.cdsSkue.field(QString::fromLatin1(c.field)).setText(QStringLiteral("abc"));
                QFAIL(c.field);
            } catch (const Error& e) {
                QVERIFY2(e.message().contains(QString::fromUtf8(c.caption)), qPrintable(e.message()));
                QVERIFY2(!e.message().contains(QLatin1String(c.field) + QLatin1Char(')')), qPrintable(e.message()));
            }
        }
        dm.cdsSkue.cancel();
    }

    // Esc in the front page's font window closes the window; the font chooser inside it stays whole.
    void escClosesTheFontWindow()
    {
        Print::FrontPageFont font;
        font.font = QFont(QStringLiteral("Arial"), 14);
        bool sent = false;
        bool closed = false;
        QPointer<QWidget> window;
        QTimer::singleShot(50, qApp, [&] {
            window = QApplication::activeModalWidget();
            QWidget* chooser = window ? window->findChild<QFontDialog*>(QStringLiteral("fontDialog")) : nullptr;
            if (!chooser) {
                if (window)
                    window->close();
                return;
            }
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : chooser;
            QTest::keyClick(target, Qt::Key_Escape);
            sent = true;
            closed = window && !window->isVisible();
            if (window && window->isVisible())
                window->close(); // the key did not close it: end the test's wait anyway
        });
        QVERIFY(!Print::askFont(nullptr, font));
        QVERIFY(sent);
        QVERIFY2(closed, "Esc closes the whole window");
        QCOMPARE(font.font.pointSize(), 14);
    }
};

QTEST_MAIN(TestDanish)
#include "tst_danish.moc"
