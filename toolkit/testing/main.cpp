// The tests' main: a window system on the offscreen platform unless the run asks for another.

#include "toolkit/window_system.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// The offscreen platform says so each time a window asks for something it has no use for.
void dropOffscreenChatter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support"))) {
        return;
    }
    qt_message_output(type, context, message);
}
}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(dropOffscreenChatter);
    toolkit::WindowSystem windowSystem(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
