// A generated show as the office has it after the prize computation, made with the generator tool into a program
// folder of the test's own and printed whole from the command line: every printout exits with 0, and the
// catalogue lists each catalogue number once, in order.

#include "printing/PrintJobs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result
{
    int code = -1;
    QString out, err;
};

Result runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 300000)
{
    QProcess process;
    process.start(program, arguments);
    Result r;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        r.err = QStringLiteral("did not finish: ") + process.errorString();
        return r;
    }
    r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
}

} // namespace

TEST(FullShowFromTheCommandLine, EveryPrintoutOfAGeneratedFullShow)
{
    // The program keeps its data beside itself when its folder is writable: a copy in a folder of the test's own
    // prints from its own data folder, and the build's shipped files stay untouched.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("skue"));
    const QString data = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(copyFile(QStringLiteral(SKUE_EXECUTABLE), program));
    ASSERT_TRUE(QDir().mkpath(data));
    for (const char* name : {"SKUE - TOM.GDB", "STANDARD.GDB", "MEDLEM.FDB"})
        ASSERT_TRUE(copyFile(QStringLiteral(SKUE_DATA_DIR "/") + QLatin1String(name), data + QLatin1Char('/') +
                                                                                           QLatin1String(name)));

    const QString show = data + QStringLiteral("/Fuld");
    const Result made = runProgram(QStringLiteral(SKUE_MAKESHOW),
                                   {show, QStringLiteral("40"), QStringLiteral("400"), QStringLiteral("--full"),
                                    QStringLiteral("--data"), data});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // The show folder holds the show database only, so the database window can delete it again.
    EXPECT_EQ(QDir(show).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("SKUE.GDB")});

    for (int n = 1; n <= Gobelinox::Print::printoutCount; ++n) {
        SCOPED_TRACE(Gobelinox::Print::printoutCaption(n).toStdString());
        const QString pdf = dir.filePath(QStringLiteral("udskrift%1.pdf").arg(n));
        const Result printed =
            runProgram(program, {QStringLiteral("--print"), QString::number(n), QStringLiteral("--pdf"), pdf, show});
        EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 0);
    }

    // The catalogue's numbers, read back from the PDF: each animal's line starts with its number.
    const Result text = runProgram(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), dir.filePath(QStringLiteral("udskrift5.pdf")),
                                    QStringLiteral("-")});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    const QRegularExpression line(QStringLiteral("^\\s*(\\d{1,3})\\s{2,}\\S"));
    QList<int> numbers;
    for (const QString& l : text.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch())
            numbers << m.captured(1).toInt();
    }
    QList<int> expected;
    for (int n = 1; n <= 400; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
}
