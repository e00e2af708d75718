#include "PartSet.hpp"

#include <algorithm>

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

namespace {

// The input's own parts of the set of its first text, that text's first: a
// saved mail may carry several parts, or all of them. Its other texts are
// not this join's.
std::vector<GivenPartFile> partsWithin(const DecodeInput& input, const FilePart& first, ProgressSink& progress) {
    std::vector<GivenPartFile> parts{{input.firstText(progress), first}};
    const std::vector<Source> texts = input.texts(progress);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        std::optional<FilePart> part;
        try {
            part = readFilePart(texts[i], &progress);
        } catch (const Error& error) {
            if (error.code() == ErrorCode::Cancelled) throw;
            continue;
        }
        const bool had = std::any_of(parts.begin(), parts.end(),
                                     [&](const GivenPartFile& p) { return part && p.part.number == part->number; });
        if (part && samePartSet(*part, first) && !had) parts.push_back({texts[i], *part});
    }
    return parts;
}

}  // namespace

PartSetOutcome joinPartSet(const DecodeInput& input, int folderFd, const FilePart& part, const Destination& output,
                           ProgressSink& progress, const std::function<void()>& beforeOutput) {
    PartSetOutcome outcome;
    outcome.wholeName = wholeNameOfPart(input.firstText(progress), progress);
    outcome.count = part.count;
    const PartsInFolder found(folderFd, outcome.wholeName, partsWithin(input, part, progress), &progress);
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
