/*
 * Tests a LineReader that splits the bytes of an InputFile into numbered text lines. A line ends
 * at CR LF, at a lone CR or at a lone LF, and a Ctrl-Z ends the whole text. Each test writes a
 * file into a temporary folder through makeFile, wraps it in an InputFile and reads it with a
 * chosen block size. Most tests loop over several sizes so that line ends and Ctrl-Z fall across
 * block boundaries. Besides whole lines from next, the tests drive nextPiece with giveBack, and
 * buffered with consume, checking that line numbers and textEnded agree across all three ways of
 * reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "input_file.hpp"
#include "line_reader.hpp"

namespace tarvinel {
namespace {

using detail::InputFile;
using detail::LineReader;
using detail::TextLine;

// One table row holds a label for the trace, the file's bytes and the lines expected from them.
struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class LineReaderTest : public test::FolderTest {
protected:
    // Reads the whole text with the given block size and returns its lines. On the way it checks
    // that numbers run 1, 2, 3 with no gap, that no line of these short texts is truncated, and
    // that textEnded holds once next returns false.
    std::vector<std::string> readAll(const std::string& text, std::size_t block) {
        InputFile file(makeFile("t.txt", text));
        LineReader reader(file, block);
        std::vector<std::string> lines;
        TextLine line;
        while (reader.next(line)) {
            // Numbers start at 1, so the first line, read while lines is still empty, must carry
            // 1.
            EXPECT_EQ(line.number, static_cast<std::int64_t>(lines.size() + 1));
            EXPECT_FALSE(line.truncated());
            lines.emplace_back(line.text);
        }
        EXPECT_TRUE(reader.textEnded());
        return lines;
    }
};

// Sizes 1, 2 and 3 split every line and can part a CR from its LF. Sizes 5 and 16 land on odd
// offsets, and kBlockSize is the reader's own size.
const std::size_t kBlocks[] = {1, 2, 3, 5, 16, LineReader::kBlockSize};

TEST_F(LineReaderTest, SplitsAtCrCrLfAndLoneLf) {
    // "cr cr lf" and "lf cr" show that only CR followed by LF is one line end; any other pair
    // gives an empty line between. Ctrl-Z drops everything after it, both mid-line (so "b" of
    // "b\x1ac" is still a line) and right after a line end. A NUL is an ordinary byte.
    const LinesCase cases[] = {
        {"empty", "", {}},
        {"no line end", "abc", {"abc"}},
        {"crlf", "abc\r\ndef\r\n", {"abc", "def"}},
        {"lone cr", "a\rb\r", {"a", "b"}},
        {"lone lf", "a\nb\n", {"a", "b"}},
        {"last line open", "a\r\nb", {"a", "b"}},
        {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
        {"lf cr", "a\n\rb", {"a", "", "b"}},
        {"blank lines", "\r\n\r\n\n", {"", "", ""}},
        {"bytes above 127", "\xE9\xFF\xA0\r\n\x80", {"\xE9\xFF\xA0", "\x80"}},
        {"tabs and spaces kept", " a\t \r\n", {" a\t "}},
        {"ctrl-z ends the text",
         std::string("a\r\nb\x1a"
                     "c\r\nd",
                     9),
         {"a", "b"}},
        {"ctrl-z after line end", std::string("a\r\n\x1a\r\nmore", 10), {"a"}},
        {"ctrl-z first",
         std::string("\x1a"
                     "abc",
                     4),
         {}},
        {"nul is a character", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) {
        for (const std::size_t block : kBlocks) {
            // The trace names both the case and the block size, so a failure points to the exact
            // combination.
            SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(block));
            EXPECT_EQ(readAll(c.text, block), c.lines);
        }
    }
}

// Right after the first line, textEnded is true only when nothing follows, or only a line end, or
// a Ctrl-Z. "H\r\r" is false because its second CR opens an empty second line.
TEST_F(LineReaderTest, TextEndedAfterALine) {
    const struct {
        std::string text;
        bool ended;
    } cases[] = {
        {"H\r\n", true},
        {"H", true},
        {"H\r", true},
        {"H\n", true},
        {"H\r\nX", false},
        {"H\r\n\r\n", false},
        {"H\r\r", false},
        {std::string("H\r\n\x1a", 4), true},
        {std::string("H\x1a\r\nX", 5), true},
    };
    for (const auto& c : cases) {
        for (const std::size_t block : kBlocks) {
            SCOPED_TRACE(c.text + " block " + std::to_string(block));
            InputFile file(makeFile("t.txt", c.text));
            LineReader reader(file, block);
            TextLine line;
            ASSERT_TRUE(reader.next(line));
            EXPECT_EQ(line.text, "H");
            EXPECT_EQ(reader.textEnded(), c.ended);
        }
    }
}

// A line of kMaxKeptLine + 1000 x's keeps only kMaxKeptLine bytes in text, while length reports
// the full count. The next line still gets number 3, so the dropped tail neither starts a line nor
// upsets the count.
TEST_F(LineReaderTest, KeepsAtMostTheCapOfALongLineButCountsItAll) {
    const std::size_t longLength = LineReader::kMaxKeptLine + 1000;
    const std::string text = "first\r\n" + std::string(longLength, 'x') + "\r\nlast";
    for (const std::size_t block : {std::size_t{4096}, LineReader::kBlockSize}) {
        InputFile file(makeFile("t.txt", text));
        LineReader reader(file, block);
        TextLine line;
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line.text, "first");
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line.length, longLength);
        EXPECT_EQ(line.text.size(), LineReader::kMaxKeptLine);
        EXPECT_TRUE(line.truncated());
        EXPECT_EQ(line.text.find_first_not_of('x'), std::string::npos);
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(line.text, "last");
        EXPECT_EQ(line.number, 3);
        EXPECT_FALSE(reader.next(line));
    }
}

// A line of any length comes in pieces that join to it, each but its last
// long enough to be told by its start, whatever the block size; bytes
// given back come first in the next piece.
TEST_F(LineReaderTest, PiecesJoinToEveryLineAndTakeBackWhatIsGivenBack) {
    std::string longLine;
    // The letters cycle a to z, so a piece joined in the wrong place changes the text. The length
    // is three least pieces plus 5.
    for (std::size_t i = 0; i < 3 * LineReader::kLeastPiece + 5; ++i) longLine += static_cast<char>('a' + i % 26);
    const std::string text =
        "head\r\n" + longLine + "\r\n\r\nshort\n" + longLine + "\rend" + std::string("\x1a", 1) + "junk";
    const std::vector<std::string> lines{"head", longLine, "", "short", longLine, "end"};
    // With back 12 the test keeps all but the last 12 bytes of each piece that is not a line's
    // last and gives those bytes back. The lines still join correctly only if the reader returns
    // them at the start of the next piece.
    for (const std::size_t back : {std::size_t{0}, std::size_t{12}}) {
        for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, LineReader::kBlockSize}) {
            SCOPED_TRACE("block " + std::to_string(block) + " giving back " + std::to_string(back));
            InputFile file(makeFile("t.txt", text));
            LineReader reader(file, block);
            std::vector<std::string> joined;
            detail::LinePiece piece;
            while (reader.nextPiece(piece)) {
                if (piece.first) joined.emplace_back();
                // A piece carries its line's 1-based number, which equals joined.size() once a
                // first piece has opened a new entry.
                ASSERT_EQ(piece.number, static_cast<std::int64_t>(joined.size()));
                if (piece.last) {
                    joined.back() += piece.text;
                    continue;
                }
                ASSERT_GE(piece.text.size(), LineReader::kLeastPiece);
                joined.back() += piece.text.substr(0, piece.text.size() - back);
                reader.giveBack(back);
            }
            EXPECT_EQ(joined, lines);
            EXPECT_TRUE(reader.textEnded());
        }
    }
}

TEST_F(LineReaderTest, LinesTakenFromTheBufferCountAndResume) {
    InputFile file(makeFile("t.txt", "aaaa\r\nbbbb\ncc\r\ndd"));
    LineReader reader(file, 64);
    // buffered shows the current block without taking it. The block is 64 bytes, larger than the
    // text, so a single read holds it all.
    const std::string_view block = reader.buffered();
    EXPECT_EQ(block, "aaaa\r\nbbbb\ncc\r\ndd");
    EXPECT_EQ(reader.blocksRead(), 1u);
    reader.consume(11, 2);
    EXPECT_EQ(reader.lineNumber(), 2);
    TextLine line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.text, "cc");
    EXPECT_EQ(line.number, 3);
    // The LF of "cc"'s line end is not part of what is buffered next.
    EXPECT_EQ(reader.buffered(), "dd");
}

TEST_F(LineReaderTest, BufferedStopsAtCtrlZAndReadsTheNextBlockWhenUsedUp) {
    // With 4-byte blocks buffered shows one block at a time, and the next block is read only once
    // consume has used up the current one. The Ctrl-Z at offset 8 leaves the third view empty and
    // ends the text, so "ZZ" is never shown.
    InputFile file(makeFile("t.txt", std::string("abcdefgh\x1aZZ", 11)));
    LineReader reader(file, 4);
    EXPECT_EQ(reader.buffered(), "abcd");
    reader.consume(4, 0);
    EXPECT_EQ(reader.buffered(), "efgh");
    EXPECT_EQ(reader.blocksRead(), 2u);
    reader.consume(4, 0);
    EXPECT_EQ(reader.buffered(), "");
    EXPECT_TRUE(reader.textEnded());
}

}  // namespace
}  // namespace tarvinel
