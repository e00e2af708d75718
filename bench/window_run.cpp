// tarvinel_window_run: one run of the real window, driven as a person would
// (fields filled, GO! pressed) on the offscreen platform, for window_vs_cli.sh.
//
//   tarvinel_window_run encode|decode INPUT OUTPUT
//
// Method and width are the window's defaults ("Tarvinel 2.0", 4), as are
// tarvinel-cli's. Prints the milliseconds from the press of GO! to the end
// of the run, as the window's user waits for it (the program's start-up
// left out). Exits 0 when the run finished, 1 when it failed.
#include "Dialogs.hpp"
#include "RunWorker.hpp"
#include "TabbedPage.hpp"
#include "Unit1.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// No person is there: a box that would wait for one ends the run as failed.
class NobodyThere : public tarvinel::window::Dialogs {
public:
    bool executeOpen(QWidget*, tarvinel::window::FileDialogState&) override { return false; }
    bool executeSave(QWidget*, tarvinel::window::FileDialogState&) override { return false; }
    void showMessage(QWidget*, const QString& text) override { report(text); }
    void showError(QWidget*, const QString& text) override { report(text); }
    bool askYesNo(QWidget*, const QString& question) override {
        report(question);
        return false;
    }

private:
    static void report(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "encode") != 0 && std::strcmp(argv[1], "decode") != 0)) {
        std::fprintf(stderr, "usage: %s encode|decode INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvinel"));

    NobodyThere dialogs;
    tarvinel::window::TfrmMain window(dialogs, {QString::fromLocal8Bit(argv[0])});
    window.show();
    window.findChild<tarvinel::window::TabbedPage*>(QStringLiteral("TabControl"))
        ->setTabIndex(std::strcmp(argv[1], "decode") == 0 ? 1 : 0);
    window.findChild<QLineEdit*>(QStringLiteral("EditArchivoEntrada"))->setText(QString::fromLocal8Bit(argv[2]));
    window.findChild<QLineEdit*>(QStringLiteral("EditArchivoSalida"))->setText(QString::fromLocal8Bit(argv[3]));

    auto outcome = tarvinel::window::RunWorker::Outcome::Failed;
    QEventLoop untilTheRunEnds;
    QObject::connect(&window.runWorker(), &tarvinel::window::RunWorker::ended, &untilTheRunEnds,
                     [&](tarvinel::window::RunWorker::Outcome ended) {
                         outcome = ended;
                         untilTheRunEnds.quit();
                     });
    const auto pressed = std::chrono::steady_clock::now();
    window.findChild<QPushButton*>(QStringLiteral("btnGO"))->click();
    if (!window.runWorker().isRunning()) return 1;  // refused before it started; the reason went to stderr
    untilTheRunEnds.exec();
    const auto ended = std::chrono::steady_clock::now();
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ended - pressed).count()));
    return outcome == tarvinel::window::RunWorker::Outcome::Finished ? 0 : 1;
}
