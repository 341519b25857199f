/*
 * Makes the sample document that the file writers are tried with and runs outside programs for the
 * tests. twoPageDocument first writes a logo file, then draws both pages in one render() callback
 * that refers to that file by its path. run() is runRaw() with the bytes decoded as UTF-8, so the
 * time limit and the failure report are the same for both.
 */
#include "PrintTestSupport.h"

#include "printing/PageElements.h"
#include "printing/ReportCanvas.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Gobelinox::Print;

namespace PrintTest {

Document twoPageDocument(const QString& folder)
{
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&logo);
        painter.fillRect(10, 10, 100, 60, Qt::darkGreen);
    }
    const QString logoFile = QDir(folder).filePath(QStringLiteral("logo.png"));
    EXPECT_TRUE(logo.save(logoFile));

    auto document = render({}, [&logoFile](Canvas& canvas) {
        canvas.setTitle(QStringLiteral("Prøveudskrift"));
        canvas.setFooter([](Canvas& c) {
            c.setFont(QStringLiteral("Arial"), 11);
            c.setY(c.pageHeight() - 1.0);
            c.printCenter(QStringLiteral("Side %1").arg(c.pageNumber()), c.pageWidth() / 2);
        });
        Elements::clubHeader(canvas, QStringLiteral("Æblehøj Kaninklub"), logoFile);
        Elements::showTitleLine(canvas, QStringLiteral("Roskilde"), QDate(2025, 1, 11), QDate(2025, 1, 12));
        canvas.setFont(QStringLiteral("Arial"), 10);
        canvas.setTabs(canvas.sectionLeft(),
                       {{1.5, Align::Center, BoxAll}, {8, Align::Left, BoxAll}, {1.5, Align::Right, BoxAll}});
        canvas.setBold(true);
        canvas.row({QStringLiteral("Kat.nr."), QStringLiteral("Navn"), QStringLiteral("Point")});
        canvas.setBold(false);
        canvas.row({QStringLiteral("1"), QStringLiteral("Søren Ærø, Ålborg"), QStringLiteral("95,5")});
        canvas.row({QStringLiteral("2"), trickyName, QStringLiteral("94,0")});
        canvas.setFont(QStringLiteral("Times New Roman"), 14);
        canvas.printTurned(QStringLiteral("Dommer"), 2.0, 20.0);
        // The footer set above is run for this page as well, so both pages carry their number.
        canvas.newPage();
        canvas.logo(logoFile, canvas.sectionLeft(), canvas.sectionTop(), 3, 3);
        canvas.setFont(QStringLiteral("Calibri"), 12);
        canvas.setY(6);
        canvas.println(QStringLiteral("Æ Ø Å æ ø å: side to"));
    });
    EXPECT_TRUE(document.has_value());
    // Without a document the caller gets an empty one after the failed expectation, instead of a
    // crash on an empty optional.
    return document ? std::move(*document) : Document();
}

QByteArray runRaw(const QString& program, const QStringList& arguments, int* exitCode, const QString& folder)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // False both when the program could not be started and when it is still running after a
    // minute; exitCode is then left as the caller set it.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << qPrintable(program) << " did not run: " << qPrintable(process.errorString());
        return {};
    }
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

QString run(const QString& program, const QStringList& arguments, int* exitCode)
{
    return QString::fromUtf8(runRaw(program, arguments, exitCode));
}

} // namespace PrintTest
