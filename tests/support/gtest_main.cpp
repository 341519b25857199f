#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "common/Dialogs.h"

// Core tests run with a Gui application (fonts and painting work offscreen) and with every dialog answered
// by the seam, so nothing can block.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // never the user's own folders
    Gobelinox::DialogSeam::enable();
    return RUN_ALL_TESTS();
}
