// The window's tests need one QApplication for the whole process, on the
// offscreen platform so that they run without a display.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The offscreen platform says so whenever a popup asks for what it lacks
// (raising a window, grabbing the keyboard); that is no news to a test.
void quietOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    qt_message_output(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreenNotices);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvinel"));
    // The window remembers things in the user's settings: the tests keep
    // theirs in a folder of their own, never in the real ones.
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
