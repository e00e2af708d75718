// Tarvinel codec, its file layer: encodes and decodes files, by path or
// descriptor, on a POSIX system. The in-memory core it builds on is
// <tarvinel/core.hpp>, included here; this header adds paths, descriptors,
// atomic outputs, folders and signals.
//
// Contracts shared by every routine below:
//   * Paths are byte strings used as given (relative ones against the
//     current folder). The input is only ever opened for reading.
//   * An output path receives its bytes all at once: the text or data goes
//     to a new temporary file in the output's folder (created for the owner
//     alone), which is flushed to disk and renamed onto the output path only
//     after its last byte. On any failure, or on cancellation, the temporary
//     is removed and whatever was at the output path before is untouched.
//     The output's folder is opened once and everything happens relative to
//     it. A symbolic link at the output path is never followed, whatever it
//     leads to: it is replaced by the new file (or, where nothing may be
//     replaced, counts as something there) and what it points to is left
//     alone. The output may be the input.
//   * Only a name the user gave (Destination::namedByUser) may be written
//     straight, without a temporary: a name of a descriptor the process
//     holds (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) through
//     that descriptor, and an existing FIFO or character device (/dev/null,
//     a terminal, the user's own FIFO) when it belongs to the user or to
//     root. Any other FIFO or device at the output, another user's above
//     all, and every socket and block device, is refused (ESpecialOutput)
//     with nothing written, whatever the folder. A FIFO that nobody reads
//     is refused at once rather than waited for.
//   * A new file gets the permission bits of the input it comes from, less
//     execution and the umask (input mode & 0666 & ~umask): the text of a
//     private file is private. An input with no mode of its own (a pipe,
//     standard input) gives 0666 & ~umask.
//   * A replaced file keeps its owner, group and permission bits where the
//     process may set them; where the group cannot be kept, the new file
//     gives no access to group and others. No file that another user owns is
//     replaced in a sticky folder that everyone may write (/tmp), not even
//     by root.
//   * Inputs of 2147483648 bytes or more are refused before anything is
//     written, and memory is bounded, as the core's contracts say.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvinel/core.hpp"

namespace tarvinel {

// ---------------------------------------------------------------------------
// Where a run reads from

struct Destination;

// A path, opened for reading by the codec, or a descriptor opened by the
// caller: then every read of the run goes through that one descriptor,
// from its start when it can seek, and it is left open. Character and block
// devices are refused as inputs ("File access denied").
struct Source {
    Source(std::string p) : path(std::move(p)) {}
    Source(const char* p) : path(p) {}
    // `name` names the input in errors.
    static Source descriptor(int d, std::string name) {
        Source source(std::move(name));
        source.fd = d;
        return source;
    }
    // A copy the caller made of an input that has no mode of its own
    // (standard input, a pipe): its own mode says nothing of the data.
    static Source copy(int d, std::string name) {
        Source source = descriptor(d, std::move(name));
        source.hasOwnMode = false;
        return source;
    }

    // The same input read as a TextAt of `span` reads it: one text of
    // several.
    Source within(TextSpan span) const {
        Source source = *this;
        source.text = span;
        return source;
    }

    std::string path;
    int fd = -1;
    // false: new outputs get the mode of any new file rather than this
    // input's (see the contracts at the top).
    bool hasOwnMode = true;
    // The part of the input every routine reads (see TextAt): the whole of
    // it unless set by within().
    TextSpan text = {};
};

// An input whose outputs go beside it. Its folder is opened once and the
// input relative to it, and both stay open: every read goes through fd(),
// and an output created with Destination::inFolder(folderFd(), NAME, ...)
// lands in that same folder, whatever its path names meanwhile (a folder
// renamed, or swapped for a link, during the run). A named pipe is opened
// without waiting for a writer (fd() is then non-blocking). Folders and
// character and block devices are refused ("File access denied").
class OpenedInput {
public:
    explicit OpenedInput(const std::string& path);
    ~OpenedInput();
    OpenedInput(const OpenedInput&) = delete;
    OpenedInput& operator=(const OpenedInput&) = delete;

