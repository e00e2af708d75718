/*
 * Tests the envelope helpers one layer down. headerLine12, headerLine20 and footerLine build the
 * lines, and cutHeader and cutMethod cut fields at fixed positions after trailing blanks go.
 * isHeader and isFooter match the literals, and findHeader scans a LineReader over an InputFile.
 * readEnvelope fills an EnvelopeInfo that methodOf maps to a Method. The tests trace exact 1-based
 * positions and pin which line counts as header or footer and which status explains a missing
 * envelope.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codec_test_support.hpp"
#include "envelope.hpp"
#include "input_file.hpp"
#include "line_reader.hpp"

namespace tarvinel {
namespace {

using namespace detail;

// Drops the CRLF the builders append, so lengths and positions refer to the bare line.
std::string withoutLineEnd(const std::string& line) { return line.substr(0, line.size() - 2); }

TEST(EnvelopeWritingTest, ExactLines) {
    EXPECT_EQ(headerLine12("abc.txt", 3), "*** INICIO *** abc.txt *** 3 Bytes *** \r\n");
    EXPECT_EQ(headerLine20("abc.txt", 3, 4), "*** INICIO *** abc.txt *** 3 Bytes *** 4 De Ancho ***\r\n");
    EXPECT_EQ(headerLine12("", 0), "*** INICIO ***  *** 0 Bytes *** \r\n");
    EXPECT_EQ(footerLine("abc.txt", Method::V12), "*** FINAL *** abc.txt *** Codificado en Tarvinel 1.2 ***\r\n");
    EXPECT_EQ(footerLine("abc.txt", Method::V20), "*** FINAL *** abc.txt *** Codificado en Tarvinel 2.0 ***\r\n");
}

// The fixed text in a method 1.2 header is 31 characters: "*** INICIO *** " (15), " *** " (5) and
// " Bytes *** " (11). A method 2.0 header adds 14 for the width digit and " De Ancho ***", and a
// footer adds 49 around the name.
TEST(EnvelopeWritingTest, LineLengthsFollowNameAndCount) {
    for (const std::string name : {"", "a", "a.zip", "a much longer name.tar.gz"}) {
        for (const std::int32_t count : {0, 7, 1234, 2147483647}) {
            SCOPED_TRACE(name + " " + std::to_string(count));
            const std::size_t n = name.size(), d = std::to_string(count).size();
            EXPECT_EQ(withoutLineEnd(headerLine12(name, count)).size(), 31 + n + d);
            EXPECT_EQ(withoutLineEnd(headerLine20(name, count, 5)).size(), 45 + n + d);
            EXPECT_EQ(withoutLineEnd(footerLine(name, Method::V20)).size(), 49 + n);
        }
    }
}

// For a.zip with count 1234, both lines are 54 characters: 45 + 5 + 4 and 49 + 5. The width sits
// at L - 13 = 41, and the footer method fills L - 15 .. L - 4, which is 39..50.
TEST(EnvelopeCuttingTest, WorkedPositionsOfAZip) {
    const std::string header = withoutLineEnd(headerLine20("a.zip", 1234, 4));
    const std::string footer = withoutLineEnd(footerLine("a.zip", Method::V20));
    ASSERT_EQ(header.size(), 54u);
    EXPECT_EQ(header.find('*', 14) + 1, 22u);  // 1-based positions
    EXPECT_EQ(header.substr(25, 4), "1234");   // positions 26..29
    EXPECT_EQ(header[40], '4');                // position 41 = L - 13
    ASSERT_EQ(footer.size(), 54u);
    EXPECT_EQ(footer.substr(38, 12), "Tarvinel 2.0");  // positions 39..50

    const auto fields = cutHeader(header);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->name, "a.zip");
    EXPECT_EQ(fields->byteCountField, "1234");
    EXPECT_EQ(fields->widthChar, '4');
    EXPECT_EQ(fields->form, HeaderForm::V20);
    EXPECT_EQ(cutMethod(footer), "Tarvinel 2.0");
}

// cutHeader reads L - 13 even in a method 1.2 header, so the character depends on the count's
// length. For "x.bin" and 1234 the bare line is 40 long, and position 27 is the count's second
// digit '2'. The form stays V12 whatever that character is.
TEST(EnvelopeCuttingTest, WidthCharacterOfAMethod12Header) {
    const struct {
        std::int32_t count;
        char width;
    } table[] = {{1234, '2'}, {57, ' '}, {5, '*'}, {0, '*'}, {2147483647, '6'}};
    for (const auto& [count, width] : table) {
        SCOPED_TRACE(count);
        const auto fields = cutHeader(withoutLineEnd(headerLine12("x.bin", count)));
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->widthChar, width);
        EXPECT_EQ(fields->byteCountField, std::to_string(count));
        EXPECT_EQ(fields->form, HeaderForm::V12);
    }
}

// Spaces and tabs at the end go before any position is counted from the end, so padding moves
// neither the width character nor the footer method.
TEST(EnvelopeCuttingTest, TrailingBlanksChangeNothing) {
    const std::string v12 = withoutLineEnd(headerLine12("n.bin", 1234));
    const std::string v20 = withoutLineEnd(headerLine20("n.bin", 1234, 3));
    for (const std::string blanks : {"", " ", "\t", " \t  \t"}) {
        SCOPED_TRACE("blanks of " + std::to_string(blanks.size()));
        for (const std::string& header : {v12, v20, v12.substr(0, v12.size() - 1)}) {
            const auto plain = cutHeader(header);
            const auto padded = cutHeader(header + blanks);
            ASSERT_TRUE(plain && padded);
            EXPECT_EQ(padded->widthChar, plain->widthChar);
            EXPECT_EQ(padded->form, plain->form);
            EXPECT_EQ(padded->byteCountField, "1234");
            EXPECT_EQ(padded->name, "n.bin");
        }
        EXPECT_EQ(cutMethod(withoutLineEnd(footerLine("n.bin", Method::V12)) + blanks), "Tarvinel 1.2");
    }
    // A method 1.2 header that lost its last space gets it back.
    EXPECT_EQ(cutHeader(v12.substr(0, v12.size() - 1))->form, HeaderForm::V12);
}

TEST(EnvelopeCuttingTest, FieldsCutByPositionNotByGrammar) {
    // An empty name: the asterisk at position 17.
    auto fields = cutHeader("*** INICIO ***  *** 5 Bytes *** ");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->name, "");
    EXPECT_EQ(fields->byteCountField, "5");
    // Two spaces after the asterisks: an empty count field.
    fields = cutHeader("*** INICIO *** a ***  5 Bytes *** ");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->byteCountField, "");
    // The count search starts at position 15, the name search at 16.
    fields = cutHeader("*** INICIO ****x 12 y*z");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->byteCountField, "12");
    EXPECT_EQ(fields->name, "x 12 ");
    // The fields still cut, but the line fits neither header layout, so the form is Unknown.
    EXPECT_EQ(fields->form, HeaderForm::Unknown);
}

TEST(EnvelopeCuttingTest, DamagedHeaders) {
    // A header is refused when the asterisk after the name, the space after it or the space after
    // the count is missing. Blanks are stripped first, so a count followed only by blanks lacks
    // its space.
    for (const char* header : {
             "*** INICIO ***", "*** INICIO *** ", "*** INICIO *** name without asterisk",
             "*** INICIO *** name ***",        // no space after the asterisks
             "*** INICIO *** name *** 12",     // no space after the count
             "*** INICIO *** name *** 12   ",  // the same once trailing blanks go
         }) {
        SCOPED_TRACE(header);
        EXPECT_EQ(cutHeader(header), std::nullopt);
    }
}

// A footer too short for the L - 15 .. L - 4 cut yields its first 12 characters; with an empty
// name the line is 49 long and the usual cut still finds the method.
TEST(EnvelopeCuttingTest, MethodOfShortFooters) {
    EXPECT_EQ(cutMethod("*** FINAL ***"), "*** FINAL **");
    EXPECT_EQ(cutMethod("*** FINAL *** x"), "*** FINAL **");
    EXPECT_EQ(cutMethod("*** FINAL ***  *** Codificado en Tarvinel 1.2 ***"), "Tarvinel 1.2");
}

// Both literals must open the line exactly, with the same case and no leading blank, and anything
// may follow them.
TEST(EnvelopeRecognitionTest, LiteralsAtTheVeryStart) {
    EXPECT_TRUE(isHeader("*** INICIO ***"));
    EXPECT_TRUE(isHeader("*** INICIO ***anything"));
    EXPECT_FALSE(isHeader(" *** INICIO ***"));
    EXPECT_FALSE(isHeader("*** Inicio ***"));
    EXPECT_FALSE(isHeader("*** INICIO **"));
    EXPECT_TRUE(isFooter("*** FINAL ***"));
    EXPECT_FALSE(isFooter("*** FINAL **"));
    EXPECT_FALSE(isFooter("\t*** FINAL ***"));
}

class EnvelopeReadingTest : public test::FolderTest {
protected:
    // A block of 3 bytes makes the reader split literals and line ends across reads, and each case
    // must give the same result as the default block.
    std::optional<FoundHeader> headerOf(const std::string& text, std::size_t block = LineReader::kBlockSize) {
        InputFile file(makeFile("t.trv", text));
        LineReader reader(file, block);
        return findHeader(reader);
    }

    EnvelopeInfo envelopeOf(const std::string& text) { return readEnvelope(makeFile("t.trv", text)); }

    const std::string header20_ = "*** INICIO *** a.zip *** 1234 Bytes *** 4 De Ancho ***";
    const std::string header12_ = "*** INICIO *** a.zip *** 1234 Bytes *** ";
    const std::string footer20_ = "*** FINAL *** a.zip *** Codificado en Tarvinel 2.0 ***";
    const std::string footer12_ = "*** FINAL *** a.zip *** Codificado en Tarvinel 1.2 ***";
};

// A header counts only when another line follows it, and an empty line is enough. End of text or a
// ctrl-z (0x1A) right after it leaves no envelope. LF-only line ends also work, and the number is
// the 1-based line.
TEST_F(EnvelopeReadingTest, HeaderCountsOnlyWhenTheTextGoesOn) {
    const struct {
        std::string text;
        std::int64_t line;  // 0: no envelope
    } cases[] = {
        {header20_ + "\r\nDATA\r\n", 1},
        {"Hola,\r\n\r\nte mando el archivo:\r\n" + header20_ + "\r\nDATA\r\n", 4},
        {header20_ + "\nDATA\n", 1},
        {header20_, 0},
        {header20_ + "\r\n", 0},
        {header20_ + "\r", 0},
        {"text\r\n" + header20_ + "\r\n", 0},
        {header20_ + "\r\n\x1a" + "DATA\r\n", 0},
        {header20_ + "\r\n\r\n", 1},
        {" " + header20_ + "\r\nDATA\r\n", 0},
        {"*** inicio ***\r\nDATA\r\n", 0},
        {"", 0},
        {"no envelope at all\r\n", 0},
    };
    for (const auto& c : cases) {
        for (const std::size_t block : {std::size_t{3}, LineReader::kBlockSize}) {
            SCOPED_TRACE(c.text);
            const auto found = headerOf(c.text, block);
            if (c.line == 0) {
                EXPECT_EQ(found, std::nullopt);
            } else {
                ASSERT_TRUE(found);
                EXPECT_EQ(found->number, c.line);
                EXPECT_EQ(found->text, header20_);
            }
        }
    }
}

TEST_F(EnvelopeReadingTest, ReadsHeaderFieldsAndFooterMethod) {
    const auto info = envelopeOf("intro\r\n" + header20_ + "\r\nDATA\r\n" + footer20_ + "\r\n");
    EXPECT_EQ(info.status, EnvelopeStatus::Found);
    EXPECT_EQ(info.headerLine, 2);
    EXPECT_EQ(info.widthChar, '4');
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.name, "a.zip");
    EXPECT_EQ(info.byteCountText, "1234");
    EXPECT_EQ(info.byteCount, 1234);
    EXPECT_EQ(info.form, HeaderForm::V20);
    EXPECT_EQ(info.footerMethod, "Tarvinel 2.0");
    EXPECT_EQ(info.footerLine, 4);
    EXPECT_EQ(methodOf(info), Method::V20);
    EXPECT_EQ(info.method, Method::V20);
}

TEST_F(EnvelopeReadingTest, FooterCases) {
    // The footer is the first line after the header that starts with the literal. It may lack a
    // line end or carry trailing blanks, a ctrl-z before it hides it, and a bare literal gives the
    // 12-character fallback.
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> method;
        std::int64_t footerLine;
    } cases[] = {
        {"right after the header", header12_ + "\r\n" + footer12_ + "\r\n", "Tarvinel 1.2", 2},
        {"none", header12_ + "\r\nDATA\r\nDATA\r\n", std::nullopt, 0},
        {"after ctrl-z", header12_ + "\r\nDATA\r\n\x1a" + footer12_ + "\r\n", std::nullopt, 0},
        {"last line without line end", header12_ + "\r\nDATA\r\n" + footer12_, "Tarvinel 1.2", 3},
        {"trailing blanks", header12_ + "\r\nD\r\n" + footer12_ + " \t \r\n", "Tarvinel 1.2", 3},
        {"literal alone", header12_ + "\r\nD\r\n*** FINAL ***\r\n", "*** FINAL **", 3},
        {"first of two", header12_ + "\r\nD\r\n" + footer12_ + "\r\n" + footer20_ + "\r\n", "Tarvinel 1.2", 3},
        {"LF line ends", header12_ + "\nD\n" + footer20_ + "\n", "Tarvinel 2.0", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = envelopeOf(c.text);
        EXPECT_EQ(info.status, EnvelopeStatus::Found);
        EXPECT_EQ(info.footerMethod, c.method);
        EXPECT_EQ(info.footerLine, c.footerLine);
    }
}

TEST_F(EnvelopeReadingTest, DamagedHeaderIsNoEnvelope) {
    // A header that fails cutHeader is no envelope even with a valid footer after it, so methodOf
    // gives nothing.
    const auto info = envelopeOf("*** INICIO *** broken\r\nDATA\r\n" + footer20_ + "\r\n");
    EXPECT_NE(info.status, EnvelopeStatus::Found);
    EXPECT_EQ(methodOf(info), std::nullopt);
}

TEST_F(EnvelopeReadingTest, StatusTellsWhyThereIsNoEnvelope) {
    // headerLine is set only for Found and DamagedHeader, and method only for Found; a header
    // followed by nothing but a ctrl-z counts as on the last line.
    const struct {
        const char* name;
        std::string text;
        EnvelopeStatus status;
        std::int64_t headerLine;
    } cases[] = {
        {"found", "intro\r\n" + header20_ + "\r\nD\r\n" + footer20_ + "\r\n", EnvelopeStatus::Found, 2},
        {"empty text", "", EnvelopeStatus::NoHeader, 0},
        {"no header", "hola\r\nD\r\n" + footer20_ + "\r\n", EnvelopeStatus::NoHeader, 0},
        {"header literal indented", " " + header20_ + "\r\nD\r\n", EnvelopeStatus::NoHeader, 0},
        {"header on the last line", "intro\r\n" + header20_ + "\r\n", EnvelopeStatus::HeaderOnLastLine, 0},
        {"header before ctrl-z", header20_ + "\r\n\x1a" + "D\r\n", EnvelopeStatus::HeaderOnLastLine, 0},
        {"damaged header", "x\r\n*** INICIO *** broken\r\nD\r\n", EnvelopeStatus::DamagedHeader, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = envelopeOf(c.text);
        EXPECT_EQ(info.status, c.status);
        EXPECT_EQ(info.method.has_value(), c.status == EnvelopeStatus::Found);
        EXPECT_EQ(info.headerLine, c.headerLine);
    }
}

TEST_F(EnvelopeReadingTest, TwoEnvelopesGiveTheFirst) {
    const std::string second = "*** INICIO *** b.bin *** 9 Bytes *** 2 De Ancho ***";
    // Only the first envelope is read, and its footer is the first footer line after its header.
    const auto info =
        envelopeOf(header12_ + "\r\nD\r\n" + footer12_ + "\r\n" + second + "\r\nD\r\n" + footer20_ + "\r\n");
    EXPECT_EQ(info.name, "a.zip");
    EXPECT_EQ(info.footerMethod, "Tarvinel 1.2");
}

TEST(MethodOfTest, FooterFirstThenHeaderForm) {
    // A recognised footer method wins over the header form, while a missing footer or the
    // bare-literal fallback defers to the form. An unknown footer with an Unknown form gives
    // nothing, and so does an EnvelopeInfo left with its default status.
    const struct {
        std::optional<std::string> method;
        HeaderForm form;
        std::optional<Method> result;
    } table[] = {
        {"Tarvinel 2.0", HeaderForm::V12, Method::V20},    {"Tarvinel 1.2", HeaderForm::V20, Method::V12},
        {std::nullopt, HeaderForm::V20, Method::V20},      {std::nullopt, HeaderForm::V12, Method::V12},
        {"*** FINAL **", HeaderForm::V12, Method::V12},    {"Tarvinel 3.0", HeaderForm::Unknown, std::nullopt},
        {std::nullopt, HeaderForm::Unknown, std::nullopt},
    };
    for (const auto& row : table) {
        EnvelopeInfo info;
        info.status = EnvelopeStatus::Found;
        info.footerMethod = row.method;
        info.form = row.form;
        EXPECT_EQ(methodOf(info), row.result);
    }
    EnvelopeInfo none;
    none.footerMethod = "Tarvinel 2.0";
    EXPECT_EQ(methodOf(none), std::nullopt);
}

}  // namespace
}  // namespace tarvinel
