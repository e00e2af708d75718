/*
 * Turns a codec ErrorCode and its ErrorFields into one Spanish message naming the file.
 * spanishMessage's switch answers some codes itself and hands groups of them to helpers: data
 * faults, special outputs, kernel paths, a header that disagrees with the user's choice, and file
 * operations. A code it does not name goes to fileOperation when isFileOperation holds, and
 * otherwise to englishMessage with its fields. Names are put in «» by quoted(); texts from the
 * environment or a library go through visibleText first.
 */
#include "tarvinel/spanish_messages.hpp"

#include "filled.hpp"
#include "system_reasons.hpp"

namespace tarvinel::messages {
namespace {

std::string methodName(const std::optional<Method>& method) {
    // An empty method, or any method other than V12, is named as kMetodo20.
    return std::string(method == Method::V12 ? kMetodo12 : kMetodo20);
}

// What the strict decoder found in a data line, in the user's words.
std::string dataFault(ErrorCode code, const ErrorFields& f) {
    // Each case reads only the fields it needs: got and expected for lengths and groups, column
    // for a character, method for the footer; DamagedText and any other code get the general
    // sentence.
    switch (code) {
        case ErrorCode::WrongLineLength:
            return filled("la línea tiene %1 caracteres y debería tener %2", {number(f.got), number(f.expected)});
        case ErrorCode::BadCharacter:
            return filled("hay un carácter que no es del código en la columna %1", {number(f.column)});
        case ErrorCode::TooManyLines:
            return "hay más líneas de datos de las que indica el número de bytes de la cabecera";
        case ErrorCode::EndsEarly:
            return filled("los datos terminan antes de tiempo (%1 de %2 grupos)", {number(f.got), number(f.expected)});
        case ErrorCode::PadBytes: return "los bytes de relleno no concuerdan con el número de bytes de la cabecera";
        case ErrorCode::FooterNamesOtherMethod: return filled("su pie nombra otro método, %1", {methodName(f.method)});
        case ErrorCode::NothingRecovered: return "termina antes de que haya nada que recuperar";
        default: return "sus datos no son los que escribe Tarvinel";
    }
}

std::string damagedText(ErrorCode code, const ErrorFields& fields, std::string_view file) {
    // A line of 0 or less is not known, so that sentence leaves the line out.
    if (fields.line > 0)
        return filled("El texto %1 está dañado en la línea %2: %3",
                      {quoted(file), number(fields.line), dataFault(code, fields)});
    return filled("El texto %1 está dañado: %2", {quoted(file), dataFault(code, fields)});
}

std::string kindName(const std::optional<FileKind>& kind) {
    // An empty kind, or a value outside the four cases below, reads as a special file in general.
    if (!kind) return "un archivo especial";
    switch (*kind) {
        case FileKind::Fifo: return "una tubería con nombre (FIFO)";
        case FileKind::Socket: return "un socket";
        case FileKind::CharacterDevice: return "un dispositivo de caracteres";
        case FileKind::BlockDevice: return "un dispositivo de bloques";
    }
    return "un archivo especial";
}

// Why the run wrote nothing into a FIFO, socket or device at the output.
std::string specialOutput(ErrorCode code, const ErrorFields& f, std::string_view file) {
    // SpecialFileNotNamed and NeverAnOutput share the default sentence.
    switch (code) {
        case ErrorCode::OthersSpecialFile:
            return filled("%1 es %2 de otro usuario: no se ha escrito nada", {quoted(file), kindName(f.fileKind)});
        case ErrorCode::NoReader:
            return filled("%1 es %2 que nadie lee: no se ha escrito nada", {quoted(file), kindName(f.fileKind)});
        default:
            return filled("%1 es %2, no un archivo normal: no se ha escrito nada",
                          {quoted(file), kindName(f.fileKind)});
    }
}

// The environment's value is the user's, but shown escaped all the same:
// it may hold anything.
std::string kernelPath(ErrorCode code, const ErrorFields& f) {
    const std::string requested = visibleText(f.text);
    // KernelPathNotRun, the only other code sent here, gets the second sentence.
    if (code == ErrorCode::UnknownKernelPath) {
        return filled(
            "La variable de entorno TARVINEL_KERNELS pide «%1», que no es ninguno de los caminos de "
            "cálculo de Tarvinel (scalar, avx2 o avx512): Tarvinel no se abre",
            {requested});
    }
    return filled(
        "La variable de entorno TARVINEL_KERNELS pide el camino de cálculo «%1», pero este procesador "
        "no tiene sus instrucciones: Tarvinel no se abre",
        {requested});
}

// The method or width the user chose is not the one the text was encoded with.
std::string headerMismatch(const ErrorFields& f, std::string_view file) {
    // The method is compared first: when both method and width differ, only the method is named,
    // and two empty methods compare equal, which leads to the width sentence.
    if (f.method != f.chosenMethod) {
        return filled("El texto %1 se codificó con %2, pero se eligió %3",
                      {quoted(file), methodName(f.method), methodName(f.chosenMethod)});
    }
    return filled("El texto %1 se codificó con ancho %2, según su cabecera, pero se eligió el ancho %3",
                  {quoted(file), number(f.width), number(f.chosenWidth)});
}

// A failed file operation: what failed, on which file, and why; then the
// classic words as a sentence of their own.
std::string fileOperation(ErrorCode code, std::string_view file, int systemError) {
    // An empty name reads as "un archivo" rather than as empty quotes.
    const std::string name = file.empty() ? std::string("un archivo") : quoted(file);
    std::string lead;
    switch (code) {
        case ErrorCode::FileNotFound: lead = filled("No se encuentra %1", {name}); break;
        case ErrorCode::InvalidFilename:
            lead = filled("La carpeta de %1 no existe o el nombre no es válido", {name});
            break;
        case ErrorCode::AccessDenied: lead = filled("No se permite el acceso a %1", {name}); break;
        case ErrorCode::TooManyOpenFiles: lead = filled("No se pudo abrir %1", {name}); break;
        case ErrorCode::DiskFull: lead = filled("No se pudo escribir %1 entero", {name}); break;
        case ErrorCode::ReadBeyondEnd: lead = filled("%1 terminó antes de lo esperado", {name}); break;
        // Any other file-operation code, DeviceError among them, reads as an input/output error.
        default: lead = filled("Error de entrada/salida con %1", {name}); break;
    }
    // The system's reason is added after a colon only for a nonzero errno, and the classic words
    // always follow as a sentence of their own, so FileNotFound with errno 0 gives "No se
    // encuentra «a.txt». " followed by englishMessage(code).
    if (systemError != 0) lead += ": " + systemReason(systemError);
    return lead + ". " + englishMessage(code);
}

bool isFileOperation(ErrorCode code) {
    // Any code below 1000 counts, and DeviceError too; this test is reached only from
    // spanishMessage's default, so a code named in that switch never gets here, whatever its
    // value.
    const auto value = static_cast<std::int32_t>(code);
    return value < 1000 || code == ErrorCode::DeviceError;
}

}  // namespace

std::string notARegularFileMessage(std::string_view file) {
    return filled(
        "%1 no es un archivo normal (es una tubería, un dispositivo o un socket): "
        "Tarvinel solo lee archivos normales",
        {quoted(file)});
}

// systemError is read only on the file-operation path, and each case reads only the fields its own
// sentence uses.
std::string spanishMessage(ErrorCode code, const ErrorFields& fields, std::string_view file, int systemError) {
    switch (code) {
        case ErrorCode::HeaderMismatch: return headerMismatch(fields, file);
        case ErrorCode::NotRegularFile: return notARegularFileMessage(file);
        case ErrorCode::OutputExists:
            return filled(
                "%1 apareció mientras Tarvinel trabajaba y no se ha reemplazado: "
                "pulse GO! de nuevo para decidir",
                {quoted(file)});
        case ErrorCode::NoEnvelope:
            return filled(
                "%1 no es un texto de Tarvinel: no tiene la línea de cabecera «*** INICIO ***» "
                "seguida de datos",
                {quoted(file)});
        case ErrorCode::DamagedHeader:
            return filled("La cabecera de %1 está dañada (línea %2)", {quoted(file), number(fields.line)});
        case ErrorCode::LineTooLong:
            return filled("%1 no es un texto de Tarvinel: la línea %2 es demasiado larga",
                          {quoted(file), number(fields.line)});
        case ErrorCode::FileTooLarge:
            return filled("%1 es demasiado grande: Tarvinel trabaja con archivos de menos de 2 GiB", {quoted(file)});
        case ErrorCode::InvalidWidth:
            return "Ancho de codificación incorrecto: los textos de Tarvinel 2.0 tienen de 1 a 5 grupos por línea";
        case ErrorCode::ChecksumMismatch:
            // What a matching sum would not have proved is said too, so that no
            // one takes a text whose sum matches for one nobody changed.
            return filled(
                "El texto %1 fue alterado: los datos no concuerdan con su suma de comprobación SHA-256, "
                "y no se ha escrito nada. La suma solo descubre daños accidentales: quien cambie el texto "
                "a propósito puede rehacerla, y no cubre el nombre de la cabecera",
                {quoted(file)});
        case ErrorCode::OthersSpecialFile:
        case ErrorCode::SpecialFileNotNamed:
        case ErrorCode::NeverAnOutput:
        case ErrorCode::NoReader: return specialOutput(code, fields, file);
        case ErrorCode::UnknownKernelPath:
        case ErrorCode::KernelPathNotRun: return kernelPath(code, fields);
        case ErrorCode::HashUnavailable:
            return filled(
                "No se puede calcular la suma de comprobación SHA-256: no se pudo cargar la biblioteca "
                "libcrypto de OpenSSL (%1)",
                {visibleText(fields.text)});
        case ErrorCode::NoKnownMethod:
            return filled("%1 no nombra ningún método conocido, ni en su pie ni en su cabecera", {quoted(file)});
        case ErrorCode::NoHeaderWidth: return filled("La cabecera de %1 no tiene un ancho de 1 a 5", {quoted(file)});
        case ErrorCode::DamagedPartLines:
            return filled("Las líneas de parte tras el pie de %1 están dañadas (línea %2)",
                          {quoted(file), number(fields.line)});
        case ErrorCode::PartMissing:
            // PartMissing reuses the fields: got is the missing part's number, expected the number
            // of parts, and offset and length its byte range.
            return "Falta " + partAndRange(fields.got, fields.expected, fields.offset, fields.length) +
                   ": no se ha escrito nada";
        case ErrorCode::PartMismatch:
            // Here got and expected are the altered part's number and the number of parts.
            return filled("La parte %1 de %2 fue alterada: no concuerda con su suma de comprobación SHA-256",
                          {number(fields.got), number(fields.expected)});
        case ErrorCode::WholeMismatch:
            return "Las partes unidas no concuerdan con la suma de comprobación SHA-256 del archivo";
        case ErrorCode::PartsDisagree:
            return filled("La parte %1 de %2 no encaja con las demás partes de su archivo",
                          {number(fields.got), number(fields.expected)});
        case ErrorCode::PartTooSmall:
            // Here got is the largest part size allowed and expected the smallest size that holds
            // a data line.
            return filled("En partes de %1 bytes como mucho no cabe ni una línea de datos; el mínimo es %2",
                          {number(fields.got), number(fields.expected)});
        case ErrorCode::DamagedText:
        case ErrorCode::WrongLineLength:
        case ErrorCode::BadCharacter:
        case ErrorCode::TooManyLines:
        case ErrorCode::EndsEarly:
        case ErrorCode::PadBytes:
        case ErrorCode::FooterNamesOtherMethod:
        // Every data fault goes through damagedText, which adds the line when known and takes the
        // fault's words from dataFault by code.
        case ErrorCode::NothingRecovered: return damagedText(code, fields, file);
        default:
            // Only this path passes systemError on.
            if (isFileOperation(code)) return fileOperation(code, file, systemError);
            // The conversion and the gauge speak as they always have.
            return englishMessage(code, fields);
    }
}

}  // namespace tarvinel::messages
