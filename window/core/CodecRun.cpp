#include "CodecRun.hpp"

#include "DecodeInput.hpp"
#include "InputKind.hpp"
#include "LaterTexts.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace tarvinel::window {

namespace {

std::function<void()> beforeOutputHook;

void beforeOutput() {
    if (beforeOutputHook) beforeOutputHook();
}

// The method and width are the window's; the byte count is the header's.
// A text that refuses them while its header names others says so. The
// first text of the input is decoded; where others follow is looked up
// after it, for the window to offer them.
std::int64_t decode(const CodecRun& run, const DecodeInput& input, const Destination& output, ProgressSink& progress,
                    LaterTexts* laterTexts) {
    DecodeOptions options;
    options.method = run.method;
    options.width = run.width;
    options.reportHeaderMismatch = true;
    beforeOutput();
    const DecodeResult result = decodeFile(input.source(), output, options, &progress);
    if (laterTexts != nullptr) *laterTexts = {textsAfter(input.source(), result.readUpTo, progress), input.mail()};
    return result.bytesWritten;
}

// A part alone is a slice nobody wants: the file it was cut from is made
// of it and its siblings, each decoded by its own header.
std::optional<std::int64_t> joinWhenAPart(const DecodeInput& input, int folderFd, const Destination& output,
                                          ProgressSink& progress, std::optional<PartSetOutcome>& partSet) {
    const std::optional<FilePart> part = partLinesOf(input.firstText(progress), progress);
    if (!part) return std::nullopt;
    partSet = joinPartSet(input, folderFd, *part, output, progress, beforeOutput);
    return partSet->bytesWritten;
}

// Looked up where the run wrote it, without opening it: only its size is
// wanted, and what stands there now is never waited on.
std::int64_t writtenSize(const Destination& output) {
    struct stat st {};
    const int found = output.folderFd >= 0 ? ::fstatat(output.folderFd, output.path.c_str(), &st, AT_SYMLINK_NOFOLLOW)
                                           : ::stat(output.path.c_str(), &st);
    return found == 0 && S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace

// An output beside the input is created in the folder opened for the
// input, not by its path again: a folder swapped for a link meanwhile (by
// another user of a shared folder) would send the file, under a name the
// text's sender chose, into a folder of the user's. The output box is the
// user's own choice, even where a header filled it.
Destination destinationOf(const CodecRun& run, const OpenedInput& input) {
    const std::string folder = folderPart(run.output);
    const std::string name = run.output.substr(folder.size());
    if (folder == folderPart(run.input) && !name.empty() && name != "." && name != "..") {
        Destination output = Destination::inFolder(input.folderFd(), name, run.mayReplace, true);
        // Messages name the output as the box shows it.
        output.shownAs = run.output;
        return output;
    }
    return run.mayReplace ? Destination::file(run.output) : Destination::newFile(run.output);
}

namespace {

// A decode's input is read as mail when it is one; its outputs go beside
// the mail all the same.
std::int64_t decodeRun(const CodecRun& run, const OpenedInput& opened, ProgressSink& progress, LaterTexts* laterTexts,
                       std::optional<PartSetOutcome>* partSet) {
    const DecodeInput input(opened, progress);
    const Destination output = destinationOf(run, opened);
    if (partSet != nullptr)
        if (const std::optional<std::int64_t> written =
                joinWhenAPart(input, opened.folderFd(), output, progress, *partSet))
            return *written;
    return decode(run, input, output, progress, laterTexts);
}

}  // namespace

std::int64_t executeRun(const CodecRun& run, ProgressSink& progress, LaterTexts* laterTexts,
                        std::optional<PartSetOutcome>* partSet) {
    // The window looked at the input when GO! was pressed; what is read is
    // what is opened here, checked again on its descriptor.
    const std::unique_ptr<OpenedInput> opened = openRegularInput(run.input);
    if (run.decode) return decodeRun(run, *opened, progress, laterTexts, partSet);
    const Source input = opened->source();
    const Destination output = destinationOf(run, *opened);
    EncodeOptions options;
    options.method = run.method;
    options.width = run.width;
    beforeOutput();
    encodeFile(input, output, options, &progress);
    return writtenSize(output);
}

void setBeforeOutputHookForTesting(std::function<void()> hook) { beforeOutputHook = std::move(hook); }

}  // namespace tarvinel::window
