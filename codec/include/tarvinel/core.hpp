// Tarvinel codec, its core: turns any bytes into a mail-safe text (.trv)
// and back, in memory.
//
// The core knows nothing of files, folders, signals or the operating system,
// nor of a window or a terminal: a run reads through a ByteInput and writes
// through a ByteOutput, callers see progress and ask for cancellation through
// ProgressSink, and every failure is one of the exceptions declared here. It
// builds wherever standard C++20 does (a page in a browser included); the
// one thing it asks of its platform is SHA-256 (makeSha256).
// <tarvinel/codec.hpp> adds the file layer on top: paths, descriptors and
// atomic outputs for the native programs.
//
// Text format (both methods):
//   header line   "*** INICIO *** NAME *** COUNT Bytes *** "           (1.2)
//                 "*** INICIO *** NAME *** COUNT Bytes *** W De Ancho ***" (2.0)
//   data lines    method 2.0: 13 bytes -> 16 chars (codes 33..126),
//                             W groups (16*W chars) per line, W in 1..5
//                 method 1.2: 7 bytes -> 8 chars (codes 33..160),
//                             9 groups (72 chars) per line
//   footer line   "*** FINAL *** NAME *** Codificado en Tarvinel X.Y ***"
//   optional      "*** SHA256 <64 lowercase hex digits>" of the bytes
//                 encoded (see EncodeOptions::checksum); the older form
//                 "*** SHA-256 <64 lowercase hex digits> ***" is still read
// Every line ends in CR LF. The encoder pads the input to whole groups with
// the bytes 1, 2, ..., n (n >= 1); the decoder drops them by COUNT.
//
// Contracts shared by every routine below:
//   * An output receives its bytes all at once: the run writes them through
//     one ByteWriter and commits it only after its last byte. On any failure,
//     or on cancellation, the writer is dropped uncommitted.
//   * Memory is bounded (a few buffers of a few hundred KiB), whatever the
//     size of the input.
//   * Inputs of 2147483648 bytes or more are refused before anything is
//     written: the byte count field is a signed 32-bit number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvinel {

// ---------------------------------------------------------------------------
// Errors
//
// Every failure the codec raises is a tarvinel::Error: a named code and the
// fields that code sets (the line, column and numbers of a fault in a text,
// the method and width concerned, the text that is no number), so that a
// front end words its own message from data alone. what() is the codec's
// English wording of the same code and fields (englishMessage); the file
// layer's codes keep the numbers of the classic table, so what() reads as it
// always has.
//
// The classes derived from Error stay as the names of the kinds of fault
// (EInOutError and ESpecialOutput for the file layer, EConvertError,
// ERangeError, EDataError for the text and the run's arguments,
// EChecksumMismatch, ECancelled, EKernelPath): a caller may catch a kind,
// but they add no data, and what accessors they have read fields(). code()
// and fields() tell everything there is to know, and front ends read those,
// never the class.

enum class ErrorCode : std::int32_t {
    // File layer (EInOutError). Below 100 the operating system's code of the
    // failed call; a code without a name here is passed through as it came.
    FileNotFound = 2,
    InvalidFilename = 3,  // also a folder that does not exist
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    OutputExists = 17,  // a Destination::newFile whose path is taken
    ReadBeyondEnd = 100,
    DiskFull = 101,
    InvalidNumericInput = 106,
    DeviceError = 1117,  // EIO; read as code 5 it would blame access rights
    // Text to number (EConvertError; fields().text) and the gauge's range
    // (ERangeError).
    NotAnInteger = 2001,
    OutOfRange = 2002,
    // The text or the run's arguments (EDataError). line(), when set, is the
    // 1-based line of the text where the fault was found.
    DamagedText = 2101,  // a fault told in words of its own (EDataError(message))
    NoEnvelope = 2102,
    DamagedHeader = 2103,
    InvalidWidth = 2104,    // fields().got: the width asked for
    FileTooLarge = 2105,    // 2 GiB or more: the byte count field is 32-bit (got: the
                            // input's size when known, expected: the most it may be)
    NotRegularFile = 2106,  // a pipe, device or socket where only a regular file will do
    LineTooLong = 2107,
    ChecksumMismatch = 2108,  // the checksum line after the footer (EChecksumMismatch)
    // What strict decoding found in the data lines.
    WrongLineLength = 2110,  // got: characters of the line; expected: the layout's
    BadCharacter = 2111,     // column: the first character outside the alphabet
    TooManyLines = 2112,     // more data lines than the byte count gives
    EndsEarly = 2113,        // got of expected groups before the footer
    PadBytes = 2114,         // the pad bytes do not match the byte count
    // The footer names the other method than the one the header's form
    // told (method: the footer's).
    FooterNamesOtherMethod = 2115,
    // The text refused the method or width the caller chose, and its
    // envelope names others (see DecodeOptions::reportHeaderMismatch):
    // method and width are the envelope's, chosenMethod and chosenWidth the
    // caller's (width 0: none named, or method 1.2).
    HeaderMismatch = 2116,
    NoKnownMethod = 2117,     // neither the footer nor the header's form names one
    NoHeaderWidth = 2118,     // the header's width character is no digit 1 to 5
    NothingRecovered = 2119,  // lenient decoding found no whole group
    // A file split into parts (see FilePart): got is the part's number,
    // expected the count of parts, offset and length its slice.
    DamagedPartLines = 2120,  // the lines after a part's footer cannot be read
    PartMissing = 2121,       // no text of the part was given
    PartMismatch = 2122,      // the part's bytes do not match its slice's hash
    WholeMismatch = 2123,     // the joined bytes do not match the whole file's hash
    PartsDisagree = 2124,     // the part's slice does not fit the others of its set
    PartTooSmall = 2125,      // got: the largest part asked for; expected: the least
    // A FIFO, socket or device at the output that the run does not write
    // into (ESpecialOutput; fileKind: what it is); nothing was written.
    OthersSpecialFile = 2301,    // a FIFO or device that belongs to another user
    SpecialFileNotNamed = 2302,  // the user's own, at a name the user did not give
    NeverAnOutput = 2303,        // a socket or a block device
    NoReader = 2304,             // a FIFO that nobody reads
    // ProgressSink::cancelRequested() ended the run (ECancelled).
    Cancelled = 2201,
    // The kernel path TARVINEL_KERNELS forces (EKernelPath; text: the
    // variable's value).
    UnknownKernelPath = 2401,  // no path of that name
    KernelPathNotRun = 2402,   // this processor lacks its instructions
    // The SHA-256 of the checksum line could not be computed (text: the step).
    HashFailed = 2501,
    // No SHA-256 at all: the platform's hashing library could not be loaded
    // (text: the loader's reason, naming the library or the missing call).
    HashUnavailable = 2502,
    // The mail reader, a plugin loaded for an input that starts as a mail
    // (text: why). Either way the input can still be read as it stands.
    MailReaderUnavailable = 2601,  // the plugin could not be loaded
    MailUnreadable = 2602,         // it found no message it could parse
};

