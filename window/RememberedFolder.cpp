/*
 * Keeps the folder of the last chosen file under one settings key, and reads it back, falling back
 * to home when it is unset or no longer a folder.
 */
#include "RememberedFolder.hpp"

#include "UserSettings.hpp"

#include <QDir>
#include <QFileInfo>

namespace tarvinel::window {

namespace {

const QString kKey = QStringLiteral("dialogs/lastFolder");

}  // namespace

QString rememberedFolder() {
    const QString folder = userSettings().value(kKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QDir::homePath();
}

void rememberFolderOf(const QString& path) { userSettings().setValue(kKey, QFileInfo(path).absolutePath()); }

}  // namespace tarvinel::window
