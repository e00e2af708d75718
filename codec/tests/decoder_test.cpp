/*
 * Exercises the file decoder for both methods through decodeFile, Decodificar12, Decodificar20 and
 * the block-reading detail functions. Each test runs inside a folder fixture whose entries() show
 * what a run leaves behind. Strict cases check the exact message that names the line of a fault;
 * lenient cases check which bytes come back from damaged text. Other tests pin down envelope
 * finding, line ends, progress and cancel reports through a recording sink, what reaches a
 * descriptor before a fault, and the output's contents and mode after success or failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "decoder.hpp"
#include "file_runs.hpp"
#include "kernels/alphabet.hpp"
#include "line_reader.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

using Lines = std::vector<std::string>;

using test::joinLines;

// Builds options that fix method 2.0, width and byte count in strict mode; lenient20 differs only
// in mode.
DecodeOptions strict20(std::int32_t byteCount, int width = 4) {
    return DecodeOptions{Method::V20, width, byteCount, DecodeMode::Strict};
}
DecodeOptions lenient20(std::int32_t byteCount, int width = 4) {
    return DecodeOptions{Method::V20, width, byteCount, DecodeMode::Lenient};
}
// Method 1.2 takes width 0.
DecodeOptions strict12(std::int32_t byteCount) { return DecodeOptions{Method::V12, 0, byteCount, DecodeMode::Strict}; }
DecodeOptions lenient12(std::int32_t byteCount) {
    return DecodeOptions{Method::V12, 0, byteCount, DecodeMode::Lenient};
}

class DecoderTest : public test::FolderTest {
protected:
    using Decode = std::function<void(const std::string& input, const Destination& output)>;

    // Wraps decodeFile as a Decode, so decode and errorOf share decodeBy and errorBy with tests
    // that pass a detail entry point instead.
    static Decode byDecodeFile(const DecodeOptions& options) {
        return [options](const std::string& input, const Destination& output) { decodeFile(input, output, options); };
    }

    // Decodes through a path, as the window does; the output is read back.
    std::string decode(const std::string& text, const DecodeOptions& options) {
        return decodeBy(text, byDecodeFile(options));
    }
    std::string decodeBy(const std::string& text, const Decode& run) {
        const std::string input = makeFile("in.trv", text);
        const std::string output = path("out.bin");
        run(input, Destination::file(output));
        std::string bytes = test::readFile(output);
        ::unlink(output.c_str());
        return bytes;
    }

    // The message of the EDataError that decoding ends with ("" when none).
    // A failed run must leave nothing but its input behind.
    std::string errorOf(const std::string& text, const DecodeOptions& options) {
        return errorBy(text, byDecodeFile(options));
    }
    // Only EDataError is caught; any other exception escapes and fails the test. The entries()
    // check runs either way, so a run that succeeds and leaves out.bin also fails here.
    std::string errorBy(const std::string& text, const Decode& run) {
        const std::string input = makeFile("in.trv", text);
        std::string message;
        try {
            run(input, Destination::file(path("out.bin")));
        } catch (const EDataError& e) {
            message = e.what();
        }
        EXPECT_EQ(entries(), Lines{"in.trv"});
        ::unlink(path("out.bin").c_str());
        return message;
    }
};

// 3 bytes make one group: the data line is 16 characters by method 2.0 and 8 by method 1.2.
TEST_F(DecoderTest, WorkedExamples) {
    const std::string text20 =
        "*** INICIO *** abc.txt *** 3 Bytes *** 4 De Ancho ***\r\n"
        "B/;!\"D!Q6u%*c%9[\r\n"
        "*** FINAL *** abc.txt *** Codificado en Tarvinel 2.0 ***\r\n";
    EXPECT_EQ(decode(text20, strict20(3)), "abc");
    const std::string text12 =
        "*** INICIO *** abc.txt *** 3 Bytes *** \r\n"
        "QymQ))'%\r\n"
        "*** FINAL *** abc.txt *** Codificado en Tarvinel 1.2 ***\r\n";
    EXPECT_EQ(decode(text12, strict12(3)), "abc");
    EXPECT_EQ(decode(text12, lenient12(3)), "abc");
    // The empty file's text gives an empty output file.
    const std::string empty12 = "*** INICIO *** e *** 0 Bytes *** \r\n!aaQA5-(\r\n*** FINAL *** e ***\r\n";
    EXPECT_EQ(decode(empty12, strict12(0)), "");
}

TEST_F(DecoderTest, WhatSurroundsTheEnvelopeChangesNothing) {
    const std::string bytes = test::randomBytes(300, 1);
    const std::string text = encodedText(bytes, Method::V20, 3);
    // before holds a stray footer and a header cut short ahead of the real envelope. after holds a
    // footer, control bytes and a second header. None of them may change the decoded bytes.
    const std::string before = "From: someone\r\n\r\n*** FINAL *** not yet\r\n*** INICIO **\r\n";
    const std::string after = "*** FINAL *** x\r\n~~ not data at all \x01\x02\r\n*** INICIO *** again\r\n";
    EXPECT_EQ(decode(before + text + after, strict20(300, 3)), bytes);
    EXPECT_EQ(decode(before + text + after, lenient20(300, 3)), bytes);
}

TEST_F(DecoderTest, LineEndsOfEveryKindAndTrailingBlanks) {
    const std::string bytes = test::randomBytes(500, 2);
    const Lines lines = test::crlfLines(encodedText(bytes, Method::V20, 4));
    Lines blanked = lines;
    // Only the data lines get trailing blanks, since i stops before the footer: space, tab, space
    // on odd lines and a lone tab on even ones.
    for (std::size_t i = 1; i + 1 < blanked.size(); ++i) blanked[i] += i % 2 ? " \t " : "\t";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"LF alone", joinLines(lines, "\n")},
        {"CR alone", joinLines(lines, "\r")},
        {"trailing blanks", joinLines(blanked)},
        {"no line end after the footer", joinLines(lines).substr(0, joinLines(lines).size() - 2)},
        {"ctrl-z after the footer", joinLines(lines) + "\x1a" + "garbage\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.text, strict20(500)), bytes);
        EXPECT_EQ(decode(c.text, lenient20(500)), bytes);
    }
}

TEST_F(DecoderTest, TextWithoutFooterEndsAtItsLastNonEmptyLine) {
    for (const Method method : {Method::V20, Method::V12}) {
        const std::string bytes = test::randomBytes(200, 3);
        Lines lines = test::crlfLines(encodedText(bytes, method, 2));
        // Removes the footer. Each tail then adds nothing, blank or whitespace-only lines, or a
        // ctrl-z that hides a footer written after it.
        lines.pop_back();
        const DecodeOptions strict = method == Method::V20 ? strict20(200, 2) : strict12(200);
        const DecodeOptions lenient = method == Method::V20 ? lenient20(200, 2) : lenient12(200);
        for (const std::string tail : {"", "\r\n", "\r\n   \r\n\t\r\n",
                                       "\x1a"
                                       "*** FINAL *** x\r\n"}) {
            SCOPED_TRACE(tail);
            EXPECT_EQ(decode(joinLines(lines) + tail, strict), bytes);
            EXPECT_EQ(decode(joinLines(lines) + tail, lenient), bytes);
        }
    }
}

// decodeConfirmingMethod checks the footer's method name against the options. Plain decodeFile
// with the same options decodes anyway, as the third expectation shows.
TEST_F(DecoderTest, AConfirmedMethodRefusesAFooterNamingTheOtherOne) {
    const std::string bytes = "confirmed by the footer";
    for (const Method method : {Method::V20, Method::V12}) {
        const std::string other = method == Method::V20 ? "1.2" : "2.0";
        SCOPED_TRACE(other);
        Lines lines = test::crlfLines(encodedText(bytes, method, 4));
        const DecodeOptions options{method, 4, static_cast<std::int32_t>(bytes.size()), DecodeMode::Strict};
        const Decode confirming = [&](const std::string& input, const Destination& output) {
            detail::decodeConfirmingMethod(input, output, options, detail::LineReader::kBlockSize);
        };
        EXPECT_EQ(decodeBy(joinLines(lines), confirming), bytes);
        lines.back() = "*** FINAL *** f.bin *** Codificado en Tarvinel " + other + " ***";
        EXPECT_EQ(errorBy(joinLines(lines), confirming), "Line 3: The footer names Tarvinel " + other);
        EXPECT_EQ(decode(joinLines(lines), options), bytes);
    }
}

// Each text lacks a whole envelope: empty text, no header, a header with nothing after it, a
// header whose data follows a ctrl-z, and a header not at the start of its line. In both modes the
// run must throw, leave the existing output as it was and never report finished.
TEST_F(DecoderTest, NoEnvelopeCreatesNothing) {
    const std::string header = "*** INICIO *** a *** 3 Bytes *** 4 De Ancho ***";
    const std::string output = makeFile("out.bin", "untouched");
    for (const std::string& text : {std::string(""), std::string("plain text\r\n"), header, header + "\r\n",
                                    header + "\r\n\x1a" + "B/;!\"D!Q6u%*c%9[\r\n", "x " + header + "\r\nB/;\r\n"}) {
        for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Lenient}) {
            SCOPED_TRACE(text);
            const std::string input = makeFile("in.trv", text);
            test::RecordingSink sink;
            try {
                decodeFile(input, Destination::file(output), DecodeOptions{Method::V20, 4, 3, mode}, &sink);
                ADD_FAILURE() << "no error";
            } catch (const EDataError& e) {
                EXPECT_STREQ(e.what(), "No envelope found");
            }
            EXPECT_EQ(sink.finished, 0);
            EXPECT_EQ(test::readFile(output), "untouched");
            EXPECT_EQ(entries(), (Lines{"in.trv", "out.bin"}));
        }
    }
}

// A count of 0 still needs one group, so strict decoding reports 0 of 1 groups. Lenient decoding
// writes an empty file for count 0, but count 5 has no group to recover from and fails.
TEST_F(DecoderTest, FooterRightAfterTheHeader) {
    const std::string text = "*** INICIO *** e *** 0 Bytes *** 4 De Ancho ***\r\n*** FINAL *** e ***\r\n";
    EXPECT_EQ(errorOf(text, strict20(0)), "Line 2: Data ends early (0 of 1 groups)");
    EXPECT_EQ(decode(text, lenient20(0)), "");
    EXPECT_EQ(errorOf(text, lenient20(5)), "Line 2: text ends early: nothing to recover");
}

// A method 2.0 text of 180 bytes, width 4, after two lines of mail:
// header on line 3, data lines 4..7 (64, 64, 64, 32 characters), footer on 8.
class StrictDecoderErrorTest : public DecoderTest {
protected:
    // The two mail lines shift every line number by two from the encoder's own. The asserts pin
    // the 8-line layout that the expected messages rely on.
    void SetUp() override {
        bytes_ = test::randomBytes(180, 4);
        lines_ = Lines{"Hola,", ""};
        for (const auto& line : test::crlfLines(encodedText(bytes_, Method::V20, 4))) lines_.push_back(line);
        ASSERT_EQ(lines_.size(), 8u);
        ASSERT_EQ(lines_[6].size(), 32u);
    }

    std::string bytes_;
    Lines lines_;
};

TEST_F(StrictDecoderErrorTest, NamesTheLineOfTheFault) {
    const struct {
        const char* name;
        std::function<void(Lines&)> damage;
        std::int32_t byteCount;
        const char* message;
    } cases[] = {
        {"space inside", [](Lines& l) { l[4][9] = ' '; }, 180, "Line 5: Invalid character at column 10"},
        {"DEL", [](Lines& l) { l[3][63] = '\x7f'; }, 180, "Line 4: Invalid character at column 64"},
        {"high byte", [](Lines& l) { l[6][16] = '\xA0'; }, 180, "Line 7: Invalid character at column 17"},
        {"pair above 8191", [](Lines& l) { l[5].replace(2, 2, "x/"); }, 180, "Line 6: Invalid character at column 3"},
        {"char cut", [](Lines& l) { l[4].pop_back(); }, 180, "Line 5: Wrong line length (63 characters, expected 64)"},
        {"char added", [](Lines& l) { l[3] += "A"; }, 180, "Line 4: Wrong line length (65 characters, expected 64)"},
        {"last line longer", [](Lines& l) { l[6] += l[5].substr(0, 16); }, 180,
         "Line 7: Wrong line length (48 characters, expected 32)"},
        {"last line with leftovers", [](Lines& l) { l[6] += "AB"; }, 180,
         "Line 7: Wrong line length (34 characters, expected 32)"},
        {"line repeated", [](Lines& l) { l.insert(l.begin() + 7, l[6]); }, 180,
         "Line 8: More data lines than the byte count gives"},
        {"line lost", [](Lines& l) { l.erase(l.begin() + 5); }, 180,
         "Line 6: Wrong line length (32 characters, expected 64)"},
        {"last line lost", [](Lines& l) { l.erase(l.begin() + 6); }, 180, "Line 7: Data ends early (12 of 14 groups)"},
        {"blank line inside", [](Lines& l) { l.insert(l.begin() + 5, " "); }, 180,
         "Line 6: Wrong line length (0 characters, expected 64)"},
        {"blank line before the footer", [](Lines& l) { l.insert(l.begin() + 7, ""); }, 180,
         "Line 8: More data lines than the byte count gives"},
        {"footer damaged", [](Lines& l) { l[7][8] = 'X'; }, 180, "Line 8: More data lines than the byte count gives"},
        {"ctrl-z inside", [](Lines& l) { l[4][19] = '\x1a'; }, 180,
         "Line 5: Wrong line length (19 characters, expected 64)"},
        {"ctrl-z at a line start", [](Lines& l) { l[5].insert(0, "\x1a"); }, 180,
         "Line 5: Data ends early (8 of 14 groups)"},
        {"count one more", [](Lines&) {}, 181, "Line 7: Pad bytes do not match the byte count"},
        {"count one less", [](Lines&) {}, 179, "Line 7: Pad bytes do not match the byte count"},
        {"count a group more", [](Lines&) {}, 193, "Line 7: Wrong line length (32 characters, expected 48)"},
        {"count a line more", [](Lines&) {}, 232, "Line 7: Wrong line length (32 characters, expected 64)"},
        {"count a group less", [](Lines&) {}, 167, "Line 7: Wrong line length (32 characters, expected 16)"},
        {"count zero", [](Lines&) {}, 0, "Line 4: Wrong line length (64 characters, expected 16)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = lines_;
        c.damage(lines);
        EXPECT_EQ(errorOf(joinLines(lines), strict20(c.byteCount)), c.message);
    }
}

// Width 3 expects 48 characters per full line and width 5 expects 80. Widths 0 and 6 are refused
// as invalid, with no line in the message.
TEST_F(StrictDecoderErrorTest, WrongWidth) {
    EXPECT_EQ(errorOf(joinLines(lines_), strict20(180, 3)), "Line 4: Wrong line length (64 characters, expected 48)");
    EXPECT_EQ(errorOf(joinLines(lines_), strict20(180, 5)), "Line 4: Wrong line length (64 characters, expected 80)");
    EXPECT_EQ(errorOf(joinLines(lines_), strict20(180, 0)), "Invalid width 0");
    // The encoder never writes more than 5 groups a line.
    EXPECT_EQ(errorOf(joinLines(lines_), strict20(180, 6)), "Invalid width 6");
}

TEST_F(StrictDecoderErrorTest, FailedRunLeavesAnExistingOutputAsItWas) {
    const std::string output = makeFile("out.bin", "the old output");
    ::chmod(output.c_str(), 0600);
    lines_[5][3] = ' ';
    EXPECT_THROW(decodeFile(makeFile("in.trv", joinLines(lines_)), Destination::file(output), strict20(180)),
                 EDataError);
    EXPECT_EQ(test::readFile(output), "the old output");
    // The old output keeps both its content and its mode 0600 after the failed run.
    EXPECT_EQ(test::statOf(output).st_mode & 07777, 0600u);
    EXPECT_EQ(entries(), (Lines{"in.trv", "out.bin"}));
}

TEST_F(DecoderTest, StrictMethod12Errors) {
    // 150 bytes: 22 groups, data lines of 72, 72 and 32 characters.
    const std::string bytes = test::randomBytes(150, 6);
    const Lines lines = test::crlfLines(encodedText(bytes, Method::V12));
    ASSERT_EQ(lines.size(), 5u);
    const struct {
        const char* name;
        std::function<void(Lines&)> damage;
        const char* message;
    } cases[] = {
        {"code 161", [](Lines& l) { l[2][71] = '\xA1'; }, "Line 3: Invalid character at column 72"},
        {"space", [](Lines& l) { l[1][4] = ' '; }, "Line 2: Invalid character at column 5"},
        {"short line", [](Lines& l) { l[1].resize(71); }, "Line 2: Wrong line length (71 characters, expected 72)"},
        {"leftovers", [](Lines& l) { l[3] += "!!!"; }, "Line 4: Wrong line length (35 characters, expected 32)"},
        {"no last line", [](Lines& l) { l.erase(l.begin() + 3); }, "Line 4: Data ends early (18 of 22 groups)"},
    };
    // The undamaged text must decode first, so each message below comes from its damage alone.
    EXPECT_EQ(decode(joinLines(lines), strict12(150)), bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines damaged = lines;
        c.damage(damaged);
        EXPECT_EQ(errorOf(joinLines(damaged), strict12(150)), c.message);
    }
}

TEST_F(DecoderTest, LenientDecodesDamagedTextsByTheFormulas) {
    const std::string bytes = test::randomBytes(180, 4);
    const Lines lines = test::crlfLines(encodedText(bytes, Method::V20, 4));

    // A character outside the alphabet spoils only its own group.
    Lines spaced = lines;
    // A method 2.0 group is 16 characters and 13 bytes. Character 20 of the second data line lies
    // in that line's second group, group 5 overall, which covers bytes 65 to 77.
    spaced[2][20] = '\x7f';
    const std::string out = decode(joinLines(spaced), lenient20(180));
    ASSERT_EQ(out.size(), 180u);
    EXPECT_EQ(out.substr(0, 65), bytes.substr(0, 65));
    EXPECT_NE(out.substr(65, 13), bytes.substr(65, 13));
    EXPECT_EQ(out.substr(78), bytes.substr(78));

    // Characters after the last whole group of the last line are passed over.
    Lines longer = lines;
    // abc after the last line's 2 groups is not a whole group and is passed over.
    longer[4] += "abc";
    EXPECT_EQ(decode(joinLines(longer), lenient20(180)), bytes);

    // Never more than the byte count.
    EXPECT_EQ(decode(joinLines(lines), lenient20(100)), bytes.substr(0, 100));
    EXPECT_EQ(decode(joinLines(lines), lenient20(0)), "");

    // Width 0: full lines give nothing, the last line every group.
    const std::string small = test::randomBytes(40, 8);
    // 40 bytes are 13 times 3 with 1 over, so 4 groups on a single line. That line is the last, so
    // every group is decoded even at width 0.
    EXPECT_EQ(decode(encodedText(small, Method::V20, 4), lenient20(40, 0)), small);
}

TEST_F(DecoderTest, LenientWritesTheWholeGroupsAShortTextHolds) {
    const std::string bytes = test::randomBytes(180, 4);
    const Lines lines = test::crlfLines(encodedText(bytes, Method::V20, 4));
    // A line cut short loses one group; the text goes on to its footer, so
    // the last group is known for the pad group and its pad bytes dropped.
    Lines shortLine = lines;
    shortLine[2].resize(48);
    EXPECT_EQ(decode(joinLines(shortLine), lenient20(180)), bytes.substr(0, 91) + bytes.substr(104));
    // A count above what the text holds: every group it has, pad included.
    EXPECT_EQ(decode(joinLines(lines), lenient20(200)), bytes + "\x01\x02");
    // The width only tells which line lengths are the encoder's.
    EXPECT_EQ(decode(joinLines(lines), lenient20(180, 3)), bytes);
}

TEST_F(DecoderTest, LenientMethod12UsesTheEightBitFormulas) {
    const std::string bytes = test::randomBytes(70, 9);
    Lines lines = test::crlfLines(encodedText(bytes, Method::V12));
    lines[1][0] = '\xFF';  // value 222: its 8th bit reaches the first byte only
    const std::string out = decode(joinLines(lines), lenient12(70));
    // The next character may lie above 127 too (the alphabet reaches 160).
    const unsigned next = static_cast<unsigned char>(lines[1][1]) - 33;
    // A character's value is its byte minus 33. The first output byte is twice the first value
    // plus the next value divided by 64, kept to its low 8 bits: here 444 plus next / 64, wrapped.
    EXPECT_EQ(static_cast<unsigned char>(out[0]), static_cast<unsigned char>((222 * 2 + next / 64) & 0xFF));
    EXPECT_EQ(out.substr(1), bytes.substr(1));
}

// Each call names a missing input, so a throw shows the arguments were checked before the file was
// opened. Negative counts, down to the int32 minimum, raise ERangeError and negative widths
// EDataError, and the folder stays empty.
TEST_F(DecoderTest, ArgumentsRefusedBeforeTheInputIsOpened) {
    const std::string missing = path("missing.trv");
    EXPECT_THROW(decodeFile(missing, Destination::file(path("o")), strict20(-1)), ERangeError);
    EXPECT_THROW(Decodificar12(missing, path("o"), -2147483647 - 1), ERangeError);
    try {
        Decodificar20(missing, path("o"), -1, 5);
        ADD_FAILURE() << "no error";
    } catch (const EDataError& e) {
        EXPECT_STREQ(e.what(), "Invalid width -1");
    }
    EXPECT_THROW(decodeFile(missing, Destination::file(path("o")), lenient20(5, -3)), EDataError);
    EXPECT_TRUE(entries().empty());
}

TEST_F(DecoderTest, VeryLongLines) {
    const std::string bytes = test::randomBytes(100, 12);
    Lines lines = test::crlfLines(encodedText(bytes, Method::V20, 4));  // data 64, 64
    // The first data line is padded past kMaxKeptLine, yet the strict message still gives its full
    // length.
    const std::size_t huge = detail::LineReader::kMaxKeptLine + 10;
    Lines longFirst = lines;
    longFirst[1] += std::string(huge - 64, 'A');
    EXPECT_EQ(errorOf(joinLines(longFirst), strict20(100)),
              "Line 2: Wrong line length (" + std::to_string(huge) + " characters, expected 64)");

    // Lenient decoding reads the whole line and, line by line, passes over
    // what follows its groups.
    std::vector<Finding> findings;
    DecodeOptions options = lenient20(100);
    options.onFinding = [&](const Finding& f) { findings.push_back(f); };
    EXPECT_EQ(decode(joinLines(longFirst), options), bytes);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].line, 2);
    EXPECT_EQ(findings[0].message,
              "1,048,586 characters where 64 were expected, the 1,048,522 after its groups passed over, data read "
              "line by line");
    EXPECT_EQ(findings[1].message, "data read line by line: the pad bytes and the byte count confirm it");
}

TEST_F(DecoderTest, ProgressFollowsTheGaugeContract) {
    const std::string input = makeFile("in.trv", encodedText(test::randomBytes(51, 1), Method::V20, 4));
    // 51 bytes make 4 groups, one data line. The gauge maximum is the byte count, and that line,
    // being the last, sends no progress value.
    test::RecordingSink oneLine;
    Decodificar20(input, path("a.bin"), 4, 51, &oneLine);
    EXPECT_EQ(oneLine.maxValues, std::vector<std::int32_t>{51});
    EXPECT_TRUE(oneLine.progressValues.empty());  // the last line does not move the gauge
    EXPECT_EQ(oneLine.finished, 1);

    const std::string big = makeFile("big.trv", encodedText(test::randomBytes(100000, 1), Method::V12));
    test::RecordingSink many;
    // Reading blocks of 4096 bytes gives many progress reports. Every value before the last rises
    // strictly, the last returns the gauge to 0, and cancel is polled at least 30 times.
    detail::decodeFileInBlocks(big, Destination::file(path("b.bin")), strict12(100000), &many, 4096);
    EXPECT_EQ(many.maxValues, std::vector<std::int32_t>{100000});
    ASSERT_GE(many.progressValues.size(), 10u);
    for (std::size_t i = 1; i + 1 < many.progressValues.size(); ++i)
        EXPECT_GT(many.progressValues[i], many.progressValues[i - 1]);
    EXPECT_EQ(many.progressValues.back(), 0);
    EXPECT_EQ(many.finished, 1);
    EXPECT_GE(many.cancelChecks, 30);
}

TEST_F(DecoderTest, CancelledRunWritesNothing) {
    const std::string text = encodedText(test::randomBytes(100000, 2), Method::V20, 5);
    const std::string input = makeFile("in.trv", text);
    const std::string output = makeFile("out.bin", "old");
    for (const int cancelAt : {1, 5, 20}) {
        test::RecordingSink sink;
        // Cancel is answered yes only at the chosen poll: the first, fifth or twentieth.
        sink.onCancelCheck = [&](int check) { return check == cancelAt; };
        EXPECT_THROW(detail::decodeFileInBlocks(input, Destination::file(output), strict20(100000, 5), &sink, 4096),
                     ECancelled);
        // Each cancelled run throws ECancelled, never reports finished, keeps the old output and
        // leaves no other file.
        EXPECT_EQ(sink.finished, 0);
        EXPECT_EQ(test::readFile(output), "old");
        EXPECT_EQ(entries(), (Lines{"in.trv", "out.bin"}));
    }
}

TEST_F(DecoderTest, DescriptorGetsOnlyBlocksThatPassedTheirChecks) {
    const std::string bytes = test::randomBytes(100000, 3);
    const Lines lines = test::crlfLines(encodedText(bytes, Method::V20, 4));
    // Returns the bytes writtenTo reports as reaching the Destination, paired with the EDataError
    // message, if any.
    const auto run = [&](const Lines& text, std::int32_t count, std::size_t readBlock) {
        const std::string input = makeFile("in.trv", joinLines(text));
        std::string error;
        std::string written = test::writtenTo([&](const Destination& d) {
            try {
                detail::decodeFileInBlocks(input, d, strict20(count), nullptr, readBlock);
            } catch (const EDataError& e) {
                error = e.what();
            }
        });
        return std::pair{written, error};
    };

    auto [all, noError] = run(lines, 100000, 4096);
    EXPECT_EQ(all, bytes);
    EXPECT_EQ(noError, "");

    // Damage on the first data line: nothing at all goes out.
    Lines first = lines;
    // Damage in the first data line means no block passes its checks, so nothing at all is
    // written.
    first[1][0] = ' ';
    auto [none, firstError] = run(first, 100000, 4096);
    EXPECT_EQ(none, "");
    EXPECT_EQ(firstError, "Line 2: Invalid character at column 1");

    // Pad bytes that do not match: the last group stays back, even when a
    // block ends inside the last data line, so that its bytes are decoded a
    // block before the footer is seen.
    const std::size_t lastLineStart =
        joinLines(lines).size() - lines.back().size() - lines[lines.size() - 2].size() - 4;
    // lastLineStart is the text length less the footer, the last data line and two line ends of 2
    // characters, so a block of lastLineStart + 5 ends five characters into the last data line.
    // Counts 99999 and 100000 both give 7693 groups, so only the pad bytes disagree. At most 7692
    // groups, 99996 bytes, may go out, and what does must be an unchanged prefix.
    for (const std::size_t readBlock : {std::size_t{4096}, lastLineStart + 5}) {
        SCOPED_TRACE(readBlock);
        auto [most, padError] = run(lines, 99999, readBlock);
        // lines.size() - 1 is the 1-based number of the last data line.
        EXPECT_EQ(padError, "Line " + std::to_string(lines.size() - 1) + ": Pad bytes do not match the byte count");
        EXPECT_LE(most.size(), 99999u / 13 * 13);
        EXPECT_EQ(most, bytes.substr(0, most.size()));
    }
}

TEST_F(DecoderTest, ADescriptorGetsNothingFromADecodeByTheOtherMethod) {
    // 21 zero bytes by method 1.2 make one line of 32 characters that also
    // decode by method 2.0 (two groups), up to a footer naming 1.2. However
    // the blocks fall, not one byte of that wrong decode may go out.
    const std::string bytes(21, '\0');
    const std::string text = encodedText(bytes, Method::V12);
    const DecodeOptions guess = strict20(21);
    // Every block size from 1 up to the whole text is tried.
    for (std::size_t readBlock = 1; readBlock <= text.size(); ++readBlock) {
        SCOPED_TRACE(readBlock);
        const std::string input = makeFile("in.trv", text);
        std::string error;
        const std::string written = test::writtenTo([&](const Destination& d) {
            try {
                detail::decodeConfirmingMethod(input, d, guess, readBlock);
            } catch (const EDataError& e) {
                error = e.what();
            }
        });
        EXPECT_EQ(error, "Line 3: The footer names Tarvinel 1.2");
        EXPECT_EQ(written, "");
    }
}

TEST_F(DecoderTest, DecodingOntoItsOwnInput) {
    const std::string bytes = test::randomBytes(5000, 5);
    const std::string file = makeFile("same", encodedText(bytes, Method::V12));
    // Input and output are the same path: the file ends up holding the decoded bytes, and no other
    // entry remains.
    Decodificar12(file, file, 5000);
    EXPECT_EQ(test::readFile(file), bytes);
    EXPECT_EQ(entries(), Lines{"same"});
}

TEST_F(DecoderTest, OutputPermissions) {
    const std::string input = makeFile("in.trv", encodedText("abc", Method::V20, 4));
    // Umask 027 clears group write and all bits for others, so the new output is 0640.
    const mode_t old = ::umask(027);
    Decodificar20(input, path("new.bin"), 4, 3);
    ::umask(old);
    EXPECT_EQ(test::statOf(path("new.bin")).st_mode & 07777, 0640u);
    const std::string existing = makeFile("existing.bin", "x");
    ::chmod(existing.c_str(), 0604);
    // An existing output has its contents replaced but keeps its own mode, 0604.
    Decodificar20(input, existing, 4, 3);
    EXPECT_EQ(test::readFile(existing), "abc");
    EXPECT_EQ(test::statOf(existing).st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace tarvinel