// What a fault is about, for a front end that names it in its message.
enum class ErrorTopic {
    File,  // a file or descriptor the run used: path() names it (empty for a descriptor)
    Text,  // the input's content: its envelope, data lines, or the numbers taken from them
    Run,   // neither (cancelled, the environment, or the machinery failed)
};
ErrorTopic topicOf(ErrorCode code) noexcept;

enum class Method { V20, V12 };

// What stands at an output path when it is no regular file, link or folder.
enum class FileKind { Fifo, Socket, CharacterDevice, BlockDevice };

// The numbers and words a fault carries; each code tells which it sets, the
// others stay as they are here.
struct ErrorFields {
    std::int64_t line = 0;    // 1-based line of the text; 0 when on no line
    std::int64_t column = 0;  // 1-based column of the line
    std::int64_t expected = 0;
    std::int64_t got = 0;
    std::optional<Method> method = std::nullopt;
    std::int32_t width = 0;
    std::optional<Method> chosenMethod = std::nullopt;
    std::int32_t chosenWidth = 0;
    std::optional<FileKind> fileKind = std::nullopt;
    std::string text = {};    // a text from the input, the caller or the environment, raw
    std::int64_t offset = 0;  // of a part's slice in its whole file
    std::int64_t length = 0;  // of that slice
};

class Error : public std::runtime_error {
public:
    // what() is englishMessage(code, fields).
    explicit Error(ErrorCode code, ErrorFields fields = {}, std::string path = {}, int systemError = 0);
    // The same fault in words of the caller's own; what() is `message`.
    Error(ErrorCode code, const std::string& message, ErrorFields fields, std::string path = {}, int systemError = 0);

    ErrorCode code() const noexcept { return code_; }
    const ErrorFields& fields() const noexcept { return fields_; }
    // fields().line.
    std::int64_t line() const noexcept { return fields_.line; }
    // The file concerned; empty when the fault is not about one named file.
    const std::string& path() const noexcept { return path_; }
    // errno of the system call that failed; 0 when no system call did.
    int systemError() const noexcept { return systemError_; }

private:
    ErrorCode code_;
    ErrorFields fields_;
    std::string path_;
    int systemError_;
};

// The codec's English words for a code and its fields: the classic table for
// the file layer, conversion and range, "Line N: " before a fault on a line.
std::string englishMessage(ErrorCode code, const ErrorFields& fields = {});

// A failed file operation. what() is the classic table's message for code():
//   2 "File not found"          3 "Invalid filename" (also a missing folder)
//   4 "Too many open files"     5 "File access denied"
//   100 "Read beyond end of file"  101 "Disk full"  106 "Invalid numeric input"
//   any other code: "I/O error %d".
// path() names the file concerned (may be empty) so that a command-line
// caller can say which file failed.
class EInOutError : public Error {
public:
    explicit EInOutError(ErrorCode code, std::string path = {}, int systemError = 0);
    // With the fields that say more than the code: an input refused for
    // what it is sets fields().fileKind (a character or block device).
    EInOutError(ErrorCode code, ErrorFields fields, std::string path);
    static std::string messageFor(ErrorCode code);
};

