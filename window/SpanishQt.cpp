#include "SpanishQt.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvinel::window {

QTranslator* installSpanishQtTexts(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    // "qt_es" gathers the catalogues of Qt's modules (qtbase_es, ...).
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace tarvinel::window
