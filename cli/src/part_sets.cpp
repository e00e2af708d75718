#include "part_sets.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "cli_common.hpp"
#include "failure_reasons.hpp"
#include "mail_places.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

namespace {

// A text of a mail ends with its mail part at the latest: its part lines
// are then near its end, where mentionsPartLines looks, whatever follows
// in the mail's other parts.
TextSpan mailTextSpan(const std::vector<TextPlace>& places, std::size_t i, const std::vector<MailPart>& mailParts) {
    TextSpan span = textSpanOf(places, i);
    const auto next = std::upper_bound(mailParts.begin(), mailParts.end(), span.start.offset,
                                       [](std::int64_t offset, const MailPart& part) { return offset < part.offset; });
    if (next != mailParts.end() && (!span.end || next->offset < *span.end)) span.end = next->offset;
    return span;
}

// The line's number in the decoded copy says nothing to the user: its
// place in the mail says where the damage is.
std::string withoutLine(const Error& error) {
    ErrorFields fields = error.fields();
    fields.line = 0;
    return englishMessage(error.code(), fields);
}

}  // namespace

MailParts partsOfMail(const std::shared_ptr<const InputSource>& mail, const std::string& argument, DecodeMode mode) {
    MailParts found;
    const Source copy = mail->source();
    const std::vector<TextPlace> places = findTexts(copy, mode);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Source text = copy.within(mailTextSpan(places, i, mail->mail()->parts));
        std::optional<FilePart> part;
        try {
            if (mentionsPartLines(text)) part = readFilePart(text);
        } catch (const Error& error) {
            if (error.code() != ErrorCode::DamagedPartLines) throw;
            const TextPosition line{places[i].header.offset, error.fields().line};
            found.damaged.push_back({places[i].header.offset, placeOf(*mail, line) + ": " + withoutLine(error)});
            continue;
        }
        if (!part) {
            ++found.others;
            continue;
        }
        found.parts.push_back({argument, text, *part, readHeader(text).name, mail, placeOf(*mail, places[i].header)});
    }
    return found;
}

namespace {

// Whether a regular file is a file's part rather than a mail, from a look
// at its start and at its end through one descriptor. A pipe is read once,
// by its decode, and a device is not opened here.
bool looksLikeAPartFile(const std::string& input) {
    struct stat info {};
    if (isStandardStream(input) || ::stat(input.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const int fd = ::open(input.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const Source look = Source::descriptor(fd, input);
    // A mail's parts are found in its decoded text parts, as it is read.
    // Most inputs are no parts: their end tells, which a part's lines
    // close, so that a text is still read once by its decode.
    return mailFormOf(look) == MailForm::None && mentionsPartLines(look) && readFilePart(look);
}

}  // namespace

std::vector<GatheredPart> partsOf(const std::string& input, DecodeMode mode) {
    const Source file(input);
    std::vector<TextPlace> places;
    try {
        if (!looksLikeAPartFile(input)) return {};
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
            return samePartSet(g.front().part, part.part);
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

std::string originOf(const GatheredPart& part) {
    if (!part.mail) return part.input;
    return part.mail->displayName() + ": " + part.place;
}

FindingLocator findingsInParts(const std::vector<GatheredPart>& group, const std::string& wholeName) {
    return [&group, wholeName](const Finding& finding) {
        const std::string line = finding.line > 0 ? "line " + std::to_string(finding.line) : "";
        const auto part = std::find_if(group.begin(), group.end(),
                                       [&](const GatheredPart& p) { return p.part.number == finding.part; });
        if (finding.part == 0 || part == group.end()) return FindingPlace{wholeName, line};
        if (!part->mail) return FindingPlace{part->input, line};
        return FindingPlace{part->mail->displayName(),
                            finding.line > 0 ? placeOfLine(*part->mail, finding.line) : part->place};
    };
}

const GatheredPart* partNamedBy(const std::vector<GatheredPart>& group, const Error& error) {
    if (error.code() != ErrorCode::PartMismatch && error.code() != ErrorCode::PartsDisagree) return nullptr;
    const auto part = std::find_if(group.begin(), group.end(),
                                   [&](const GatheredPart& p) { return p.part.number == error.fields().got; });
    return part == group.end() ? nullptr : &*part;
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