// An existing FIFO, socket or device at the output that the run refused to
// write into; code() says why (OthersSpecialFile, SpecialFileNotNamed,
// NeverAnOutput, NoReader), kind() (fields().fileKind) what it is. what()
// says both, e.g. "a FIFO that belongs to another user; not written".
class ESpecialOutput : public EInOutError {
public:
    ESpecialOutput(ErrorCode code, FileKind kind, std::string path);
    FileKind kind() const noexcept { return *fields().fileKind; }
};

// A text that does not convert to a 32-bit integer (see StrToInt):
// "'%s' is not a valid integer value"; fields().text is the text.
class EConvertError : public Error {
public:
    explicit EConvertError(std::string_view text);
};

// The gauge refuses a negative maximum: "Value must be between 1 and 2147483647".
class ERangeError : public Error {
public:
    ERangeError();
};

// The text is not a valid encoding, or the arguments of a run cannot be used
// (width, size, damaged header, no envelope). When line() is set, what()
// starts with "Line N: ". Given a message of its own without a code, the
// fault is ErrorCode::DamagedText.
class EDataError : public Error {
public:
    explicit EDataError(ErrorCode code, ErrorFields fields = {});
    explicit EDataError(const std::string& message, std::int64_t line = 0);
    EDataError(ErrorCode code, const std::string& message, std::int64_t line = 0);
};

// The checksum line after the footer does not match the decoded bytes (or
// is damaged): "checksum mismatch: the text was altered". Strict decoding
// fails with it; a path output is then left untouched.
class EChecksumMismatch : public EDataError {
public:
    EChecksumMismatch();
};

// The run was cancelled through ProgressSink::cancelRequested().
class ECancelled : public Error {
public:
    ECancelled();
};

// The environment forces a kernel path (see forcedKernelPathProblem) that
// cannot be taken. requested() (fields().text) is the variable's value as it
// was set.
//   UnknownKernelPath  "TARVINEL_KERNELS=sse: no such kernel path (scalar, avx2 or avx512)"
//   KernelPathNotRun   "TARVINEL_KERNELS=avx512: this processor cannot run that kernel path"
class EKernelPath : public Error {
public:
    EKernelPath(ErrorCode code, std::string requested);
    const std::string& requested() const noexcept { return fields().text; }
};

// ---------------------------------------------------------------------------
// Progress

// The gauge contract: MaxValue >= 0 and 0 <= Progress <= MaxValue. The
// window's gauge widget and the codec's reporting share this one model.
class GaugeModel {
public:
    std::int32_t maxValue() const noexcept { return max_; }
    std::int32_t progress() const noexcept { return progress_; }
    // Throws ERangeError when value < 0. Lowers Progress to value if needed.
    void setMaxValue(std::int32_t value);
    // Clamped to [0, MaxValue].
    void setProgress(std::int64_t value) noexcept;
    void addProgress(std::int64_t delta) noexcept { setProgress(std::int64_t{progress_} + delta); }
    // Whole percentage 0..100; 0 while MaxValue is 0.
    int percent() const noexcept;

private:
    std::int32_t max_ = 100;
    std::int32_t progress_ = 0;
};

// Implemented by the window and the command line. The codec calls it from
// the thread the run is on; an implementation that shows progress on another
// thread must hand the values over itself.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Start of a run: MaxValue is the input size (encoders) or the byte count
    // (decoders); Progress restarts at 0.
    virtual void maxValueChanged(std::int32_t maxValue) = 0;
    // Called when the whole percentage of Progress changes, never more often.
    virtual void progressChanged(std::int32_t progress) = 0;
    // The normal end of a run: Progress is back to 0 and a new run may start.
    // Not called when the run ends by an exception.
    virtual void runFinished() = 0;
    // Read between blocks (a few hundred KiB apart). Returning true ends the
    // run with ECancelled; nothing is written to the output path.
    virtual bool cancelRequested() { return false; }
};

// ---------------------------------------------------------------------------
// SHA-256, for the checksum line after the footer

// One hashing of a stream of bytes, fed block by block as a run reads or
// writes them. The core holds no hashing of its own: each platform gives
// one through makeSha256 (the native programs libcrypto's, loaded when first
// asked for, in the library tarvinel_sha256 that the core links there; a
// page in a browser its own).
class Sha256 {
public:
    static constexpr std::size_t kDigestSize = 32;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    virtual ~Sha256() = default;
    virtual void update(const void* data, std::size_t size) = 0;
    // The digest of every byte fed; ends the hashing.
    virtual Digest finish() = 0;
};

// A new hashing, for each run that needs one. Defined by the platform's
// library, not by the core; a failure of the hashing machinery is an Error
// ErrorCode::HashFailed, a library that cannot be loaded (the native
// programs load libcrypto at the first hashing) ErrorCode::HashUnavailable.
std::unique_ptr<Sha256> makeSha256();

// ---------------------------------------------------------------------------
// Where a run reads from and writes to

// One pass over an input's bytes, from its start.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Up to n bytes; fewer only at the end (0 at the end).
    virtual std::size_t read(void* buffer, std::size_t n) = 0;
    // The number of bytes, when it is known before they are read (a file, a
    // buffer); empty for a stream (a pipe), which the encoder refuses.
    virtual std::optional<std::int64_t> size() const = 0;
    // Up to n bytes from `offset` on, leaving the pass where it is; called
    // only when size() is known.
    virtual std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) = 0;
};