    const std::string& path() const noexcept { return path_; }
    int fd() const noexcept { return fd_; }
    int folderFd() const noexcept { return folderFd_; }
    bool isRegular() const noexcept { return regular_; }
    Source source() const { return Source::descriptor(fd_, path_); }
    // True when `output` would write this very file: its path names it,
    // directly or through a link, or its descriptor is open on it.
    bool isWrittenBy(const Destination& output) const;

private:
    std::string path_;
    int folderFd_ = -1;
    int fd_ = -1;
    bool regular_ = false;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

// ---------------------------------------------------------------------------
// The four routines and the two probes, as the window calls them.

// Method 2.0: width groups per data line. width < 1 fails (EDataError) before
// anything is written; width > 5 is taken as 5.
void Codificar20(const std::string& input, const std::string& output, std::int32_t width,
                 ProgressSink* progress = nullptr);
// width: groups of every full data line (the header's width): 1 to 5 when
// strict, 0 or more when lenient; any other width fails clearly (EDataError)
// before anything is read. A negative byteCount fails with ERangeError.
// A text without envelope fails with EDataError "No envelope found".
void Decodificar20(const std::string& input, const std::string& output, std::int32_t width, std::int32_t byteCount,
                   ProgressSink* progress = nullptr, DecodeMode mode = DecodeMode::Strict);
void Codificar12(const std::string& input, const std::string& output, ProgressSink* progress = nullptr);
void Decodificar12(const std::string& input, const std::string& output, std::int32_t byteCount,
                   ProgressSink* progress = nullptr, DecodeMode mode = DecodeMode::Strict);

// Size in bytes of an existing file (opened for reading only). A folder gives
// "File access denied"; 2 GiB or more fails with EDataError "File too large".
std::int32_t TamanoArchivo(const std::string& path);
// The byte count of the text's header; 0 when the text has no envelope (no
// header, or the header is its last line). A header whose count field cannot
// be cut fails with EDataError "Damaged header"; a field that is not a
// number fails with EConvertError.
std::int32_t LeerBytesCabecera(const Source& input);

// ---------------------------------------------------------------------------
// Envelope inspection of a file (header inspection in the window, `info` in
// the CLI): readEnvelope and readHeader of the core, by path or descriptor.

EnvelopeInfo readEnvelope(const Source& input, ProgressSink* progress = nullptr);
EnvelopeInfo readEnvelope(const Source& input, DecodeMode mode, ProgressSink* progress = nullptr);
EnvelopeInfo readHeader(const Source& input, ProgressSink* progress = nullptr);

// The core's findText and findTexts, for a file.
std::optional<TextPlace> findText(const Source& input, TextPosition from = {}, DecodeMode mode = DecodeMode::Strict,
                                  ProgressSink* progress = nullptr);
std::vector<TextPlace> findTexts(const Source& input, DecodeMode mode = DecodeMode::Strict,
                                 ProgressSink* progress = nullptr);

// ---------------------------------------------------------------------------
// Mail: an input that starts as a mail is read as one, its texts found in
// the decoded text parts of its messages.

// How an input starts. A message: header lines (a field name, a colon,
// and lines that continue a field) up to an empty line. An mbox: a line
// "From " and a message's header lines after it. Anything else is no mail.
enum class MailForm { None, Message, Mbox };
MailForm mailFormOf(const Source& input);

// Where one text part's bytes start among those writeMailTexts writes.
struct MailPart {
    std::int64_t offset = 0;  // in the output
    std::int64_t line = 1;    // the output's line its first byte is on
    std::int64_t message = 1;
    std::int64_t part = 1;  // of its message's text parts
};

struct MailTexts {
    std::int64_t messages = 0;
    std::vector<MailPart> parts;
};

// Writes at `outputFd`, a new file the caller made (read back to count
// lines), the text parts of every message of the mail, each decoded by its
// declared transfer encoding: base64 and quoted-printable are undone, any
// other stands as it is. Text parts are the body's and the attachments' of
// a text type (of an alternative, the plain text alone) and any attachment
// named *.trv. The reader is a plugin beside the program (TARVINEL_MAIL_READER_FILE
// in the program's library folder), loaded at the first mail: without it
// ErrorCode::MailReaderUnavailable, and a mail it cannot parse gives
// ErrorCode::MailUnreadable; either way the caller may read the input as it
// stands. A failed write is an EInOutError of the system's code.
MailTexts writeMailTexts(const Source& input, MailForm form, int outputFd, ProgressSink* progress = nullptr);

// Where a position in what writeMailTexts wrote lies in the mail: which
// message of how many, which of its text parts, and the line in that part
// as decoded, since the mail's own lines say little of it.
struct MailPlace {
    std::int64_t messages = 1;
    std::int64_t message = 1;
    std::int64_t part = 1;
    std::int64_t line = 1;
};
MailPlace mailPlaceOf(const MailTexts& mail, const TextPosition& position);

// The span of places[i], texts found in what writeMailTexts wrote: a text
// ends with its mail part at the latest, so that its part lines are near
// its end, where mentionsPartLines looks, whatever the mail's later parts
// hold.
TextSpan mailTextSpan(const MailTexts& mail, const std::vector<TextPlace>& places, std::size_t i);

// A mail's text parts as writeMailTexts decodes them, kept in a file that
// has no name in any folder (see newUnnamedFile), closed with this. The
// copy has the mail's permission bits: outputs made from it get the mode
// the mail's own would.
class DecodedMail {
public:
    // `mail` starts as `form`; the errors of writeMailTexts.
    DecodedMail(const Source& mail, MailForm form, ProgressSink* progress = nullptr);
    ~DecodedMail();
    DecodedMail(const DecodedMail&) = delete;
    DecodedMail& operator=(const DecodedMail&) = delete;

