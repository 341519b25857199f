#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/FileVersion.h"
#include "common/uGlobal.h"
#include "printing/PrintCommand.h"
#include "widgets/DlgFrm.h"
#include "widgets/ToolkitDanish.h"
#include "widgets/WebWait.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>
#include <cstdio>

namespace {

// "skue --print …": the printout straight into a file, without a window (a script run at night has no screen).
int printWithoutWindow(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A script reads the error output for our messages: the toolkit's notes about its surroundings (no runtime
    // folder, no fonts configured) would bury them. Only its real errors get through.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Gobelinox"));
    QGuiApplication::setApplicationName(QStringLiteral("Skue"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        uGlobal::InitPaths(QCoreApplication::applicationFilePath());
        uGlobal::ReadProgramSettings();
    } catch (const std::exception& e) {
        err << Gobelinox::exceptionText(e) << '\n';
        return 1;
    }
    return Gobelinox::Print::runPrintCommand(QCoreApplication::arguments().mid(1), out, err);
}

} // namespace

int main(int argc, char* argv[])
{
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        // Before anything else: a question about the program, not a start of it (no folders made, no screen).
        if (arguments.contains(QStringLiteral("--version"))) {
            std::printf("skue %s\n", qPrintable(Gobelinox::IOUtils::GetFileVersionString(3)));
            return 0;
        }
        if (Gobelinox::Print::isPrintCommand(arguments))
            return printWithoutWindow(argc, argv);
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Gobelinox"));
    QApplication::setApplicationName(QStringLiteral("Skue"));
    // The desktop finds the menu entry's name and icon for the window by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("skue"));
    Gobelinox::Gui::installToolkitDanish();
    installDialogPresenter();
    Gobelinox::Gui::installWebWait();
    try {
        uGlobal::InitPaths(QCoreApplication::applicationFilePath());
        uGlobal::ReadProgramSettings();
    } catch (const std::exception& e) {
        // Starting on built-in values would send the user to the wrong databases; stop and say why.
        Gobelinox::Dialogs::MessageDialog(Gobelinox::exceptionText(e) + QStringLiteral("\r\n\r\nProgrammet afsluttes."),
                                          Gobelinox::Dialogs::mtError);
        return 1;
    }

    TMainForm mainForm;
    // Without a window manager (Xvfb) maximising does nothing; the window then fills the screen by itself.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return QApplication::exec();
}
