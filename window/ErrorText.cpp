#include "ErrorText.hpp"

#include "CodecRun.hpp"
#include "InputKind.hpp"
#include "PathText.hpp"

#include <tarvinel/codec.hpp>

#include <QRegularExpression>

#include <array>

namespace tarvinel::window {

namespace {

// What the strict decoder found on a line, in the user's words. Anything not
// listed keeps the decoder's own words.
struct Finding {
    const char* english;  // a pattern of the decoder's message
    const char16_t* spanish;
};

constexpr std::array kFindings{
    Finding{R"(^Wrong line length \((\d+) characters, expected (\d+)\)$)",
            u"la línea tiene %1 caracteres y debería tener %2"},
    Finding{R"(^Invalid character at column (\d+)$)", u"hay un carácter que no es del código en la columna %1"},
    Finding{R"(^More data lines than the byte count gives$)",
            u"hay más líneas de datos de las que indica el número de bytes de la cabecera"},
    Finding{R"(^Data ends early \((\d+) of (\d+) groups\)$)",
            u"los datos terminan antes de tiempo (%1 de %2 grupos)"},
    Finding{R"(^Pad bytes do not match the byte count$)",
            u"los bytes de relleno no concuerdan con el número de bytes de la cabecera"},
};

// The decoder's finding without its "Line N: " prefix.
QString findingOf(const EDataError& error)
{
    QString text = fromEnvelopeText(error.what());
    const QString prefix = QStringLiteral("Line %1: ").arg(error.line());
    if (error.line() > 0 && text.startsWith(prefix))
        text.remove(0, prefix.size());
    return text;
}

QString spanishFinding(const QString& finding)
{
    for (const Finding& f : kFindings) {
        const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(f.english)).match(finding);
        if (!match.hasMatch())
            continue;
        QString spanish = QString::fromUtf16(f.spanish);
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            spanish = spanish.arg(match.captured(i));
        return spanish;
    }
    return finding;
}

QString damagedText(const EDataError& error, const QString& file)
{
    const QString finding = spanishFinding(findingOf(error));
    if (error.line() > 0)
        return QStringLiteral(u"El texto «%1» está dañado en la línea %2: %3").arg(file).arg(error.line()).arg(finding);
    return QStringLiteral(u"El texto «%1» está dañado: %2").arg(file, finding);
}

QString textFault(const EDataError& error, const QString& file)
{
    switch (error.code()) {
    case ErrorCode::NoEnvelope:
        return QStringLiteral(u"«%1» no es un texto de Tarvinel: no tiene la línea de cabecera "
                              u"«*** INICIO ***» seguida de datos")
            .arg(file);
    case ErrorCode::DamagedHeader:
        return QStringLiteral(u"La cabecera de «%1» está dañada (línea %2)").arg(file).arg(error.line());
    case ErrorCode::LineTooLong:
        return QStringLiteral(u"«%1» no es un texto de Tarvinel: la línea %2 es demasiado larga")
            .arg(file)
            .arg(error.line());
    case ErrorCode::FileTooLarge:
        return QStringLiteral(u"«%1» es demasiado grande: Tarvinel trabaja con archivos de menos de 2 GiB").arg(file);
    case ErrorCode::NotRegularFile:
        return QString::fromStdString(specialInputMessage(toPath(file)));
    case ErrorCode::InvalidWidth:
        return QStringLiteral(u"Ancho de codificación incorrecto: los textos de Tarvinel 2.0 tienen de 1 a 5 "
                              u"grupos por línea");
    case ErrorCode::DamagedText:
        return damagedText(error, file);
    case ErrorCode::ChecksumMismatch:
        // What a matching sum would not have proved is said too, so that no
        // one takes a text whose sum matches for one nobody changed.
        return QStringLiteral(u"El texto «%1» fue alterado: los datos no concuerdan con su suma de "
                              u"comprobación SHA-256, y no se ha escrito nada. La suma solo descubre "
                              u"daños accidentales: quien cambie el texto a propósito puede "
                              u"rehacerla, y no cubre el nombre de la cabecera")
            .arg(file);
    default:
        return fromEnvelopeText(error.what());
    }
}

QString kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Fifo:
        return QStringLiteral(u"una tubería con nombre (FIFO)");
    case FileKind::Socket:
        return QStringLiteral(u"un socket");
    case FileKind::CharacterDevice:
        return QStringLiteral(u"un dispositivo de caracteres");
    case FileKind::BlockDevice:
        return QStringLiteral(u"un dispositivo de bloques");
    }
    return QStringLiteral(u"un archivo especial");
}

