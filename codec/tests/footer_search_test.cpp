/*
 * Checks findFooter, a block-based search for the footer line, against footerLineByLine, a plain
 * line-at-a-time search. Each search opens the file, skips a number of lines through a LineReader
 * with a given block size, and runs. The test then records the footer found and the line the
 * reader returns next, so the two searches must also agree on where they leave the reader. Inputs
 * are hand-picked texts, footers shifted across block ends, random texts built from weighted
 * pieces, long runs of line ends, and lines longer than the kept length. footer_scan::scanBlock's
 * line-end count and readEnvelope's footer are also checked on their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "envelope.hpp"
#include "footer_search.hpp"
#include "input_file.hpp"
#include "line_reader.hpp"

namespace tarvinel {
namespace {

using namespace detail;

// The plain search that findFooter must agree with: line by line.
std::optional<FoundFooter> footerLineByLine(LineReader& reader) {
    TextLine line;
    while (reader.next(line)) {
        // Returns at the first line isFooter accepts, so the reader is left on the line after it.
        // The truncated flag comes from the reader, for lines longer than it keeps.
        if (isFooter(line.text)) return FoundFooter{std::string(line.text), line.number, line.truncated()};
    }
    return std::nullopt;
}

// What a search saw, and where it left the reader: the line after the footer.
struct Outcome {
    std::optional<FoundFooter> footer;
    // Empty when the reader had no line left after the search.
    std::optional<std::string> nextLine;
    std::int64_t nextNumber = 0;

    // Compares all three fields; nextNumber stays 0 whenever nextLine is empty, so the two
    // outcomes still compare equal.
    bool operator==(const Outcome&) const = default;
};

// gtest finds this overload to print an Outcome in failure messages. Texts are cut to 80 bytes so
// huge lines don't flood the output.
void PrintTo(const Outcome& o, std::ostream* out) {
    if (o.footer) {
        *out << "footer line " << o.footer->number << (o.footer->truncated ? " (truncated) " : " ")
             << ::testing::PrintToString(o.footer->text.substr(0, 80));
    } else {
        *out << "no footer";
    }
    if (o.nextLine)
        *out << ", then line " << o.nextNumber << " " << ::testing::PrintToString(o.nextLine->substr(0, 80));
}

// Block size 1 puts a block end after every byte; 13 and 14 shift the ends by odd and even
// amounts; the last is the reader's own size.
const std::size_t kBlocks[] = {1, 2, 3, 13, 14, 64, LineReader::kBlockSize};

class FooterSearchTest : public test::FolderTest {
protected:
    // Reads `skipped` lines (the header and what precedes it), then searches.
    template <typename Search>
    static Outcome search(const std::string& path, std::size_t block, int skipped, Search searchFooter) {
        InputFile file(path);
        LineReader reader(file, block);
        TextLine line;
        // Stops early if the file has fewer lines than `skipped`, so the search then starts at the
        // end.
        for (int i = 0; i < skipped && reader.next(line); ++i) {
        }
        Outcome outcome;
        outcome.footer = searchFooter(reader);
        // Reading one more line shows where the search left the reader.
        if (reader.next(line)) {
            outcome.nextLine = std::string(line.text);
            outcome.nextNumber = line.number;
        }
        return outcome;
    }

    void expectSameAsLineByLine(const std::string& text, const std::vector<std::size_t>& blocks, int skipped = 1) {
        const std::string path = makeFile("t.trv", text);
        // The reference runs at the reader's normal block size; every block size in `blocks` must
        // then give exactly that outcome.
        const Outcome expected = search(path, LineReader::kBlockSize, skipped, footerLineByLine);
        for (const std::size_t block : blocks) {
            SCOPED_TRACE("block " + std::to_string(block) + ", " + std::to_string(skipped) + " lines skipped");
            EXPECT_EQ(search(path, block, skipped, findFooter), expected);
        }
    }
};

TEST_F(FooterSearchTest, TrickyTextsAtEveryBlockSize) {
    const std::string data(64, 'D');
    // A single Ctrl-Z byte.
    const std::string eot(1, '\x1a');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"right after the header", "H\r\n*** FINAL *** a *** Codificado en Tarvinel 2.0 ***\r\n"},
        {"after data lines", "H\r\n" + data + "\r\n" + data + "\r\n*** FINAL *** x\r\nafter\r\n"},
        {"literal alone at the end", "H\r\n" + data + "\r\n*** FINAL ***"},
        {"literal then text on the same line", "H\r\nD\r\n*** FINAL ****** FINAL ***\r\nnext"},
        {"no footer", "H\r\n" + data + "\r\n" + data + "\r\n"},
        {"nothing after the header", "H\r\n"},
        {"header without line end", "H"},
        {"empty", ""},
        {"indented literal", "H\r\n *** FINAL ***\r\n\t*** FINAL ***\r\nD\r\n"},
        {"literal inside a line", "H\r\nx*** FINAL ***\r\nD*** FINAL ***"},
        {"short of one asterisk", "H\r\n*** FINAL **\r\n*** FINAL ***\r\n"},
        {"four asterisks", "H\r\n**** FINAL ***\r\n*** FINAL ***\r\n"},
        {"other letter case", "H\r\n*** Final ***\r\n*** FINAL ***\r\n"},
        {"a started literal inside the line", "H\r\n*** *** FINAL ***\r\n*** FIN*** FINAL ***\r\n"},
        {"header literal", "H\r\n*** INICIO *** a *** 1 Bytes *** \r\n*** FINAL *** a\r\n"},
        {"LF line ends", "H\nD\n" + data + "\n*** FINAL *** x\nafter\n"},
        {"CR line ends", "H\rD\r" + data + "\r*** FINAL *** x\rafter\r"},
        {"LF CR is two line ends", "H\n\rD\n\r\n\r*** FINAL ***\n\rafter"},
        {"CR CR LF", "H\r\r\nD\r\r\n*** FINAL ***\r\r\n"},
        {"blank lines", "H\r\n\r\n\n\r\r\n*** FINAL ***\r\n"},
        {"ctrl-z before the footer", "H\r\nD\r\n" + eot + "*** FINAL ***\r\n"},
        {"ctrl-z ends the data", "H\r\nD" + eot + "\r\n*** FINAL ***\r\n"},
        {"ctrl-z inside the literal", "H\r\nD\r\n*** FIN" + eot + "AL ***\r\n"},
        {"ctrl-z right after the literal", "H\r\nD\r\n*** FINAL ***" + eot + " x\r\n"},
        {"ctrl-z in the footer's rest", "H\r\n*** FINAL *** ab" + eot + "cd\r\n"},
        {"ctrl-z right after the header", "H\r\n" + eot + "*** FINAL ***"},
        {"spaces everywhere", "H\r\n" + std::string(300, ' ') + "\r\n " + "\r\n   \r\n*** FINAL *** \r\n"},
        {"many line starts with asterisks",
         "H\r\n" + std::string(40, '*') + "\r\n***\r\n*** \r\n*** F\r\n*** FINAL ***"},
        {"nul bytes and bytes above 127", "H\r\n" + std::string("\0\xA0\xFF ", 4) + "\r\n*** FINAL *** \xE9\r\n"},
        {"first of two footers", "H\r\nD\r\n*** FINAL *** one\r\n*** FINAL *** two\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text runs at every block size in kBlocks, 1 included.
        expectSameAsLineByLine(c.text, {std::begin(kBlocks), std::end(kBlocks)});
    }
}

TEST_F(FooterSearchTest, BlockEndsAtEveryPlaceAroundTheLiteral) {
    // Shifting the footer byte by byte puts each block end once between CR
    // and LF, between a line end and the literal, and inside the literal.
    for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
        // 80 shifts exceed every block size used here (13, 14, 64), so the footer starts at every
        // position relative to a block end.
        for (std::size_t shift = 0; shift < 80; ++shift) {
            SCOPED_TRACE(::testing::PrintToString(lineEnd) + " shift " + std::to_string(shift));
            const std::string text =
                "H" + lineEnd + std::string(shift, 'D') + lineEnd + "*** FINAL *** x" + lineEnd + "next";
            expectSameAsLineByLine(text, {13, 14, 64});
        }
    }
}

TEST_F(FooterSearchTest, FromAnyLineOfTheText) {
    const std::string text = "*** FINAL *** 1\r\nD\n*** FINAL *** 3\r\rD\r\n*** FINAL *** 6\r\n";
    // Skipping 0 to 7 lines starts the search before, on and after each footer, and finally past
    // the last line.
    for (int skipped = 0; skipped <= 7; ++skipped) {
        expectSameAsLineByLine(text, {std::begin(kBlocks), std::end(kBlocks)}, skipped);
    }
}

// Texts made of pieces that meet in every way: literals and parts of them,
// every kind of line end, spaces, Ctrl-Z and data.
std::string randomText(std::mt19937& engine, std::size_t pieces) {
    static const std::vector<std::string> kPieces = {
        " ",
        "  ",
        "\r",
        "\n",
        "\r\n",
        "\n\r",
        std::string(1, '\x1a'),
        "*** FINAL ***",
        "*** FINAL *** x",
        "*",
        "**",
        "***",
        "*** ",
        "*** F",
        "*** FINAL",
        "*** FINAL **",
        "FINAL ***",
        "D",
        "DDDDDDDDDDDDDDDD",
        "\t",
        "*** INICIO ***",
    };
    // Ctrl-Z ends the text, so it is rare; data is common.
    static const std::vector<double> kWeights = {
        4, 1, 4, 4, 8, 1, 0.15, 2, 1, 2, 1, 2, 2, 1, 1, 1, 1, 6, 6, 1, 1,
    };
    // Picks an index with probability proportional to its weight; weights and pieces correspond by
    // position.
    std::discrete_distribution<std::size_t> pick(kWeights.begin(), kWeights.end());
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(engine)];
    return text;
}

TEST_F(FooterSearchTest, RandomTextsAgreeWithTheLineByLineSearch) {
    // A fixed seed makes every round reproducible, so a failure can be rerun exactly.
    std::mt19937 engine(20240611);
    std::uniform_int_distribution<std::size_t> pieces(0, 60);
    // Skips up to three lines, so some searches start on or past a footer.
    std::uniform_int_distribution<int> skipped(0, 3);
    for (int round = 0; round < 600; ++round) {
        const std::string text = randomText(engine, pieces(engine));
        SCOPED_TRACE(::testing::PrintToString(text));
        expectSameAsLineByLine(text, {std::begin(kBlocks), std::end(kBlocks)}, skipped(engine));
    }
}

TEST_F(FooterSearchTest, LongRandomTextsAgreeWithTheLineByLineSearch) {
    // Long enough that the counting and the literal search run through many
    // whole 64-byte steps before and after block ends.
    std::mt19937 engine(77);
    for (int round = 0; round < 40; ++round) {
        std::string text = "H\r\n";
        while (text.size() < 20000) {
            const std::string piece = randomText(engine, 20);
            // Pieces holding Ctrl-Z or a whole literal are dropped, so the text runs to its end
            // and the footer appended below is the only one.
            if (piece.find('\x1a') == std::string::npos && piece.find("*** FINAL ***") == std::string::npos)
                text += piece;
        }
        // A line after the footer checks where the search leaves the reader.
        text += "\r\n*** FINAL *** end\r\nafter";
        SCOPED_TRACE("round " + std::to_string(round));
        // 1000 and 4099 put block ends at places unrelated to the 64-byte steps.
        expectSameAsLineByLine(text, {13, 64, 1000, 4099, LineReader::kBlockSize});
    }
}

TEST_F(FooterSearchTest, LinesCountedInLongRunsOfLineEnds) {
    // Every byte a line end: the per-lane counters must not overflow.
    for (const std::string unit : {"\r", "\n", "\r\n", "\n\r", "\r\r\n"}) {
        std::string text = "H\r\n";
        while (text.size() < 300000) text += unit;
        // The footer follows 300000 bytes of line ends, so its line number depends on counting all
        // of them.
        text += "*** FINAL ***\r\n";
        SCOPED_TRACE(::testing::PrintToString(unit));
        expectSameAsLineByLine(text, {64, 4099, LineReader::kBlockSize});
    }
}

TEST_F(FooterSearchTest, LongLinesBeforeAndInTheFooter) {
    // kMaxKeptLine is the longest line the reader keeps whole; longer lines come back truncated.
    const std::size_t cap = LineReader::kMaxKeptLine;
    const std::string literal(kFooterLiteral);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a huge data line first", "H\r\n" + std::string(cap + 5000, 'D') + "\r\n*** FINAL *** x\r\n"},
        {"a huge line of spaces first", "H\r\n" + std::string(cap + 5000, ' ') + "\r\n*** FINAL *** x\r\n"},
        {"footer of exactly the kept length",
         "H\r\nD\r\n" + literal + std::string(cap - literal.size(), 'n') + "\r\nafter"},
        {"footer one byte too long", "H\r\nD\r\n" + literal + std::string(cap - literal.size() + 1, 'n') + "\r\nafter"},
        {"footer far too long, ending the text", "H\r\n" + literal + std::string(2 * cap, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Here the two searches must agree on the truncated flag and on the footer's text as cut.
        expectSameAsLineByLine(c.text, {13, 4099, LineReader::kBlockSize});
    }
}

TEST(FooterScanTest, CountsLineEndsLikeTheLineRules) {
    // Every start and length over a text dense in line ends, so that the
    // 64-byte steps meet every alignment and every kind of tail.
    std::mt19937 engine(5);
    // CR and LF each appear twice, so about two bytes in three are line ends.
    const char alphabet[] = {'\r', '\n', 'x', ' ', '\r', '\n'};
    std::string text(400, '\0');
    for (char& c : text) c = alphabet[engine() % sizeof alphabet];
    for (std::size_t from = 0; from < 70; ++from) {
        // Lengths step by 7 from every start up to 69, reaching every alignment without trying
        // every pair.
        for (std::size_t length = 0; from + length <= text.size(); length += 7) {
            // afterCr says the byte before the block was a CR, so an LF at the block's start ends
            // no new line.
            for (const bool afterCr : {false, true}) {
                std::uint64_t expected = 0;
                for (std::size_t i = from; i < from + length; ++i) {
                    const bool crBefore = i == from ? afterCr : text[i - 1] == '\r';
                    // A CR always counts; an LF counts only when no CR precedes it. For example,
                    // "\r\n\n" counts 2 and "\n\r" counts 2.
                    expected += text[i] == '\r' || (text[i] == '\n' && !crBefore);
                }
                const auto scan = footer_scan::scanBlock(std::string_view(text).substr(from, length), false, afterCr);
                // The text has no asterisks, so no literal may be reported.
                EXPECT_EQ(scan.literal, std::string_view::npos);
                ASSERT_EQ(scan.lineEnds, expected) << "from " << from << " length " << length << " afterCr " << afterCr;
            }
        }
    }
}

class FooterOfEnvelopeTest : public test::FolderTest {};

TEST_F(FooterOfEnvelopeTest, FooterTooLongToKeepIsRefusedWithItsLine) {
    const std::string header = "*** INICIO *** a *** 5 Bytes *** 1 De Ancho ***\r\n";
    const std::string footer = "*** FINAL *** a *** Codificado en Tarvinel 2.0 ***";
    // The footer padded with spaces to exactly the kept length, which must still read; one more
    // byte, below, must not.
    const std::string fits = footer + std::string(LineReader::kMaxKeptLine - footer.size(), ' ');
    EXPECT_EQ(readEnvelope(makeFile("fits.trv", header + "D\r\n" + fits + "\r\n")).footerMethod, "Tarvinel 2.0");
    try {
        readEnvelope(makeFile("long.trv", "intro\r\n" + header + "D\r\n" + fits + "x\r\n"));
        FAIL() << "a footer longer than the kept length was read";
    } catch (const EDataError& e) {
        EXPECT_EQ(e.line(), 4);
        EXPECT_STREQ(e.what(), "Line 4: Line too long");
    }
}

TEST_F(FooterOfEnvelopeTest, EncodedTextsGiveTheirFooter) {
    for (const Method method : {Method::V12, Method::V20}) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{300000}}) {
            SCOPED_TRACE(std::to_string(size) + (method == Method::V12 ? " bytes, 1.2" : " bytes, 2.0"));
            const std::string text = encodedText(test::randomBytes(size, 9), method, 3);
            const auto lines = test::crlfLines(text);
            const EnvelopeInfo info = readEnvelope(makeFile("e.trv", "Hola\n\r\n" + text));
            EXPECT_EQ(info.footerMethod, method == Method::V12 ? "Tarvinel 1.2" : "Tarvinel 2.0");
            EXPECT_EQ(info.footerLine, static_cast<std::int64_t>(lines.size()) + 2);
        }
    }
}

}  // namespace
}  // namespace tarvinel
