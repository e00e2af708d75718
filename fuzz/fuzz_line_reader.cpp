// The text-line reader against the model of the text rules, with read
// blocks small enough to split lines and CR LF pairs, and with the decoder's
// way of taking whole lines straight from the block mixed in.
//
// Input: [block size selector][call pattern] text...
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "input_file.hpp"
#include "line_reader.hpp"
#include "text_model.hpp"

using namespace tarvinel;
using namespace tarvinel::fuzz;

namespace {

// Takes the whole model lines that buffered() holds, as the decoder's fast
// path does, and returns how many were taken.
std::size_t consumeWholeLines(detail::LineReader& reader, const std::vector<ModelLine>& lines, std::size_t next,
                              std::size_t offset, std::string_view text) {
    const std::string_view block = reader.buffered();
    FUZZ_REQUIRE(block == text.substr(offset, block.size()), "buffered() is not the text that follows");
    std::size_t taken = 0;
    std::size_t bytes = 0;
    while (next + taken < lines.size() && lines[next + taken].end - offset <= block.size()) {
        // A last line without its line end is not whole.
        if (!lines[next + taken].ended) break;
        bytes = lines[next + taken].end - offset;
        ++taken;
    }
    if (taken > 0) reader.consume(bytes, taken);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ControlBytes control(data, size, 2);
    const std::string_view text = control.payload();
    const std::uint8_t pattern = control.at(1);
    const std::vector<ModelLine> lines = splitLines(text);

    MemFile file(text);
    detail::InputFile input(file.path());
    detail::LineReader reader(input, readBlockFor(control.at(0), text.size()));

    std::size_t next = 0;    // model index of the next line
    std::size_t offset = 0;  // text offset where it starts
    for (unsigned step = 0;; ++step) {
        const unsigned bit = step % 8;
        if ((pattern >> bit) & 1) {
            FUZZ_REQUIRE(reader.textEnded() == (next == lines.size()), "textEnded() disagrees with the text");
        }
        if (bit == 3 && (pattern & 0x80) && next < lines.size()) {
            const std::size_t taken = consumeWholeLines(reader, lines, next, offset, text);
            if (taken > 0) {
                next += taken;
                offset = lines[next - 1].end;
                FUZZ_REQUIRE(reader.lineNumber() == static_cast<std::int64_t>(next), "consume() miscounts lines");
                continue;
            }
        }
        detail::TextLine line;
        if (!reader.next(line)) break;
        FUZZ_REQUIRE(next < lines.size(), "a line after the end of the text");
        FUZZ_REQUIRE(line.text == lines[next].text, "line " + std::to_string(next + 1) + " differs");
        FUZZ_REQUIRE(line.length == lines[next].text.size(), "wrong line length");
        FUZZ_REQUIRE(line.number == static_cast<std::int64_t>(next + 1), "wrong line number");
        offset = lines[next].end;
        ++next;
    }
    FUZZ_REQUIRE(next == lines.size(), "lines missing at the end of the text");
    FUZZ_REQUIRE(reader.textEnded(), "text not ended after its last line");
    return 0;
}
