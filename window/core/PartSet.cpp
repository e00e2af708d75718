#include "PartSet.hpp"

namespace tarvinel::window {

std::optional<FilePart> partLinesOf(const Source& input, ProgressSink& progress) {
    // Most texts are no parts: their end tells, without reading them.
    if (!mentionsPartLines(input)) return std::nullopt;
    return readFilePart(input, &progress);
}

std::string wholeNameOfPart(const Source& input, ProgressSink& progress) {
    const std::string name = readHeader(input, &progress).name;
    return wholeNameOf(name).value_or(name);
}

PartSetOutcome joinPartSet(const Source& input, int folderFd, const FilePart& part, const Destination& output,
                           ProgressSink& progress, const std::function<void()>& beforeOutput) {
    PartSetOutcome outcome;
    outcome.wholeName = wholeNameOfPart(input, progress);
    outcome.count = part.count;
    const PartsInFolder found(folderFd, outcome.wholeName, {input, part}, &progress);
    outcome.unused = found.unused();
    std::vector<FilePart> given;
    for (const GivenPartFile& each : found.parts()) given.push_back(each.part);
    outcome.missing = missingParts(given);
    outcome.missingCount = missingPartCount(given);
    if (outcome.missingCount > 0) return outcome;
    if (beforeOutput) beforeOutput();
    outcome.bytesWritten = joinPartFiles(found.parts(), output, DecodeOptions{}, &progress).bytesWritten;
    return outcome;
}

}  // namespace tarvinel::window