// A reader whose every byte is reached by offset (a file, a slice of one,
// a buffer): a pass reads them in turn through readAt().
class PositionedReader : public ByteReader {
public:
    std::size_t read(void* buffer, std::size_t n) override {
        const std::size_t got = readAt(position_, buffer, n);
        position_ += static_cast<std::int64_t>(got);
        return got;
    }

private:
    std::int64_t position_ = 0;  // where the pass's next read starts
};

// An input a run may read more than once: the decoder reads a text's
// envelope before its data, and again when it decodes by the footer's
// method. Each pass starts from the start; a stream that cannot go back
// goes on from where the last pass stopped.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    virtual std::unique_ptr<ByteReader> open() const = 0;
    // What errors and the encoder's default header name call the input.
    virtual std::string name() const { return {}; }
};

// One writing of an output.
class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    virtual void write(const void* data, std::size_t size) = 0;
    // Everything of making the bytes final that may take long (flushing a
    // file to disk); the run may still be cancelled after it.
    virtual void finishWriting() {}
    // The bytes become the output's: the point of no return. A writer
    // destroyed without it drops what it was given.
    virtual void commit() {}
};

// Where a run's bytes go. A run opens its writer only once its checks have
// passed, and a decode that starts over opens a new one.
class ByteOutput {
public:
    virtual ~ByteOutput() = default;
    virtual std::unique_ptr<ByteWriter> open() = 0;
};

// Bytes in memory as an input; they must outlive it.
class MemoryInput final : public ByteInput {
public:
    explicit MemoryInput(std::string_view bytes, std::string name = {}) : bytes_(bytes), name_(std::move(name)) {}
    std::unique_ptr<ByteReader> open() const override;
    std::string name() const override { return name_; }

private:
    std::string_view bytes_;
    std::string name_;
};

// An output in memory: bytes() holds what the last committed run wrote.
class MemoryOutput final : public ByteOutput {
public:
    std::unique_ptr<ByteWriter> open() override;
    const std::string& bytes() const noexcept { return bytes_; }

private:
    std::string bytes_;
};

// Where a line of an input starts.
struct TextPosition {
    std::int64_t offset = 0;  // of its first byte
    std::int64_t line = 1;    // its number, 1-based
    bool operator==(const TextPosition&) const = default;
};

// A part of an input: from `start` on, up to `end` (empty: the input's end).
struct TextSpan {
    TextPosition start;
    std::optional<std::int64_t> end = std::nullopt;
    bool whole() const noexcept { return start.offset == 0 && !end; }
};

// The input as it reads to the text at span.start: every byte before it is
// a space but the line ends, so that lines keep their numbers and offsets
// and no text before it is seen, and nothing after span.end is read. Any
// routine given it takes the text at span.start for the input's first.
// `input` must outlive it.
class TextAt final : public ByteInput {
public:
    TextAt(const ByteInput& input, TextSpan span) : input_(input), span_(span) {}
    std::unique_ptr<ByteReader> open() const override;
    std::string name() const override { return input_.name(); }

private:
    const ByteInput& input_;
    TextSpan span_;
};

// ---------------------------------------------------------------------------
// Decoding modes

enum class DecodeMode {
    // Every character must be in the method's alphabet, every line must have
    // the encoder's length and the group count and pad bytes must be exactly
    // what the encoder writes for byteCount. Anything else: EDataError naming
    // the line, and nothing written.
    Strict,
    // Recovers what a damaged text still holds. The envelope may be quoted
    // in a reply ("> " before every line) or indented. The data characters
    // are taken in order across line ends, blanks and quote marks dropped,
    // and cut into groups, so lost, doubled, re-wrapped or joined lines
    // cost only what they lost. Characters outside the alphabet decode by
    // the plain formulas (their group is damaged); a method 1.2 text whose
    // codes 128 to 160 went through a Latin-1 or Windows-1252 to UTF-8
    // conversion is converted back. Writes the whole groups decoded, never
    // more than byteCount bytes (a text that ends early gives fewer), and
    // tells each problem through DecodeOptions::onFinding. Fails only when
    // nothing at all can be recovered. The width only tells which line
    // lengths are the encoder's. The data are also read line by line, each
    // line giving the groups the layout puts on it and what follows them
    // passed over (what a program added after a line's groups); the text is
    // read once more to weigh the two readings, and the one the pad bytes,
    // the byte count and the checksum line confirm best is written
    // (FindingKind::Reading tells which, when they differ). A line of any
    // length is read in bounded memory.
    Lenient,
};

// ---------------------------------------------------------------------------
// Envelope inspection

inline constexpr std::string_view kMetodo12 = "Tarvinel 1.2";
inline constexpr std::string_view kMetodo20 = "Tarvinel 2.0";
inline constexpr std::string_view kMetodoDesconocido = "Desconocido";

// The method's name as its footer writes it and the window offers it.
constexpr std::string_view methodName(Method method) noexcept { return method == Method::V12 ? kMetodo12 : kMetodo20; }

// Method 2.0 lines hold kMinWidth to kMaxWidth groups: what the encoder
// writes, the strict decoder accepts and every front end offers.
inline constexpr std::int32_t kMinWidth = 1;
inline constexpr std::int32_t kMaxWidth = 5;