    // What the codec reads: the copy, under the mail's name.
    Source source() const;
    const MailTexts& texts() const noexcept { return texts_; }
    MailPlace placeOf(const TextPosition& position) const { return mailPlaceOf(texts_, position); }
    // The text of places[i] (found in source()), ending with its mail part.
    Source textOf(const std::vector<TextPlace>& places, std::size_t i) const;

private:
    int fd_ = -1;
    std::string name_;
    bool hasOwnMode_ = true;
    MailTexts texts_;
};

// The input read as a mail when it starts as one; null when it does not,
// and null too when the mail reader is unavailable or cannot parse it:
// then `unread`, when given, receives why, and the caller reads the input
// as it stands. Any other failure (a full disk, a cancel) is thrown.
std::unique_ptr<DecodedMail> openAsMail(const Source& input, ProgressSink* progress = nullptr,
                                        std::optional<Error>* unread = nullptr);

// A new file for the owner alone that has no name in any folder, in TMPDIR
// (else /tmp): a copy of an input that nothing may outlive, not even a
// killed process. A file system without such files gets a named one,
// removed at once. EInOutError naming `name` when none can be made.
int newUnnamedFile(const std::string& name);

// ---------------------------------------------------------------------------
// Stream-level entry points for the command line: output to a descriptor
// (standard output) and a header name of the caller's choice.

class FolderFlushes;

struct Destination {
    std::string path;  // used when fd < 0: written atomically as above
    int fd = -1;       // when >= 0: written straight to this descriptor, not closed
    // false: the run never replaces anything at path. Something there when
    // the run starts (a link too, even a dangling one), or put there while it
    // runs, ends it with EInOutError ErrorCode::OutputExists; the temporary is
    // removed and that file left as it is.
    // A name the user gave (namedByUser) of a descriptor the process holds,
    // or of a FIFO or character device written straight (see the contracts
    // at the top), is written all the same: writing into it replaces nothing.
    bool mayReplace = true;
    // When >= 0: path is a bare file name in this open folder, which is used
    // as it is, whatever its path names meanwhile (not closed). Readers and
    // writers beside one input use the one folder descriptor they opened.
    int folderFd = -1;
    // true: a path the user typed or chose (the command line's OUTPUT, the
    // window's output box). false: a name taken from a text's header or
    // made from the input's name, which is only ever a regular file: never
    // a descriptor's name, a FIFO or a device.
    bool namedByUser = false;
    // With folderFd: what errors call the output (empty: the bare name), so
    // that they name it as the user knows it.
    std::string shownAs = {};
    // When set, the flush of the output's folder that makes its rename
    // durable is left to this collection, which a caller writing many
    // outputs flushes once per folder (see FolderFlushes). The output's
    // bytes are flushed before the rename all the same.
    FolderFlushes* folderFlushes = nullptr;
    static Destination file(std::string p) { return {std::move(p), -1, true, -1, true}; }
    static Destination newFile(std::string p) { return {std::move(p), -1, false, -1, true}; }
    static Destination descriptor(int d) { return {{}, d, true, -1, true}; }
    static Destination inFolder(int folder, std::string name, bool mayReplace, bool namedByUser = false) {
        return {std::move(name), -1, mayReplace, folder, namedByUser};
    }
};

// The folders whose flush a run of many outputs pays once: each output's
// bytes are flushed before its rename, and the renames into a folder are
// made durable together by flush(). Not thread-safe: one per batch.
class FolderFlushes {
public:
    FolderFlushes() = default;
    // Flushes what is left; a folder that cannot be flushed is no failure.
    ~FolderFlushes();
    FolderFlushes(const FolderFlushes&) = delete;
    FolderFlushes& operator=(const FolderFlushes&) = delete;

