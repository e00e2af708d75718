#include "RememberedFolder.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tarvinel::window {

namespace {

const QString kKey = QStringLiteral("dialogs/lastFolder");

QSettings settings() { return QSettings(QStringLiteral("Tarvinel"), QStringLiteral("Tarvinel")); }

}  // namespace

QString rememberedFolder() {
    const QString folder = settings().value(kKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QDir::homePath();
}

void rememberFolderOf(const QString& path) { settings().setValue(kKey, QFileInfo(path).absolutePath()); }

}  // namespace tarvinel::window