enum class HeaderForm {
    V20,  // ends " De Ancho ***"
    V12,  // ends " Bytes *** "
    Unknown,
};

// Whether a text has an envelope, and if not, why.
enum class EnvelopeStatus {
    Found,
    NoHeader,          // no line starts with "*** INICIO ***"
    HeaderOnLastLine,  // the first such line ends the text
    DamagedHeader,     // the header's fields cannot be cut
};

struct EnvelopeInfo {
    // Found: every field below is read. DamagedHeader: headerLine alone.
    EnvelopeStatus status = EnvelopeStatus::NoHeader;
    std::int64_t headerLine = 0;  // 1-based
    std::string name;             // header characters 16 .. p-2, raw bytes
    // The byte count as LeerBytesCabecera reads it; empty when the field is
    // no 32-bit number. byteCountText is the field as it stands, for showing.
    std::optional<std::int32_t> byteCount;
    std::string byteCountText;
    // The header's character at L - 13, as the window's width box takes it
    // (a method 1.2 header holds a digit of the count or a blank there).
    char widthChar = 0;
    // widthChar as a width: set when it is a digit 1 to 5.
    std::optional<std::int32_t> width;
    HeaderForm form = HeaderForm::Unknown;
    // The 12 characters cut from the footer; empty optional: no footer.
    std::optional<std::string> footerMethod;
    // The method the envelope names: see methodOf.
    std::optional<Method> method;
    std::int64_t footerLine = 0;  // 1-based, 0 when no footer
    bool hasChecksum = false;     // a checksum line follows the footer
};

// Reads header and footer by the envelope's cutting rules. Trailing spaces
// and tabs are dropped from both lines first (a header then ending in
// "Bytes ***" gets back its one trailing space). I/O errors are thrown.
// A text without header is read to its end: `progress`, when given, may
// cancel the search (ECancelled).
EnvelopeInfo readEnvelope(const ByteInput& input, ProgressSink* progress = nullptr);
// As lenient decoding reads it: header, footer and checksum line are also
// found behind the quote marks of a reply ("> ") or leading blanks, and a
// footer joined to the line before it still counts.
EnvelopeInfo readEnvelope(const ByteInput& input, DecodeMode mode, ProgressSink* progress = nullptr);
// The header alone, as readEnvelope reads it, without looking for the
// footer (footerMethod stays empty, footerLine 0, method is the header
// form's): its name and fields, for a caller that needs them before a
// strict decode, which reaches the footer itself.
EnvelopeInfo readHeader(const ByteInput& input, ProgressSink* progress = nullptr);
// The byte count of the text's header; 0 when the text has no envelope (no
// header, or the header is its last line). A header whose count field cannot
// be cut fails with EDataError "Damaged header"; a field that is not a
// number fails with EConvertError.
std::int32_t LeerBytesCabecera(const ByteInput& input);

// Decoding method named by an envelope: the footer's method when it is one of
// the two, otherwise the header's form; empty when neither tells.
std::optional<Method> methodOf(const EnvelopeInfo& info);

// The error decoding gives a text whose envelope was not found (status not
// Found): DamagedHeader on the header's line, else NoEnvelope.
EDataError missingEnvelope(const EnvelopeInfo& info);

// ---------------------------------------------------------------------------
// Several texts in one input
//
// A mail, a thread of replies or texts pasted one after another hold
// several texts. Each is found by its header, in order, and read through a
// TextAt of its place; a search goes on from where the last decode stopped
// reading (DecodeResult::readUpTo), so that the texts are read once.

struct TextPlace {
    TextPosition header;       // its header line
    TextPosition afterHeader;  // the line after it: where the search for the
                               // next text goes on when this one does not decode
    bool quoted = false;       // behind quote marks or blanks
};

// The first text whose header line starts at or after `from` (a line's
// start), its header found as `mode` finds it: strict, at a line's start;
// lenient, also behind the quote marks of a reply or blanks. A header on
// the input's last line counts for none, as for readEnvelope. Empty when
// there is none.
std::optional<TextPlace> findText(const ByteInput& input, TextPosition from = {}, DecodeMode mode = DecodeMode::Strict,
                                  ProgressSink* progress = nullptr);

// Every text of the input, in order, reading it all: for a caller that
// lists them, or must know before it writes that there is only one.
std::vector<TextPlace> findTexts(const ByteInput& input, DecodeMode mode = DecodeMode::Strict,
                                 ProgressSink* progress = nullptr);

// The span of the text at places[i] (as findTexts gives them), up to the
// next one's header: lenient decoding takes a header behind quote marks
// wherever it is, and must not reach the next text's.
TextSpan textSpanOf(const std::vector<TextPlace>& places, std::size_t i);

// ---------------------------------------------------------------------------
// Runs

// The size of the longest text an encoder writes (a 2147483647-byte input
// at the layout that takes the most characters) with room for its header,
// its footer and a little text around them. A longer text cannot decode.
std::int64_t largestText();

// The data lines an encoder writes for byteCount bytes by `method` (and
// `width` groups a line, method 2.0): what a byte count asks of a text.
std::int64_t dataLinesFor(Method method, std::int32_t width, std::int64_t byteCount);