    // Notes the open folder `folderFd` (kept open here until flushed). A
    // folder noted before, by this or another descriptor, is noted once.
    void add(int folderFd);
    // Flushes every folder noted since the last flush. Some file systems
    // refuse to flush a folder: the renames are in place all the same, so
    // that is no failure.
    void flush() noexcept;
    std::size_t pending() const noexcept { return folders_.size(); }

private:
    struct Folder {
        int fd;
        std::uint64_t device;
        std::uint64_t inode;
    };
    std::vector<Folder> folders_;
};

// For a signal handler that ends the process at once, without waiting for
// a run to stop at its next block: removes the temporary files of the
// outputs being written, so that none is left behind half-written. A file
// already in place is not touched. Async-signal-safe; the runs under way
// must not go on afterwards (their outputs are gone).
void removeUnfinishedOutputs() noexcept;
// For the same handler: true once a run of this process has put its output
// in place, its point of no return (a program of one run then lets it
// finish rather than end by the signal as if nothing had been replaced).
// Async-signal-safe.
bool anOutputIsInPlace() noexcept;
// For a program that runs several runs in turn: called before each next
// one, so that anOutputIsInPlace() speaks of that run alone.
void forgetOutputsInPlace() noexcept;
// For the same handler, on any thread: removes the temporaries and ends
// the process by `signal`, as if nothing had caught it. While another
// thread is creating a temporary (with signals held back, so that it may
// list it) this returns at once instead, and that thread ends the process
// the same way as soon as its temporary is listed: none is ever missed.
// Async-signal-safe.
void endProcessBySignal(int signal) noexcept;

// The signals that end a process unless caught, and that a program writing
// outputs catches so that it removes its temporaries first: SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
// SIGXCPU, SIGPIPE and every real-time signal.
std::vector<int> endingSignals();

// While it lives, every ending signal goes to `handler`, except one that
// was ignored when it was made (nohup), which stays ignored. Each of them
// waits while the handler runs, and calls they interrupt are restarted.
// SIGXFSZ is ignored, so that a write past the file-size limit fails with
// EFBIG ("File too large") and is reported like a full disk, instead of
// ending the process with its temporary left behind. Destroyed, it gives
// these signals back what they had before.
class EndingSignalHandlers {
public:
    using Handler = void (*)(int);
    explicit EndingSignalHandlers(Handler handler);
    ~EndingSignalHandlers();
    EndingSignalHandlers(const EndingSignalHandlers&) = delete;
    EndingSignalHandlers& operator=(const EndingSignalHandlers&) = delete;

private:
    struct Previous;
    std::vector<Previous> previous_;
};

// Bytes the program holds (a page built into it) written to a path or
// descriptor as every output is: atomically, never replacing what output
// does not allow.
void writeBytesFile(std::string_view bytes, const Destination& output);

// encode and decode of the core, from a file to a path or descriptor.
void encodeFile(const Source& input, const Destination& output, const EncodeOptions& options,
                ProgressSink* progress = nullptr);
// Written to a descriptor, each block of output is written only once its
// checks have passed; the bytes of blocks before a failing one are out (so
// is every byte when the checksum fails, which is known only at the end).
// A decode by the header form's method that the footer refuses has written
// nothing: a full data line of one method is never one of the other, and a
// text of one line holds its bytes back until the footer. The checksum
// line, when the text has one, is always verified.
DecodeResult decodeFile(const Source& input, const Destination& output, const DecodeOptions& options,
                        ProgressSink* progress = nullptr);

// ---------------------------------------------------------------------------
// Files split into parts (see FilePart and PartPlan in the core)

// planParts and readFilePart of the core, for a file.
PartPlan planParts(const Source& input, const EncodeOptions& options, std::int64_t largestPartText,
                   ProgressSink* progress = nullptr);
std::optional<FilePart> readFilePart(const Source& text, ProgressSink* progress = nullptr);
bool mentionsPartLines(const Source& input);

// Encodes every part of `plan` from the input, part n to outputs[n - 1]
// (options.name: the file's name, which each part's header extends with
// its number), as a set: when an output that may not be replaced is taken,
// nothing at all is written (EInOutError OutputExists naming it); when a
// part fails or is cancelled, the parts already in place are removed
// again, so that no part of an unfinished set is left behind.
void encodeParts(const Source& input, const PartPlan& plan, const EncodeOptions& options,
                 const std::vector<Destination>& outputs, ProgressSink* progress = nullptr);

// A part's text and what its part lines say.
struct GivenPartFile {
    Source text;
    FilePart part;
};
// joinParts of the core, from the parts' texts to one output.
DecodeResult joinPartFiles(const std::vector<GivenPartFile>& parts, const Destination& output,
                           const DecodeOptions& options, ProgressSink* progress = nullptr);

// A file in a part's folder, named as a part of its set, that is not one of
// the parts found there, and why.
struct UnusedPartFile {
    enum class Reason {
        NotRegular,  // a link, folder, FIFO, device or socket: never opened
        NoPart,      // no text with part lines
        Damaged,     // its part lines cannot be read (error says why)
        OtherFile,   // a part of another file under the same name (other id)
        Repeat,      // a second text of a part already found (number)
    };
    std::string name;  // in the folder, raw
    Reason reason = Reason::Damaged;
    std::int64_t number = 0;
    std::exception_ptr error;
};

// The parts of the set a part belongs to that lie beside it: a part given
// alone (a download, a saved attachment) finds its siblings where they were
// saved with it. Only the names the set gives its parts are looked at,
// NAME.001.trv, ... up to its count (NAME: the file's name from the part's
// header), each opened relative to the folder, never through a link, and
// read only when it is a regular file: a folder others may write to can hold
// anything under those names, and nothing else there is touched. The
// descriptors stay open while this lives, so that the join reads what was
// looked at.
class PartsInFolder {
public:
    // folderFd: the folder, opened (O_PATH will do); known: the parts
    // given (at least one; a saved mail may hold several), of the set of the
    // first, which come first; the files they are in are not looked at
    // again under their names. progress sees each file read for its part
    // lines, and may cancel.
    PartsInFolder(int folderFd, std::string_view wholeName, std::vector<GivenPartFile> known,
                  ProgressSink* progress = nullptr);
    ~PartsInFolder();
    PartsInFolder(const PartsInFolder&) = delete;
    PartsInFolder& operator=(const PartsInFolder&) = delete;

    // By part number, one text for each number found.
    const std::vector<GivenPartFile>& parts() const noexcept { return parts_; }
    // In the order of their names.
    const std::vector<UnusedPartFile>& unused() const noexcept { return unused_; }

private:
    std::vector<GivenPartFile> parts_;
    std::vector<UnusedPartFile> unused_;
    std::vector<int> fds_;
};

// ---------------------------------------------------------------------------
// Several texts of one input: RepeatedTexts of the core tells a repeat.
// The digest of a text in a file, decoded by `options`, for it.
RepeatedTexts::DigestOf digestOfText(Source text, DecodeOptions options = {});

// checkText of the core, for a file.
TextCheck checkText(const Source& input, ProgressSink* progress = nullptr);
// decodedDigest of the core, for a file.
Sha256::Digest decodedDigest(const Source& input, const DecodeOptions& options, ProgressSink* progress = nullptr);

}  // namespace tarvinel
