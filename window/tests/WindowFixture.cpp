/*
 * Drives a TfrmMain through QTest as a user would. Each action waits until any header read it
 * started has finished before returning. The constructor clears the Tarvinel settings and records
 * the current folder, and the destructor destroys the window before restoring that folder.
 * openWindow must run before any helper that dereferences frm.
 */
#include "WindowFixture.hpp"

#include "ButtonTabBar.hpp"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace tarvinel::window::test {

namespace {
// Only a guard against a hung run; the tests never measure time.
constexpr int kRunTimeoutMs = 120'000;
}  // namespace

WindowTest::WindowTest() : savedCurrentFolder_(QDir::currentPath()) {
    // Clears the stored settings so nothing an earlier test saved changes this one's starting
    // state.
    QSettings(QStringLiteral("Tarvinel"), QStringLiteral("Tarvinel")).clear();  // each test starts afresh
}

WindowTest::~WindowTest() {
    frm.reset();
    QDir::setCurrent(savedCurrentFolder_);
}

TfrmMain& WindowTest::openWindow(const QStringList& arguments) {
    // The program's own path goes first, in the place of argv[0], so callers pass only the
    // arguments that follow it.
    frm = std::make_unique<TfrmMain>(dialogs, QStringList{QCoreApplication::applicationFilePath()} + arguments);
    frm->show();
    if (!QTest::qWaitForWindowExposed(frm.get())) ADD_FAILURE() << "the window was not shown";
    waitForHeaderInspection();
    return *frm;
}

QString WindowTest::pathOf(const QString& name) const { return folder.filePath(name); }

void WindowTest::waitForHeaderInspection() {
    // Polls until headerInspectionPending turns false; kRunTimeoutMs only bounds a hang.
    if (!QTest::qWaitFor([this] { return !frm->headerInspectionPending(); }, kRunTimeoutMs))
        ADD_FAILURE() << "the header was not read";
}

void WindowTest::click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    waitForHeaderInspection();
}

void WindowTest::selectTabAsUser(int index) {
    QTabBar* bar = tabs()->tabBar();
    // Clicks the tab's centre instead of calling setTabIndex, so the handlers a real click
    // triggers also run.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    waitForHeaderInspection();
}

void WindowTest::typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
    waitForHeaderInspection();
}

void WindowTest::nameTextToDecode(const QString& text) {
    tabs()->setTabIndex(1);
    input()->clear();
    output()->clear();
    typeInto(input(), text);
    QTest::keyClick(input(), Qt::Key_Return);
    waitForHeaderInspection();
}

void WindowTest::pickMethodAsUser(int index) {
    QComboBox* box = method();
    box->showPopup();
    QAbstractItemView* list = box->view();
    const QModelIndex item = list->model()->index(index, 0);
    list->setCurrentIndex(item);
    QTest::keyClick(list, Qt::Key_Return);
}

bool WindowTest::dropFiles(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = frm->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frm.get(), &enter);
    // A rejected drag-enter means the window refuses these URLs, so no drop event is sent.
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frm.get(), &dropped);
    waitForHeaderInspection();
    return true;
}

std::optional<RunWorker::Outcome> WindowTest::clickGoAndWait() {
    QSignalSpy ended(&frm->runWorker(), &RunWorker::ended);
    click(go());  // a click while a header is read runs once it is read
    // Neither running nor ended after the click means no run started.
    if (!frm->runWorker().isRunning() && ended.isEmpty()) return std::nullopt;
    if (ended.isEmpty() && !ended.wait(kRunTimeoutMs)) {
        ADD_FAILURE() << "the run did not end";
        return std::nullopt;
    }
    // The outcome is the first argument of the first ended emission.
    return ended.first().first().value<RunWorker::Outcome>();
}

bool WindowTest::widthBoxAvailable() const {
    return widthBox()->isEnabled() && widthLabel()->isEnabled() &&
           widthBox()->palette().color(QPalette::Base) == frm->palette().color(QPalette::Base);
}

bool WindowTest::widthBoxUnavailable() const {
    // Unavailable means the box and its label are disabled, the box shows 0, and its base is the
    // window's Button colour instead of Base.
    return !widthBox()->isEnabled() && !widthLabel()->isEnabled() && widthBox()->currentText() == "0" &&
           widthBox()->palette().color(QPalette::Base) == frm->palette().color(QPalette::Button);
}

}  // namespace tarvinel::window::test
