// The window's words for every kind of fault, built from its code and fields:
// the faults of a text in Spanish, naming it, with the numbers the decoder
// found; a failed file operation named in Spanish before its classic words.
#include <tarvinel/spanish_messages.hpp>

#include <gtest/gtest.h>

#include <cerrno>

namespace tarvinel::messages {
namespace {

// Holds one case per message. fields sets, through designated initializers, only what that code's
// sentence uses, and every case is checked against the file name «d.trv».
struct MessageCase {
    const char* name;
    ErrorCode code;
    ErrorFields fields;
    // The exact full sentence expected, compared byte for byte.
    const char* shown;
};

// EndsEarly with line left unset drops «en la línea N». HeaderMismatch names the methods when they
// differ, and the widths when only the widths differ. InvalidWidth does not show its got of 7.
// fileKind picks the noun: Fifo gives «una tubería con nombre (FIFO)» and Socket gives «un
// socket». The kernel name is escaped, with \x1b shown as text. The checksum sentence also says
// what the sum cannot catch. The last two cases keep the English words of the conversion and the
// gauge unchanged.
const MessageCase kCases[] = {
    {"wrong line length",
     ErrorCode::WrongLineLength,
     {.line = 5, .expected = 64, .got = 48},
     "El texto «d.trv» está dañado en la línea 5: la línea tiene 48 caracteres y debería tener 64"},
    {"bad character",
     ErrorCode::BadCharacter,
     {.line = 3, .column = 6},
     "El texto «d.trv» está dañado en la línea 3: hay un carácter que no es del código en la columna 6"},
    {"too many lines",
     ErrorCode::TooManyLines,
     {.line = 6},
     "El texto «d.trv» está dañado en la línea 6: hay más líneas de datos de las que indica el número de bytes de "
     "la cabecera"},
    {"ends early",
     ErrorCode::EndsEarly,
     {.line = 5, .expected = 16, .got = 12},
     "El texto «d.trv» está dañado en la línea 5: los datos terminan antes de tiempo (12 de 16 grupos)"},
    {"ends early on no line",
     ErrorCode::EndsEarly,
     {.expected = 2, .got = 0},
     "El texto «d.trv» está dañado: los datos terminan antes de tiempo (0 de 2 grupos)"},
    {"pad bytes",
     ErrorCode::PadBytes,
     {.line = 7},
     "El texto «d.trv» está dañado en la línea 7: los bytes de relleno no concuerdan con el número de bytes de la "
     "cabecera"},
    {"another method",
     ErrorCode::HeaderMismatch,
     {.method = Method::V20, .width = 4, .chosenMethod = Method::V12, .chosenWidth = 0},
     "El texto «d.trv» se codificó con Tarvinel 2.0, pero se eligió Tarvinel 1.2"},
    {"another width",
     ErrorCode::HeaderMismatch,
     {.method = Method::V20, .width = 4, .chosenMethod = Method::V20, .chosenWidth = 3},
     "El texto «d.trv» se codificó con ancho 4, según su cabecera, pero se eligió el ancho 3"},
    {"no envelope",
     ErrorCode::NoEnvelope,
     {},
     "«d.trv» no es un texto de Tarvinel: no tiene la línea de cabecera «*** INICIO ***» seguida de datos"},
    {"damaged header", ErrorCode::DamagedHeader, {.line = 2}, "La cabecera de «d.trv» está dañada (línea 2)"},
    {"line too long",
     ErrorCode::LineTooLong,
     {.line = 9},
     "«d.trv» no es un texto de Tarvinel: la línea 9 es demasiado larga"},
    {"file too large",
     ErrorCode::FileTooLarge,
     {},
     "«d.trv» es demasiado grande: Tarvinel trabaja con archivos de menos de 2 GiB"},
    {"width",
     ErrorCode::InvalidWidth,
     {.got = 7},
     "Ancho de codificación incorrecto: los textos de Tarvinel 2.0 tienen de 1 a 5 grupos por línea"},
    {"checksum",
     ErrorCode::ChecksumMismatch,
     {},
     "El texto «d.trv» fue alterado: los datos no concuerdan con su suma de comprobación SHA-256, y no se ha "
     "escrito nada. La suma solo descubre daños accidentales: quien cambie el texto a propósito puede rehacerla, "
     "y no cubre el nombre de la cabecera"},
    {"another user's FIFO",
     ErrorCode::OthersSpecialFile,
     {.fileKind = FileKind::Fifo},
     "«d.trv» es una tubería con nombre (FIFO) de otro usuario: no se ha escrito nada"},
    {"a FIFO nobody reads",
     ErrorCode::NoReader,
     {.fileKind = FileKind::Fifo},
     "«d.trv» es una tubería con nombre (FIFO) que nadie lee: no se ha escrito nada"},
    {"a socket",
     ErrorCode::NeverAnOutput,
     {.fileKind = FileKind::Socket},
     "«d.trv» es un socket, no un archivo normal: no se ha escrito nada"},
    {"an unknown kernel path",
     ErrorCode::UnknownKernelPath,
     {.text = "sse\x1b"},
     "La variable de entorno TARVINEL_KERNELS pide «sse\\x1b», que no es ninguno de los caminos de cálculo de "
     "Tarvinel (scalar, avx2 o avx512): Tarvinel no se abre"},
    {"no hashing library",
     ErrorCode::HashUnavailable,
     {.text = "libcrypto.so.3: cannot open shared object file"},
     "No se puede calcular la suma de comprobación SHA-256: no se pudo cargar la biblioteca libcrypto de OpenSSL "
     "(libcrypto.so.3: cannot open shared object file)"},
    {"no regular file",
     ErrorCode::NotRegularFile,
     {},
     "«d.trv» no es un archivo normal (es una tubería, un dispositivo o un socket): Tarvinel solo lee archivos "
     "normales"},
    {"output appeared",
     ErrorCode::OutputExists,
     {},
     "«d.trv» apareció mientras Tarvinel trabajaba y no se ha reemplazado: pulse GO! de nuevo para decidir"},
    // The conversion and the gauge, word for word.
    {"no number", ErrorCode::NotAnInteger, {.text = "abc"}, "'abc' is not a valid integer value"},
    {"negative count", ErrorCode::OutOfRange, {}, "Value must be between 1 and 2147483647"},
};

// No system error is passed here, so none of these sentences carries a reason from the errno
// table.
TEST(SpanishMessagesTest, EachCodeInTheUsersWordsWithItsNumbers) {
    for (const MessageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spanishMessage(c.code, c.fields, "d.trv"), c.shown);
    }
}

// A failed file operation: a Spanish sentence naming the file, the system's
// reason from our own table, then the classic message.
struct FileCase {
    const char* name;
    ErrorCode code;
    // The errno of the failed call. 0 means there was no system call, and the sentence then has no
    // reason clause, as the last case shows.
    int systemError;
    const char* shown;
};

// Each expected string is the Spanish sentence for the code, then after a colon the phrase
// systemReason gives for the errno, then a full stop and the classic English words. One code can
// carry different errnos: InvalidFilename with ENOENT or ENOTDIR, and AccessDenied with EACCES,
// EROFS or EISDIR. ErrorCode{32} and ErrorCode{77}, built from raw numbers, fall into the «Error
// de entrada/salida» sentence and end with «I/O error» and that number. errno 77 has no phrase of
// its own, so «error del sistema 77» appears.
const FileCase kFileCases[] = {
    {"file not found", ErrorCode::FileNotFound, ENOENT,
     "No se encuentra «d.trv»: no existe el archivo o la carpeta. File not found"},
    {"missing folder", ErrorCode::InvalidFilename, ENOENT,
     "La carpeta de «d.trv» no existe o el nombre no es válido: no existe el archivo o la carpeta. Invalid filename"},
    {"a file for a folder", ErrorCode::InvalidFilename, ENOTDIR,
     "La carpeta de «d.trv» no existe o el nombre no es válido: una parte del nombre no es una carpeta. "
     "Invalid filename"},
    {"read-only file", ErrorCode::AccessDenied, EACCES,
     "No se permite el acceso a «d.trv»: permiso denegado. File access denied"},
    {"read-only file system", ErrorCode::AccessDenied, EROFS,
     "No se permite el acceso a «d.trv»: el sistema de archivos es de solo lectura. File access denied"},
    {"a folder", ErrorCode::AccessDenied, EISDIR,
     "No se permite el acceso a «d.trv»: es una carpeta. File access denied"},
    {"disk full", ErrorCode::DiskFull, ENOSPC,
     "No se pudo escribir «d.trv» entero: no queda espacio en el dispositivo. Disk full"},
    {"size limit", ErrorCode::DiskFull, EFBIG,
     "No se pudo escribir «d.trv» entero: el archivo es demasiado grande. Disk full"},
    {"device", ErrorCode::DeviceError, EIO,
     "Error de entrada/salida con «d.trv»: error de entrada/salida del dispositivo. I/O error 1117"},
    {"a system code", ErrorCode{32}, EPIPE, "Error de entrada/salida con «d.trv»: tubería rota. I/O error 32"},
    {"an unlisted errno", ErrorCode{77}, 77, "Error de entrada/salida con «d.trv»: error del sistema 77. I/O error 77"},
    {"no system call", ErrorCode::ReadBeyondEnd, 0, "«d.trv» terminó antes de lo esperado. Read beyond end of file"},
};

// Fields are left empty: only the code, the name and the errno shape these sentences.
TEST(SpanishMessagesTest, AFailedFileOperationNamesTheFileAndTheReasonInSpanish) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        // The errno goes in as a fourth argument. The three-argument calls in the test above give
        // no system reason.
        EXPECT_EQ(spanishMessage(c.code, {}, "d.trv", c.systemError), c.shown);
    }
}

// A name holding %1 and a non-ASCII letter comes out unchanged, so the inserted name is not
// scanned again for placeholders.
TEST(SpanishMessagesTest, TheNameIsTakenAsItIs) {
    EXPECT_EQ(spanishMessage(ErrorCode::DamagedHeader, {.line = 1}, "/tmp/año 100%1.trv"),
              "La cabecera de «/tmp/año 100%1.trv» está dañada (línea 1)");
    // An empty name is still quoted, giving «».
    EXPECT_EQ(notARegularFileMessage(""),
              "«» no es un archivo normal (es una tubería, un dispositivo o un socket): Tarvinel solo lee archivos "
              "normales");
}

}  // namespace
}  // namespace tarvinel::messages
