#include "part_lines.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "checksum_line.hpp"
#include "envelope.hpp"

namespace tarvinel::detail {
namespace {

constexpr std::string_view kAtLiteral = "*** AT ";
constexpr std::string_view kSliceLiteral = "*** SLICE ";
constexpr std::string_view kWholeLiteral = "*** WHOLE ";
constexpr std::size_t kIdDigits = 16;
constexpr std::size_t kDigestDigits = 64;
// The byte count field is a signed 32-bit number; so is every slice, and
// no file split here is larger.
constexpr std::int64_t kLargestNumber = 2147483647;

static_assert(kSliceLiteral.size() + kDigestDigits <= kMostAddedLine);
static_assert(kWholeLiteral.size() + kDigestDigits <= kMostAddedLine);
// "*** PART n OF count ID id" and "*** AT offset SIZE length OF size" with
// numbers of ten digits.
static_assert(kPartLiteral.size() + 10 + 4 + 10 + 4 + kIdDigits <= kMostAddedLine);
static_assert(kAtLiteral.size() + 10 + 6 + 10 + 4 + 10 <= kMostAddedLine);
// Readers of the checksum line take any line so starting for it.
static_assert(!kSliceLiteral.starts_with("*** SHA") && !kWholeLiteral.starts_with("*** SHA"));

bool isLowerHexDigit(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isHexOf(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), isLowerHexDigit);
}

// Words of a line after its literal, split at single spaces.
std::vector<std::string_view> wordsOf(std::string_view rest) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const std::size_t space = rest.find(' ', start);
        words.push_back(rest.substr(start, space - start));
        if (space == std::string_view::npos) return words;
        start = space + 1;
    }
}

// A decimal number as partLines writes it: no sign, no leading zero.
std::optional<std::int64_t> numberOf(std::string_view word) {
    if (word.empty() || word.size() > 10 || (word.size() > 1 && word[0] == '0')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value > kLargestNumber) return std::nullopt;
    return value;
}

[[noreturn]] void damaged(std::int64_t line) {
    throw EDataError(ErrorCode::DamagedPartLines, ErrorFields{.line = line});
}

// The words of `line` after `literal`, `count` of them, or the line is damaged.
std::vector<std::string_view> fieldsAfter(const NumberedLine& line, std::string_view literal, std::size_t count) {
    const std::string_view text = line.text;
    if (!text.starts_with(literal)) damaged(line.number);
    std::vector<std::string_view> words = wordsOf(text.substr(literal.size()));
    if (words.size() != count) damaged(line.number);
    return words;
}

std::int64_t numberOn(const NumberedLine& line, std::string_view word) {
    const auto value = numberOf(word);
    if (!value) damaged(line.number);
    return *value;
}

void readPartLine(const NumberedLine& line, FilePart& part) {
    const auto words = fieldsAfter(line, kPartLiteral, 5);
    if (words[1] != "OF" || words[3] != "ID" || !isHexOf(words[4], kIdDigits)) damaged(line.number);
    part.number = numberOn(line, words[0]);
    part.count = numberOn(line, words[2]);
    part.id = std::string(words[4]);
    if (part.number < 1 || part.number > part.count) damaged(line.number);
}

void readAtLine(const NumberedLine& line, FilePart& part) {
    const auto words = fieldsAfter(line, kAtLiteral, 5);
    if (words[1] != "SIZE" || words[3] != "OF") damaged(line.number);
    part.offset = numberOn(line, words[0]);
    part.length = numberOn(line, words[2]);
    part.wholeSize = numberOn(line, words[4]);
    if (part.offset + part.length > part.wholeSize) damaged(line.number);
    // The last slice reaches the file's end; no other does.
    if (part.last() != (part.offset + part.length == part.wholeSize)) damaged(line.number);
}

std::string digestOn(const NumberedLine& line, std::string_view literal) {
    const auto words = fieldsAfter(line, literal, 1);
    if (!isHexOf(words[0], kDigestDigits)) damaged(line.number);
    return std::string(words[0]);
}

std::string numbered(std::string_view literal, std::int64_t a, std::string_view word, std::int64_t b) {
    return std::string(literal) + std::to_string(a) + ' ' + std::string(word) + ' ' + std::to_string(b);
}

}  // namespace

std::string partLines(const FilePart& part) {
    std::string lines = numbered(kPartLiteral, part.number, "OF", part.count) + " ID " + part.id;
    lines += kLineEnd;
    lines += numbered(kAtLiteral, part.offset, "SIZE", part.length) + " OF " + std::to_string(part.wholeSize);
    lines += kLineEnd;
    lines.append(kSliceLiteral).append(part.sliceDigest).append(kLineEnd);
    if (part.last()) lines.append(kWholeLiteral).append(part.wholeDigest).append(kLineEnd);
    return lines;
}

FilePart parsePartLines(const std::vector<NumberedLine>& lines) {
    FilePart part;
    const auto lineAt = [&](std::size_t i) -> const NumberedLine& {
        if (i >= lines.size()) damaged(lines.back().number + 1);
        return lines[i];
    };
    readPartLine(lineAt(0), part);
    readAtLine(lineAt(1), part);
    part.sliceDigest = digestOn(lineAt(2), kSliceLiteral);
    if (part.last()) part.wholeDigest = digestOn(lineAt(3), kWholeLiteral);
    return part;
}

}  // namespace tarvinel::detail
