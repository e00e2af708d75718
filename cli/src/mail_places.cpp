/*
 * Turns positions in an input read as a mail into the words messages use, and refuses a mail that
 * holds no text. placeOf finds the mail part a decoded position falls in by a binary search over
 * the parts' offsets, which must be in ascending order. placeOfLine does the same search by line,
 * then hands placeOf an offset inside that part, so both give the same words. findingsIn wraps
 * placeOfLine for the findings of a lenient decode.
 */
#include "mail_places.hpp"

#include <algorithm>

namespace tarvinel::cli {

namespace {

std::string counted(std::int64_t count, const std::string& one, const std::string& many) {
    // Only a count of exactly 1 takes the singular: 0 messages, 1 message, 2 messages.
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string placeOf(const InputSource& input, const TextPosition& position) {
    const std::string line = "line ";
    if (!input.mail() || input.mail()->parts.empty()) return line + std::to_string(position.line);
    const std::vector<MailPart>& parts = input.mail()->parts;
    // The last part that starts at or before the position.
    const auto after = std::upper_bound(parts.begin(), parts.end(), position.offset,
                                        [](std::int64_t offset, const MailPart& part) { return offset < part.offset; });
    // A position before the first part's offset is put in the first part rather than left without
    // a part.
    const MailPart& part = after == parts.begin() ? parts.front() : *(after - 1);
    std::string where = input.mail()->messages > 1 ? "message " + std::to_string(part.message) + ", " : "";
    return where + "part " + std::to_string(part.part) + ", " + line + std::to_string(position.line - part.line + 1);
}

std::string placeOfLine(const InputSource& input, std::int64_t line) {
    // With no parts, placeOf reads only the line, so the offset 0 plays no part.
    if (!input.mail() || input.mail()->parts.empty()) return placeOf(input, TextPosition{0, line});
    const std::vector<MailPart>& parts = input.mail()->parts;
    // The last part that starts on or before the line: lines grow with
    // offsets.
    const auto after = std::upper_bound(parts.begin(), parts.end(), line,
                                        [](std::int64_t l, const MailPart& part) { return l < part.line; });
    const MailPart& part = after == parts.begin() ? parts.front() : *(after - 1);
    // Passing the part's own offset makes placeOf's search pick that same part, so the line is
    // counted from that part's first line.
    return placeOf(input, TextPosition{part.offset, line});
}

FindingLocator findingsIn(const InputSource& input) {
    return [&input](const Finding& finding) {
        return FindingPlace{input.displayName(), finding.line > 0 ? placeOfLine(input, finding.line) : ""};
    };
}

void refuseMailWithoutText(const InputSource& input, DecodeMode mode, ProgressSink& progress) {
    // An input that is not a mail returns at once without being searched; a mail in which findText
    // finds a text passes.
    if (!input.mail() || findText(input.source(), {}, mode, &progress)) return;
    const MailTexts& mail = *input.mail();
    throw CliFailure("a mail with no Tarvinel text: " + counted(mail.messages, "message", "messages") + " read, " +
                         counted(static_cast<std::int64_t>(mail.parts.size()), "text part", "text parts") +
                         " without a header line",
                     input.displayName());
}

}  // namespace tarvinel::cli
