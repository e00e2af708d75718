#pragma once

#include <QIdentityProxyModel>

namespace tarvinel::window {

// A file dialog's files with their dates written in the default locale
// (QLocale()): Qt's own model writes them in the system's, which follows the
// environment, while the window speaks Spanish whatever that is.
class DefaultLocaleDates : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace tarvinel::window
