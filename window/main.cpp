// tarvinel: the desktop window. Everything lives in tarvinel_window_lib; this
// only starts the application with its title and the one main window.
#include "EndingSignals.hpp"
#include "KernelPathCheck.hpp"
#include "ProgramArguments.hpp"
#include "QtDialogs.hpp"
#include "SpanishQt.hpp"
#include "Unit1.hpp"

#include <tarvinel/version.hpp>

#include <QApplication>

int main(int argc, char** argv) {
    tarvinel::window::removeUnfinishedOutputsOnEndingSignals();
    const QStringList arguments = tarvinel::window::windowArguments(argc, argv);
    int qtArgumentCount = 1;  // Qt sees the program's name only
    QApplication application(qtArgumentCount, argv);
    // The title is the application's name, not its display name: Qt would
    // append a display name to every caption ("Tarvinel for Linux — ...").
    QApplication::setApplicationName(QStringLiteral("Tarvinel"));
    // Desktops match the window to its desktop entry by this id.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(tarvinel::kApplicationId));
    tarvinel::window::installSpanishQtTexts(application);

    tarvinel::window::QtDialogs dialogs(QApplication::applicationName());
    if (!tarvinel::window::forcedKernelPathAccepted(dialogs)) return tarvinel::window::kExitKernelPathRefused;
    tarvinel::window::TfrmMain frmMain(dialogs, arguments);
    QApplication::setWindowIcon(frmMain.windowIcon());
    frmMain.show();
    QApplication::exec();
    return 0;
}
