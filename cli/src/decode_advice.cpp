/*
 * Builds the extra lines decode prints around a run. byteCountAdvice compares -n with the header's
 * count in data lines. lenientAdvice runs a second, lenient decode of the text into /dev/null,
 * collects the kinds of its findings, and suggests --lenient only when every kind is a change of
 * form. wroteLine names a written file and adds the header's own name when it had to be changed.
 */
#include "decode_advice.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "cli_common.hpp"
#include "failure_reasons.hpp"

namespace tarvinel::cli {

namespace {

// Only these failures can come from a wrong -n. Every other error code gives no byte-count advice.
bool refusedByTheCount(ErrorCode code) {
    switch (code) {
        case ErrorCode::TooManyLines:
        case ErrorCode::EndsEarly:
        case ErrorCode::PadBytes:
        case ErrorCode::WrongLineLength: return true;
        default: return false;
    }
}

// A change of form alone, and how it reads to the user (empty: a finding
// that tells no damage of its own).
std::optional<std::string> lookOf(FindingKind kind) {
    switch (kind) {
        // Reading maps to an empty look: it is allowed but adds no word. Kinds mapped to nullopt
        // mean lost data and block the advice.
        case FindingKind::Reading: return "";
        case FindingKind::Quoted: return "quoted";
        case FindingKind::LineLength: return "re-wrapped";
        case FindingKind::Blanks: return "spaced out";
        case FindingKind::Converted: return "converted";
        default: return std::nullopt;
    }
}

std::string joinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Words are joined with commas and a final "and". For example, {"quoted", "re-wrapped",
        // "spaced out"} becomes "quoted, re-wrapped and spaced out", and two words join with " and
        // " alone.
        if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
        text += words[i];
    }
    return text;
}

}  // namespace

std::optional<std::string> byteCountAdvice(const Error& error, const EnvelopeInfo& header,
                                           const DecodeOptions& options) {
    if (!options.byteCount || !header.byteCount || !refusedByTheCount(error.code())) return std::nullopt;
    const std::int64_t asked = *options.byteCount;
    const std::int64_t said = *header.byteCount;
    // -m wins over the header's method. Without either, the line counts cannot be computed, so no
    // advice is given.
    const std::optional<Method> method = options.method ? options.method : header.method;
    if (asked == said || !method) return std::nullopt;
    // Width 0 is passed when neither -w nor the header gives one.
    const std::int32_t width = options.width.value_or(header.width.value_or(0));
    // The count of data lines the header needs minus those -n needs. A positive difference means
    // the text holds lines that -n leaves unused. A negative one means -n needs lines the text
    // does not hold.
    const std::int64_t lines = dataLinesFor(*method, width, said) - dataLinesFor(*method, width, asked);
    const std::string start = "the header says " + groupedNumber(said) + " bytes; -n " + groupedNumber(asked);
    const auto linesOf = [](std::int64_t n) { return groupedNumber(n) + (n == 1 ? " line" : " lines"); };
    if (lines > 0) return start + " leaves " + linesOf(lines) + " of data unused";
    if (lines < 0) return start + " needs " + linesOf(-lines) + " of data more than the text holds";
    // Same number of lines but different counts: only the length of the last line differs.
    return start + " asks for another last line than the text's";
}

std::optional<std::string> lenientAdvice(const Source& input, DecodeOptions options) {
    std::set<FindingKind> kinds;
    // options is a copy, so the caller's strict options are left untouched.
    options.mode = DecodeMode::Lenient;
    options.onFinding = [&kinds](const Finding& finding) { kinds.insert(finding.kind); };
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return std::nullopt;
    try {
        decodeFile(input, Destination::descriptor(nowhere), options);
    } catch (const Error&) {
        // If even a lenient decode fails, --lenient would not help, so the findings are dropped
        // and no advice follows.
        kinds.clear();
    }
    ::close(nowhere);
    std::vector<std::string> looks;
    // Every kind found must be a change of form. A single kind that loses data ends the check with
    // no advice.
    for (const FindingKind kind : kinds) {
        const auto look = lookOf(kind);
        if (!look) return std::nullopt;  // lenient decoding would lose data too
        if (!look->empty()) looks.push_back(*look);
    }
    if (looks.empty()) return std::nullopt;
    return "the text looks " + joinedWords(looks) + "; try --lenient";
}

std::string wroteLine(const std::string& shownName, const std::string& headerName) {
    std::string line = std::string{kProgramName} + ": wrote " + visible(shownName);
    const auto madeHarmless = outputNameFromHeader(headerName);
    // The header's name is added only when outputNameFromHeader accepted it but had to change it
    // to make it harmless.
    if (madeHarmless && *madeHarmless != headerName) line += " (the text names it " + visible(headerName) + ")";
    return line;
}

}  // namespace tarvinel::cli
