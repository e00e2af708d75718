// The parts of a split file as files: written as a set, all or none, and
// joined from their texts into one output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

#include "file_bytes.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

bool isTaken(const Destination& output) {
    struct stat info {};
    const int folder = output.folderFd >= 0 ? output.folderFd : AT_FDCWD;
    return ::fstatat(folder, output.path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

void refuseTakenOutputs(const std::vector<Destination>& outputs) {
    for (const Destination& output : outputs)
        if (output.fd < 0 && !output.mayReplace && isTaken(output))
            throw EInOutError(ErrorCode::OutputExists, output.shownAs.empty() ? output.path : output.shownAs);
}

// What a failed set leaves: its parts already in place are taken away.
void removePlaced(const std::vector<Destination>& outputs, std::size_t placed) noexcept {
    for (std::size_t i = 0; i < placed; ++i) {
        const Destination& output = outputs[i];
        if (output.fd >= 0) continue;
        ::unlinkat(output.folderFd >= 0 ? output.folderFd : AT_FDCWD, output.path.c_str(), 0);
    }
    // None of this set is in place any more: a signal now ends the process
    // as if the run had not begun.
    forgetOutputsInPlace();
}

}  // namespace

PartPlan planParts(const Source& input, const EncodeOptions& options, std::int64_t largestPartText,
                   ProgressSink* progress) {
    return planParts(detail::FileInput(input), options, largestPartText, progress);
}

std::optional<FilePart> readFilePart(const Source& text, ProgressSink* progress) {
    return readFilePart(detail::FileInput(text), progress);
}

bool mentionsPartLines(const Source& input) { return mentionsPartLines(detail::FileInput(input)); }

void encodeParts(const Source& input, const PartPlan& plan, const EncodeOptions& options,
                 const std::vector<Destination>& outputs, ProgressSink* progress) {
    refuseTakenOutputs(outputs);
    const std::string name = options.name ? *options.name : headerNameFor(input.path);
    std::size_t placed = 0;
    try {
        for (std::int64_t number = 1; number <= plan.count; ++number) {
            EncodeOptions part = options;
            part.part = plan.part(number);
            part.name = partName(name, number, plan.count);
            encodeFile(input, outputs[static_cast<std::size_t>(number - 1)], part, progress);
            ++placed;
        }
    } catch (...) {
        removePlaced(outputs, placed);
        throw;
    }
}

DecodeResult joinPartFiles(const std::vector<GivenPartFile>& parts, const Destination& output,
                           const DecodeOptions& options, ProgressSink* progress) {
    if (parts.empty()) throw EDataError(ErrorCode::NoEnvelope);
    std::deque<detail::FileInput> texts;
    std::vector<GivenPart> given;
    for (const GivenPartFile& part : parts) {
        texts.emplace_back(part.text);
        given.push_back({part.part, &texts.back()});
    }
    detail::FileOutput out(output, texts.front());
    return joinParts(std::move(given), out, options, progress);
}

}  // namespace tarvinel
