#include "DefaultLocaleDates.hpp"

#include <QFileSystemModel>
#include <QLocale>

namespace tarvinel::window {

namespace {
// The columns of QFileSystemModel: name, size, type, date modified.
constexpr int kModifiedColumn = 3;
}  // namespace

QVariant DefaultLocaleDates::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole && index.column() == kModifiedColumn) {
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
            return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
}

}  // namespace tarvinel::window
