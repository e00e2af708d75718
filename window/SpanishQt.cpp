#include "SpanishQt.hpp"

#include <tarvinel/toolkit_texts.hpp>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <string_view>

namespace tarvinel::window {

namespace {

// The texts Qt's Spanish catalogue lacks, from our own table.
class OwnSpanishTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char*, int) const override {
        if (context == nullptr || source == nullptr) return {};
        const std::string_view spanish = messages::spanishToolkitText(context, source);
        return QString::fromUtf8(spanish.data(), static_cast<qsizetype>(spanish.size()));
    }

    bool isEmpty() const override { return false; }
};

}  // namespace

QTranslator* installSpanishQtTexts(QCoreApplication& application) {
    // Dates, sizes and the file types a file dialog reads from the MIME
    // database follow the default locale, Spanish whatever the user's.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    auto* translator = new QTranslator(&application);
    // "qt_es" gathers the catalogues of Qt's modules (qtbase_es, ...).
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        translator = nullptr;
    }
    // Removed together with Qt's catalogue, when that is removed.
    QCoreApplication::installTranslator(
        new OwnSpanishTexts(translator != nullptr ? static_cast<QObject*>(translator) : &application));
    return translator;
}

}  // namespace tarvinel::window