// One part of a file split into texts of a bounded size, for channels
// that cap a message (a web mail clips, a chat cuts): each part is a
// complete text of one slice of the file, under the name NAME.001,
// NAME.002, ..., so that any decoder of the format gives slices that
// joined in order are the file. After the footer (and the checksum line,
// when there is one) come these lines, each within 76 characters, which
// readers that stop at the footer never see (docs/parts.md):
//   *** PART <n> OF <count> ID <16 hex digits>
//   *** AT <offset> SIZE <length> OF <whole size>
//   *** SLICE <SHA-256 of the slice, 64 hex digits>
//   *** WHOLE <SHA-256 of the whole file>           (the last part only)
// Numbers are decimal, without leading zeros; hex digits lowercase.
struct FilePart {
    std::string id;           // the first 16 hex digits of the whole file's SHA-256
    std::int64_t number = 1;  // 1-based
    std::int64_t count = 1;
    std::int64_t offset = 0;  // of the slice in the whole file
    std::int64_t length = 0;
    std::int64_t wholeSize = 0;
    std::string sliceDigest;  // set by the encoder as it reads the slice
    std::string wholeDigest;  // the last part's; empty in the others
    bool last() const noexcept { return number == count; }
    bool operator==(const FilePart&) const = default;
};

struct EncodeOptions {
    Method method = Method::V20;
    std::int32_t width = 4;           // method 2.0 only; same rules as Codificar20
    std::optional<std::string> name;  // header name; default: headerNameFor(input)
    // Writes the SHA-256 line after the footer. Without it the text is
    // byte for byte what it always was. The line finds accidental damage
    // only: whoever alters a text can recompute it, and it does not cover
    // the header's name.
    bool checksum = false;
    // Encodes this part's slice of the input alone and writes its part
    // lines after the footer (see FilePart); the name is the part's.
    std::optional<FilePart> part = std::nullopt;
};

// What kind of problem lenient decoding worked around. The first four are
// of the text's form, which a mailer or an editor changes without losing a
// character; the others cost data, or may have.
enum class FindingKind {
    Quoted,        // the envelope behind quote marks or blanks
    Blanks,        // blanks inside the data
    Converted,     // method 1.2 characters converted to UTF-8 on the way
    LineLength,    // lines of another length than the encoder's (re-wrapped, joined)
    DamagedGroup,  // characters outside the alphabet: a group taken as damaged
    ExtraLines,    // more lines, or more data, than the byte count gives
    PadBytes,      // the pad bytes do not match the byte count
    EndsEarly,     // fewer bytes than the byte count
    ChecksumMismatch,
    // Which reading of the data was taken, across line ends or line by
    // line, and what confirms it; told only when the two give other bytes.
    Reading,
};

// A problem lenient decoding found and worked around.
struct Finding {
    std::int64_t line = 0;  // 1-based line of the text; 0 when on no line
    std::string message;    // e.g. "text ends early: 1,820 of 5,005 bytes recovered"
    FindingKind kind = FindingKind::DamagedGroup;
    // Joining a split file: the part whose text it is in (its number), so
    // that the line is told in that part's file; 0 for none.
    std::int64_t part = 0;
};

// What a decode goes by. Whatever the caller leaves empty is taken from the
// text's envelope, in this order:
//   method     strict: the header's form, which the footer confirms as the
//              decode reaches it; when the footer names the other method,
//              the text is decoded again by that one. A form that tells no
//              method has the footer read first, and lenient decoding reads
//              the whole envelope first: the footer's method, else the
//              form's. Neither: ErrorCode::NoKnownMethod.
//   width      method 2.0 only: the header's width character, a digit 1 to
//              5; any other: ErrorCode::NoHeaderWidth.
//   byteCount  the header's count as LeerBytesCabecera reads it (0 when the
//              text has no envelope), whatever the mode.
// A header whose fields cannot be cut, when one is needed, fails with
// DamagedHeader. The count is checked first (ERangeError when negative),
// then the width (EDataError InvalidWidth): before the input is opened when
// the caller gives them all, else once the header is read.
struct DecodeResult;
struct DecodeOptions {
    std::optional<Method> method = std::nullopt;
    std::optional<std::int32_t> width = std::nullopt;  // method 2.0 only; same rules as Decodificar20
    std::optional<std::int32_t> byteCount = std::nullopt;
    DecodeMode mode = DecodeMode::Strict;
    // Lenient decoding tells each problem here as it finds it. The text
    // (from a stranger) is quoted raw: escape it before showing it.
    std::function<void(const Finding&)> onFinding = {};
    // Strict decoding by a method or width the caller gives: a text that
    // refuses them (a fault in its data lines, or a width above 5) while its
    // envelope names another method, or a method 2.0 header another width,
    // ends with ErrorCode::HeaderMismatch rather than with the fault found:
    // what the user chose, not the line the decoder stumbled on, is what
    // they have to hear.
    bool reportHeaderMismatch = false;
    // Called once the text is decoded and checked, right before the output
    // is committed; an exception from it drops the output, as any failure
    // does. For a caller that learns only then whether to keep it (another
    // text after this one, where only one may be written).
    std::function<void(const DecodeResult&)> beforeCommit = {};
};

