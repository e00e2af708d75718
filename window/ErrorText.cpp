#include "ErrorText.hpp"

#include "InputKind.hpp"
#include "PathText.hpp"

namespace tarvinel::window {

namespace {

QString methodName(const std::optional<Method>& method)
{
    return method == Method::V12 ? QStringLiteral("Tarvinel 1.2") : QStringLiteral("Tarvinel 2.0");
}

// What the strict decoder found in a data line, in the user's words.
QString dataFault(ErrorCode code, const ErrorFields& f)
{
    switch (code) {
    case ErrorCode::WrongLineLength:
        return QStringLiteral(u"la línea tiene %1 caracteres y debería tener %2").arg(f.got).arg(f.expected);
    case ErrorCode::BadCharacter:
        return QStringLiteral(u"hay un carácter que no es del código en la columna %1").arg(f.column);
    case ErrorCode::TooManyLines:
        return QStringLiteral(u"hay más líneas de datos de las que indica el número de bytes de la cabecera");
    case ErrorCode::EndsEarly:
        return QStringLiteral(u"los datos terminan antes de tiempo (%1 de %2 grupos)").arg(f.got).arg(f.expected);
    case ErrorCode::PadBytes:
        return QStringLiteral(u"los bytes de relleno no concuerdan con el número de bytes de la cabecera");
    case ErrorCode::FooterNamesOtherMethod:
        return QStringLiteral(u"su pie nombra otro método, %1").arg(methodName(f.method));
    case ErrorCode::NothingRecovered:
        return QStringLiteral(u"termina antes de que haya nada que recuperar");
    default:
        return QStringLiteral(u"sus datos no son los que escribe Tarvinel");
    }
}

QString damagedText(ErrorCode code, const ErrorFields& fields, const QString& file)
{
    if (fields.line > 0) {
        return QStringLiteral(u"El texto «%1» está dañado en la línea %2: %3")
            .arg(file)
            .arg(fields.line)
            .arg(dataFault(code, fields));
    }
    return QStringLiteral(u"El texto «%1» está dañado: %2").arg(file, dataFault(code, fields));
}

QString mismatchText(const ErrorFields& f, const QString& file)
{
    if (f.method != f.chosenMethod) {
        return QStringLiteral(u"El texto «%1» se codificó con %2, pero se eligió %3")
            .arg(file, methodName(f.method), methodName(f.chosenMethod));
    }
    return QStringLiteral(u"El texto «%1» se codificó con ancho %2, según su cabecera, pero se eligió el ancho %3")
        .arg(file)
        .arg(f.width)
        .arg(f.chosenWidth);
}

// The name a message gives the file concerned. An input found to be no
// regular file is named as the user typed it; any other error that names a
// file of its own names that one.
QString nameFor(const Error& error, const QString& file)
{
    const bool preferFile = error.code() == ErrorCode::NotRegularFile;
    if (error.path().empty() || (preferFile && !file.isEmpty()))
        return file;
    return fromPath(error.path());
}

}  // namespace

QString errorText(const Error& error, const QString& file)
{
    const QString named = nameFor(error, file);
    const ErrorFields& fields = error.fields();
    switch (error.code()) {
    case ErrorCode::HeaderMismatch:
        return mismatchText(fields, named);
    case ErrorCode::NotRegularFile:
        return specialInputMessage(named);
    case ErrorCode::OutputExists:
        return QStringLiteral(u"«%1» apareció mientras Tarvinel trabajaba y no se ha reemplazado: "
                              u"pulse GO! de nuevo para decidir")
            .arg(named);
    case ErrorCode::NoEnvelope:
        return QStringLiteral(u"«%1» no es un texto de Tarvinel: no tiene la línea de cabecera "
                              u"«*** INICIO ***» seguida de datos")
            .arg(named);
    case ErrorCode::DamagedHeader:
        return QStringLiteral(u"La cabecera de «%1» está dañada (línea %2)").arg(named).arg(fields.line);
    case ErrorCode::LineTooLong:
        return QStringLiteral(u"«%1» no es un texto de Tarvinel: la línea %2 es demasiado larga")
            .arg(named)
            .arg(fields.line);
    case ErrorCode::FileTooLarge:
        return QStringLiteral(u"«%1» es demasiado grande: Tarvinel trabaja con archivos de menos de 2 GiB").arg(named);
    case ErrorCode::InvalidWidth:
        return QStringLiteral(u"Ancho de codificación incorrecto: los textos de Tarvinel 2.0 tienen de 1 a 5 "
                              u"grupos por línea");
    case ErrorCode::ChecksumMismatch:
        return QStringLiteral(u"El texto «%1» fue alterado: los datos no concuerdan con su suma de "
                              u"comprobación SHA-256, y no se ha escrito nada")
            .arg(named);
    case ErrorCode::NoKnownMethod:
        return QStringLiteral(u"«%1» no nombra ningún método conocido, ni en su pie ni en su cabecera").arg(named);
    case ErrorCode::NoHeaderWidth:
        return QStringLiteral(u"La cabecera de «%1» no tiene un ancho de 1 a 5").arg(named);
    case ErrorCode::DamagedText:
    case ErrorCode::WrongLineLength:
    case ErrorCode::BadCharacter:
    case ErrorCode::TooManyLines:
    case ErrorCode::EndsEarly:
    case ErrorCode::PadBytes:
    case ErrorCode::FooterNamesOtherMethod:
    case ErrorCode::NothingRecovered:
        return damagedText(error.code(), fields, named);
    default:
        // The classic table, the conversion and the gauge speak as they
        // always have.
        return QString::fromStdString(englishMessage(error.code(), fields));
    }
}

QString errorText(const std::exception& error, const QString&) { return fromEnvelopeText(error.what()); }

}  // namespace tarvinel::window
