// tarvinel: the desktop window. Everything lives in tarvinel_window_lib; this
// only starts the application with its title and the one main window.
#include "QtDialogs.hpp"
#include "Unit1.hpp"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The title is the application's name, not its display name: Qt would
    // append a display name to every caption ("Tarvinel for Linux — ...").
    QApplication::setApplicationName(QStringLiteral("Tarvinel"));

    tarvinel::window::QtDialogs dialogs(QApplication::applicationName());
    tarvinel::window::TfrmMain frmMain(dialogs, QApplication::arguments());
    QApplication::setWindowIcon(frmMain.windowIcon());
    frmMain.show();
    QApplication::exec();
    return 0;
}