// What the checksum line after the footer said of the decoded bytes.
enum class ChecksumStatus { None, Ok, Mismatch };

struct DecodeResult {
    std::int64_t bytesWritten = 0;
    // Lenient decoding found problems (each told through onFinding): the
    // bytes written may differ from those encoded.
    bool damaged = false;
    ChecksumStatus checksum = ChecksumStatus::None;
    // What the decode went by, given or taken from the envelope (width 0
    // for method 1.2).
    Method method = Method::V20;
    std::int32_t width = 0;
    std::int32_t byteCount = 0;
    // The last line the decode read (the footer, the line after it, or the
    // line lenient decoding stopped at): findText from here finds the text
    // after this one.
    TextPosition readUpTo;
};

// Encodes the whole input, whose size must be known (EDataError
// NotRegularFile for a stream).
void encode(const ByteInput& input, ByteOutput& output, const EncodeOptions& options, ProgressSink* progress = nullptr);
// Each block of output is written only once its checks have passed; the
// bytes of blocks before a failing one are out (so is every byte when the
// checksum fails, which is known only at the end), but never committed.
// A decode by the header form's method that the footer refuses has written
// nothing: a full data line of one method is never one of the other, and a
// text of one line holds its bytes back until the footer. The checksum
// line, when the text has one, is always verified.
DecodeResult decode(const ByteInput& input, ByteOutput& output, const DecodeOptions& options,
                    ProgressSink* progress = nullptr);

// ---------------------------------------------------------------------------
// Files split into parts (see FilePart)

// How a file is cut: slices of sliceLength bytes, the last one shorter or
// equal, at least one part (a file of 0 bytes gives one empty part).
struct PartPlan {
    std::string id;
    std::int64_t count = 1;
    std::int64_t sliceLength = 0;
    std::int64_t wholeSize = 0;
    std::string wholeDigest;
    // Part `number` (1-based), its slice digest left to the encoder.
    FilePart part(std::int64_t number) const;
};

// The name of part `number` of `count` of the file `name`: NAME.001, with
// as many digits as the count needs, three at least.
std::string partName(std::string_view name, std::int64_t number, std::int64_t count);
// The file's name given the name of one of its parts (NAME.001 -> NAME);
// empty when it has no such ending.
std::optional<std::string> wholeNameOf(std::string_view partName);

// The least bound on a part's text that holds a full data line of the
// file `name` by `options`, whatever the file's size: a smaller one is
// wrong usage, known before the file is read.
std::int64_t smallestPartText(const EncodeOptions& options, std::string_view name);
// Reads the input once, for its SHA-256, and cuts it in slices as long as
// lets the text of every part (header, data, footer, checksum line and
// part lines, line ends included) take at most `largestPartText` bytes.
// A bound below smallestPartText: EDataError PartTooSmall.
PartPlan planParts(const ByteInput& input, const EncodeOptions& options, std::int64_t largestPartText,
                   ProgressSink* progress = nullptr);

// The part lines of a text: empty when the line after its footer (and
// checksum line) is no part line, as in any text not split; lines that
// start as part lines but do not read as such fail with EDataError
// DamagedPartLines on their line. The text is read to its footer.
std::optional<FilePart> readFilePart(const ByteInput& text, ProgressSink* progress = nullptr);

// A cheap look at the input's last 64 KiB, where a part's lines end it:
// false when no part line starts there, so that an input that holds no
// part is not read for them (a stream, whose end cannot be looked at,
// gives false).
bool mentionsPartLines(const ByteInput& input);

// Whether two parts are of one file's set: its id, count and size.
bool samePartSet(const FilePart& a, const FilePart& b) noexcept;

// A part's place in a set, from what one of its siblings says: the slice
// of part `number` in the set `known` belongs to (its offset and length;
// digests empty).
FilePart siblingPart(const FilePart& known, std::int64_t number);
// The parts of the set of `given` (parts of one file: one id and count)
// that are not among them, in order: the first `most` of them. A count
// read from a stranger's text may be huge; missingPartCount says how many
// there are in all.
std::vector<FilePart> missingParts(const std::vector<FilePart>& given, std::size_t most = 100);
std::int64_t missingPartCount(const std::vector<FilePart>& given);
// The error that names a missing part: "part 3 of 7, bytes 200,000-299,999,
// is missing".
EDataError partMissing(const FilePart& part);

// A part's text, as joinParts reads it.
struct GivenPart {
    FilePart part;
    const ByteInput* text = nullptr;
};
// Joins the parts of one file into `output`, through one writer, reading
// each part's text in turn (memory stays bounded). Strict: every part must
// be given (PartMissing) and decode without fault, each slice must match
// its digest (PartMismatch) and the whole the last part's (WholeMismatch);
// anything else fails and nothing is committed. Lenient: each part is
// decoded leniently, and what is missing or lost is written as zeros at
// its place, told through options.onFinding; damaged is then set.
// Parts that do not fit together (other offsets, sizes, counts or ids)
// fail with PartsDisagree in either mode.
DecodeResult joinParts(std::vector<GivenPart> parts, ByteOutput& output, const DecodeOptions& options,
                       ProgressSink* progress = nullptr);

