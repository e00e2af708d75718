// Finding the texts of an input that holds several. The search reads from
// where it is asked to start, not from the input's start: it goes on from
// where the decode of the text before stopped, so that a text is read once.
#include <string_view>

#include "envelope.hpp"
#include "input_pass.hpp"
#include "line_reader.hpp"
#include "progress_reporter.hpp"

namespace tarvinel {
namespace {

// A pass of the input from `offset` on: read where the input can seek,
// else read and dropped up to there.
class PassFrom final : public ByteReader {
public:
    PassFrom(detail::InputPass& pass, std::int64_t offset, detail::ProgressReporter& cancellation)
        : pass_(pass), position_(offset), cancellation_(cancellation) {
        if (!pass_.size()) skip(offset);
    }

    std::size_t read(void* buffer, std::size_t n) override {
        if (!pass_.size()) return pass_.read(buffer, n);
        cancellation_.checkCancel();
        const std::size_t got = pass_.readAt(position_, buffer, n);
        position_ += static_cast<std::int64_t>(got);
        return got;
    }
    std::optional<std::int64_t> size() const override { return pass_.size(); }
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) override {
        return pass_.readAt(offset, buffer, n);
    }

private:
    void skip(std::int64_t bytes) {
        char dropped[64 * 1024];
        while (bytes > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(bytes, sizeof dropped));
            const std::size_t got = pass_.read(dropped, n);
            if (got == 0) return;
            bytes -= static_cast<std::int64_t>(got);
        }
    }

    detail::InputPass& pass_;
    std::int64_t position_;
    detail::ProgressReporter& cancellation_;
};

// The header a line holds as `mode` reads headers; quoted: behind quote
// marks or blanks.
bool holdsHeader(std::string_view line, DecodeMode mode, bool& quoted) {
    if (detail::isHeader(line)) {
        quoted = false;
        return true;
    }
    if (mode != DecodeMode::Lenient) return false;
    const auto start = line.find_first_not_of("> \t");
    quoted = true;
    return start != std::string_view::npos && detail::isHeader(line.substr(start));
}

std::optional<TextPlace> findFrom(const ByteInput& input, TextPosition from, DecodeMode mode,
                                  detail::ProgressReporter& cancellation) {
    detail::InputPass pass(input, &cancellation);
    PassFrom file(pass, from.offset, cancellation);
    detail::LineReader reader(file, detail::LineReader::kBlockSize, from);
    detail::TextLine line;
    while (reader.next(line)) {
        bool quoted = false;
        if (!holdsHeader(line.text, mode, quoted)) continue;
        const TextPosition header{line.offset, line.number};
        if (reader.textEnded()) return std::nullopt;
        return TextPlace{header, reader.position(), quoted};
    }
    return std::nullopt;
}

}  // namespace

std::optional<TextPlace> findText(const ByteInput& input, TextPosition from, DecodeMode mode, ProgressSink* progress) {
    detail::ProgressReporter cancellation(progress);
    return findFrom(input, from, mode, cancellation);
}

std::vector<TextPlace> findTexts(const ByteInput& input, DecodeMode mode, ProgressSink* progress) {
    detail::ProgressReporter cancellation(progress);
    std::vector<TextPlace> places;
    TextPosition from;
    while (const auto place = findFrom(input, from, mode, cancellation)) {
        places.push_back(*place);
        from = place->afterHeader;
    }
    return places;
}

TextSpan textSpanOf(const std::vector<TextPlace>& places, std::size_t i) {
    TextSpan span{places.at(i).header};
    if (i + 1 < places.size()) span.end = places[i + 1].header.offset;
    return span;
}

}  // namespace tarvinel
