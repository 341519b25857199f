#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/uGlobal.h"
#include "widgets/DlgFrm.h"
#include "widgets/WebWait.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Gobelinox"));
    QApplication::setApplicationName(QStringLiteral("Skue"));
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
