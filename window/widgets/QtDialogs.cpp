#include "QtDialogs.hpp"

#include "DefaultLocaleDates.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace tarvinel::window {

namespace {

bool holdsWildcard(const QString& name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

// The initial folder may name the program file itself: start beside it.
QString folderOf(const QString& initialDir) {
    if (initialDir.isEmpty()) return QDir::currentPath();
    const QFileInfo info(initialDir);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

bool execute(QWidget* owner, FileDialogState& state, QFileDialog::AcceptMode mode) {
    const FileDialogStart start = fileDialogStart(state);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(mode);
    // Like the classic dialogs: a typed name that does not exist is accepted
    // on open (the caller reports it), and replacing a file is not confirmed.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's own dialog on every desktop: a desktop's dialog would speak the
    // desktop's language, and its filters are its own affair.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new DefaultLocaleDates(&dialog));
    dialog.setDirectory(start.directory);
    // The name first: a file selected by name stays listed whatever the
    // filter, until the filters are set.
    if (!start.selectedName.isEmpty()) dialog.selectFile(start.selectedName);
    if (!state.nameFilters.isEmpty()) {
        dialog.setNameFilters(state.nameFilters);
        dialog.selectNameFilter(state.selectedNameFilter);
    } else if (!start.nameFilter.isEmpty()) {
        dialog.setNameFilter(start.nameFilter);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    state.fileName = chosen.first();
    return true;
}

// Texts in these boxes come from files and file names that strangers chose:
// shown as plain text, markup in them is never rendered (no links, no images).
void showPlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

FileDialogStart fileDialogStart(const FileDialogState& state) {
    FileDialogStart start;
    const int slash = state.fileName.lastIndexOf(QLatin1Char('/'));
    const QString name = state.fileName.mid(slash + 1);
    start.directory = slash >= 0 ? QDir::cleanPath(QDir::current().absoluteFilePath(state.fileName.left(slash + 1)))
                                 : folderOf(state.initialDir);
    if (holdsWildcard(name))
        start.nameFilter = name;
    else
        start.selectedName = name;
    return start;
}

QtDialogs::QtDialogs(QString applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}

bool QtDialogs::executeOpen(QWidget* owner, FileDialogState& state) {
    return execute(owner, state, QFileDialog::AcceptOpen);
}

bool QtDialogs::executeSave(QWidget* owner, FileDialogState& state) {
    return execute(owner, state, QFileDialog::AcceptSave);
}

void QtDialogs::showMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error!"), text, QMessageBox::Ok, owner);
    showPlain(box);
}

void QtDialogs::showError(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, applicationTitle_, text, QMessageBox::Ok, owner);
    showPlain(box);
}

bool QtDialogs::askYesNo(QWidget* owner, const QString& question) {
    QMessageBox box(QMessageBox::Question, applicationTitle_, question, QMessageBox::NoButton, owner);
    QPushButton* yes = box.addButton(QStringLiteral(u"&Sí"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    showPlain(box);
    return box.clickedButton() == yes;
}

}  // namespace tarvinel::window