// Why the run wrote nothing into a FIFO, socket or device at the output.
QString specialOutputText(const ESpecialOutput& error, const QString& file)
{
    const QString kind = kindName(error.kind());
    switch (error.code()) {
    case ErrorCode::OthersSpecialFile:
        return QStringLiteral(u"«%1» es %2 de otro usuario: no se ha escrito nada").arg(file, kind);
    case ErrorCode::NoReader:
        return QStringLiteral(u"«%1» es %2 que nadie lee: no se ha escrito nada").arg(file, kind);
    default:
        return QStringLiteral(u"«%1» es %2, no un archivo normal: no se ha escrito nada").arg(file, kind);
    }
}

// The environment's value is the user's, but shown escaped all the same:
// it may hold anything.
QString kernelPathText(const EKernelPath& error)
{
    const QString requested = fromEnvelopeText(visibleText(error.requested()));
    if (error.code() == ErrorCode::UnknownKernelPath) {
        return QStringLiteral(u"La variable de entorno TARVINEL_KERNELS pide «%1», que no es ninguno de "
                              u"los caminos de cálculo de Tarvinel (scalar, avx2 o avx512): Tarvinel no "
                              u"se abre")
            .arg(requested);
    }
    return QStringLiteral(u"La variable de entorno TARVINEL_KERNELS pide el camino de cálculo «%1», "
                          u"pero este procesador no tiene sus instrucciones: Tarvinel no se abre")
        .arg(requested);
}

QString methodText(Method method) { return QString::fromLatin1(methodName(method)); }

QString mismatchText(const HeaderMismatch& mismatch, const QString& file)
{
    if (mismatch.headerMethod != mismatch.chosenMethod) {
        return QStringLiteral(u"El texto «%1» se codificó con %2, pero se eligió %3")
            .arg(file, methodText(mismatch.headerMethod), methodText(mismatch.chosenMethod));
    }
    return QStringLiteral(u"El texto «%1» se codificó con ancho %2, según su cabecera, pero se eligió el ancho %3")
        .arg(file)
        .arg(mismatch.headerWidth)
        .arg(mismatch.chosenWidth);
}

}  // namespace

QString errorText(const std::exception& error, const QString& file)
{
    if (const auto* mismatch = dynamic_cast<const HeaderMismatch*>(&error))
        return mismatchText(*mismatch, file);
    if (const auto* special = dynamic_cast<const NotARegularFile*>(&error))
        return QString::fromStdString(specialInputMessage(file.isEmpty() ? special->path() : toPath(file)));
    if (const auto* kernels = dynamic_cast<const EKernelPath*>(&error))
        return kernelPathText(*kernels);
    const auto* coded = dynamic_cast<const Error*>(&error);
    if (coded == nullptr)
        return fromEnvelopeText(error.what());
    const QString named = coded->path().empty() ? file : fromPath(coded->path());
    if (coded->code() == ErrorCode::OutputExists) {
        return QStringLiteral(u"«%1» apareció mientras Tarvinel trabajaba y no se ha reemplazado: "
                              u"pulse GO! de nuevo para decidir")
            .arg(named);
    }
    if (const auto* special = dynamic_cast<const ESpecialOutput*>(&error))
        return specialOutputText(*special, named);
    if (const auto* dataError = dynamic_cast<const EDataError*>(&error))
        return textFault(*dataError, named);
    return fromEnvelopeText(error.what());
}

}  // namespace tarvinel::window
