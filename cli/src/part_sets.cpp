#include "part_sets.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <tuple>

#include "cli_common.hpp"
#include "failure_reasons.hpp"

namespace tarvinel::cli {

namespace {

bool sameFile(const FilePart& a, const FilePart& b) {
    return std::tie(a.id, a.count, a.wholeSize) == std::tie(b.id, b.count, b.wholeSize);
}

}  // namespace

std::vector<GatheredPart> partsOf(const std::string& input, DecodeMode mode) {
    // A pipe is read once, by its decode: only regular files are looked at.
    struct stat info {};
    if (isStandardStream(input) || ::stat(input.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const Source file(input);
    // Most inputs are no parts: their end tells, which a part's lines
    // close, so that a text is still read once by its decode.
    std::vector<TextPlace> places;
    try {
        if (!mentionsPartLines(file) || !readFilePart(file)) return {};
        places = findTexts(file, mode);
    } catch (const Error& error) {
        // Damaged part lines are this input's failure; any other fault is
        // told when the input is decoded as it stands.
        if (error.code() == ErrorCode::Cancelled || error.code() == ErrorCode::DamagedPartLines) throw;
        return {};
    }
    std::vector<GatheredPart> parts;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Source text = file.within(textSpanOf(places, i));
        const std::optional<FilePart> part = readFilePart(text);
        if (!part) return {};
        parts.push_back({input, text, *part, readHeader(text).name});
    }
    return parts;
}

std::vector<std::vector<GatheredPart>> byFile(const std::vector<GatheredPart>& parts) {
    std::vector<std::vector<GatheredPart>> groups;
    for (const GatheredPart& part : parts) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<GatheredPart>& g) {
            return sameFile(g.front().part, part.part);
        });
        if (group == groups.end())
            groups.push_back({part});
        else
            group->push_back(part);
    }
    for (auto& group : groups)
        std::stable_sort(group.begin(), group.end(),
                         [](const GatheredPart& a, const GatheredPart& b) { return a.part.number < b.part.number; });
    return groups;
}

std::vector<FilePart> filePartsOf(const std::vector<GatheredPart>& group) {
    std::vector<FilePart> parts;
    for (const GatheredPart& given : group) parts.push_back(given.part);
    return parts;
}

std::string wholeNameOf(const std::vector<GatheredPart>& group) {
    const std::string& name = group.front().headerName;
    return tarvinel::wholeNameOf(name).value_or(name);
}

std::vector<std::string> missingPartLines(const std::vector<GatheredPart>& group) {
    const std::vector<FilePart> given = filePartsOf(group);
    std::vector<std::string> lines;
    const std::vector<FilePart> missing = missingParts(given);
    for (const FilePart& part : missing) lines.push_back(failureReason(partMissing(part)));
    const std::int64_t unnamed = missingPartCount(given) - static_cast<std::int64_t>(missing.size());
    if (unnamed > 0) lines.push_back("and " + groupedNumber(unnamed) + " more parts are missing");
    return lines;
}

}  // namespace tarvinel::cli
