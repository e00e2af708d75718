// Whether an input starts as a mail. Only the start is read: the header
// lines of a message end at its first empty line, which comes early.
#include <algorithm>
#include <string_view>

#include "input_file.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

// A header longer than this still reads as one when every line of it so
// far is a header line.
constexpr std::size_t kStartRead = 64 * 1024;

std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// "Name: value": a field name of printable characters other than the colon,
// then the colon.
bool isField(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](char c) { return c >= 33 && c <= 126; });
}

bool continuesField(std::string_view line) { return line.starts_with(' ') || line.starts_with('\t'); }

// Header lines from `text`'s start up to an empty line, or to the end of
// what was read when that is the whole window: at least one field first.
bool startsWithHeaderLines(std::string_view text, bool wholeWindow) {
    bool first = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) return wholeWindow && !first;
        const std::string_view line = withoutLineEnd(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (line.empty()) return !first;
        if (!(isField(line) || (!first && continuesField(line)))) return false;
        first = false;
    }
    return wholeWindow && !first;
}

MailForm formOf(std::string_view start, bool wholeWindow) {
    if (start.starts_with("From ")) {
        const auto end = start.find('\n');
        if (end == std::string_view::npos) return MailForm::None;
        return startsWithHeaderLines(start.substr(end + 1), wholeWindow) ? MailForm::Mbox : MailForm::None;
    }
    return startsWithHeaderLines(start, wholeWindow) ? MailForm::Message : MailForm::None;
}

}  // namespace

MailForm mailFormOf(const Source& input) {
    detail::InputFile file(input);
    std::string start(kStartRead, '\0');
    const std::size_t got =
        file.size() ? file.readAt(0, start.data(), start.size()) : file.read(start.data(), start.size());
    start.resize(got);
    return formOf(start, got == kStartRead);
}

}  // namespace tarvinel