// Whether a text decodes without fault, every value taken from its envelope
// and nothing written: the verdict of `info`. Cancellation is thrown; any
// other error is the fault.
struct TextCheck {
    std::optional<Error> fault;  // why strict decoding refuses the text
    // What the checksum line says of the decoded bytes; of the bytes lenient
    // decoding recovers when strict decoding refuses the text (Mismatch
    // when even that fails). None without a checksum line.
    ChecksumStatus checksum = ChecksumStatus::None;
};
TextCheck checkText(const ByteInput& input, ProgressSink* progress = nullptr);

// The SHA-256 of the bytes `decode` gives, written nowhere: tells a text
// that repeats an earlier one (a reply quoting it, the same text in a
// mail's body and its attachment) from one that differs.
Sha256::Digest decodedDigest(const ByteInput& input, const DecodeOptions& options, ProgressSink* progress = nullptr);

// Several texts of one input written in turn (a saved mail, a thread of
// replies). A text whose header name and decoded bytes equal an earlier
// one's is a repeat (a reply quoting it): told and skipped. One under an
// earlier one's name with other bytes is not written over it.
class RepeatedTexts {
public:
    enum class Kind {
        New,        // noted: a later text is compared to it
        Repeat,     // the earlier text's name and bytes
        NameTaken,  // the earlier text's name, other bytes
    };
    struct Verdict {
        Kind kind = Kind::New;
        std::size_t earlier = 0;  // of Repeat and NameTaken; of New, its own: the order noted, from 0
    };
    // The decodedDigest of one text, asked for only when a later text
    // shares its name (most never do), and at most once.
    using DigestOf = std::function<Sha256::Digest(ProgressSink* progress)>;

    // What the text under `headerName`, whose bytes `digestOf` gives, is to
    // those noted so far; a new one is noted. A text that does not decode
    // repeats nothing. Cancellation is thrown.
    Verdict classify(const std::string& headerName, DigestOf digestOf, ProgressSink* progress = nullptr);

private:
    struct Earlier {
        std::string headerName;
        DigestOf digestOf;
        std::optional<Sha256::Digest> digest;
    };
    static bool sameBytes(Earlier& earlier, const DigestOf& later, ProgressSink* progress);

    std::vector<Earlier> texts_;
};

// ---------------------------------------------------------------------------
// Kernel paths
//
// The hot loops run on the best instruction set this processor has (AVX-512
// with VBMI, else AVX2, else plain x86-64), chosen at the first run. The
// environment variable TARVINEL_KERNELS (scalar, avx2 or avx512; unset or
// empty: the best) forces one, for tests and benchmarks.

// What keeps the path TARVINEL_KERNELS forces from being taken: nothing
// when the variable is unset or empty or names a path this processor runs;
// else the error naming the problem. It only reports: a program asks before
// its first run and refuses to start, since a run on another path than the
// forced one would test or measure the wrong thing. (A program that does
// not ask gets the best path.)
std::optional<EKernelPath> forcedKernelPathProblem();

// ---------------------------------------------------------------------------
// Names and conversions

// The name written into header and footer: the part after the last '/', with
// '*' and control characters (codes < 32 and 127) replaced by '_'.
std::string headerNameFor(std::string_view inputPath);

// A header name made safe as a bare output file name: reduced to its part
// after the last '/' or '\'; bytes that are not valid UTF-8 read as
// Windows-1252 (result in UTF-8); control, format, bidirectional and
// invisible characters and every blank but the space U+0020 (as visibleText
// escapes them) replaced by '_', so that no run of blanks hides an
// extension; a leading '.' or '-' (a hidden file, an option) and a trailing
// '.' or ' ' replaced by '_'. Empty optional when nothing usable is left
// (empty, or only dots and spaces).
std::optional<std::string> outputNameFromHeader(std::string_view headerName);

// Text from a file or a file name made safe to show on a terminal or in a
// message: every byte of a control character (C0, DEL, C1, as a byte or in
// UTF-8), of a Unicode format or bidirectional character, of a blank other
// than the space U+0020, of a character shown as nothing, or of invalid
// UTF-8 is shown as \xNN; other UTF-8 stays as it is. A result longer than
// maxBytes is cut there (between characters) and ends in "...".
inline constexpr std::size_t kMaxVisibleText = 512;
std::string visibleText(std::string_view text, std::size_t maxBytes = kMaxVisibleText);

// INPUT with the extension of its file-name part replaced by ".trv": only the
// last dot of the part after the last '/' counts, and not a dot at its start
// ("a/b.c/README" -> "a/b.c/README.trv", ".bashrc" -> ".bashrc.trv",
// "x.tar.gz" -> "x.tar.trv").
std::string encodedNameFor(std::string_view inputPath);

// The folder part of a path: everything up to and including its last '/'
// (empty when it has none).
std::string folderPart(std::string_view path);

// Text to signed 32-bit integer: leading spaces, optional sign, decimal
// digits, or hex digits after '$', 'x', 'X', "0x" or "0X"; nothing may
// follow. Anything else, and values out of range: EConvertError.
std::int32_t StrToInt(std::string_view text);

}  // namespace tarvinel
