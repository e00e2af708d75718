// The one decode path every front end calls: whatever the caller leaves
// empty comes from the text's envelope (the header form's method, confirmed
// at the footer and replaced by the footer's when they differ; the header's
// width and count), and the result says what the decode went by. Faults are
// data: their kind and numbers as fields, and for a caller that chose the
// method or width, what the envelope names instead.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec_test_support.hpp"
#include "decoder.hpp"
#include "envelope_lines.hpp"
#include "file_runs.hpp"
#include "line_reader.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

using Lines = std::vector<std::string>;
using test::joinLines;

// Decodes texts derived from one encoding of bytes_ and keeps either the result or the error. Each
// table case can then check the fields the decode went by, or the fault it reports.
class DecodeDefaultsTest : public test::FolderTest {
protected:
    // The same 1000 bytes back every case, so each successful decode must return them unchanged
    // and report byteCount 1000.
    const std::string bytes_ = test::randomBytes(1000, 3);

    // The lines of the encoder's text of bytes_.
    Lines encoded(Method method, int width = 4, bool checksum = false) {
        // crlfLines splits the text at its line ends so a case can edit single lines before
        // joinLines rebuilds it.
        return test::crlfLines(encodedText(bytes_, method, width, "f.bin", checksum));
    }

    // The result of decoding `text` into a file, or the error it fails with;
    // a decode that fails leaves no file.
    struct Outcome {
        std::optional<DecodeResult> result;
        std::optional<Error> error;
        std::string bytes;
    };
    // When run is given, it replaces decodeFile so a test can call a detail entry point with its
    // own options, and options goes unused.
    Outcome decode(const std::string& text, const DecodeOptions& options,
                   const std::function<DecodeResult(const std::string&, const Destination&)>& run = {}) {
        const std::string input = makeFile("in.trv", text);
        const std::string output = path("out.bin");
        Outcome outcome;
        try {
            const Destination to = Destination::file(output);
            outcome.result = run ? run(input, to) : decodeFile(input, to, options);
            // The output is read back and deleted, so the next case starts from a folder holding
            // only the input.
            outcome.bytes = test::readFile(output);
            ::unlink(output.c_str());
        } catch (const Error& error) {
            outcome.error = error;
            // A failed decode must leave no output or other file beside the input.
            EXPECT_EQ(entries(), Lines{"in.trv"});
        }
        return outcome;
    }
};

// Builds a method 2.0 header for f.bin, the name the encoder is given. The count and width go in
// as raw text so cases can use values that do not parse.
std::string header20(std::string_view count, std::string_view width) { return test::header20("f.bin", count, width); }

TEST_F(DecodeDefaultsTest, WhatTheCallerLeavesEmptyComesFromTheEnvelope) {
    struct Case {
        const char* name;
        std::function<Lines()> text;
        DecodeOptions options;
        Method method;
        std::int32_t width;
    };
    const Case cases[] = {
        {"method 2.0", [&] { return encoded(Method::V20, 3); }, {}, Method::V20, 3},
        {"method 1.2", [&] { return encoded(Method::V12); }, {}, Method::V12, 0},
        {"a method 2.0 header over method 1.2 data: the footer's method",
         [&] {
             Lines lines = encoded(Method::V12);
             // Appending the width field turns the method 1.2 header into the method 2.0 form,
             // while the footer still names 1.2; the footer's method is the one decoded by.
             lines.front() += "4 De Ancho ***";
             return lines;
         },
         {},
         Method::V12,
         0},
        {"a header of no known form: the footer's method",
         [&] {
             Lines lines = encoded(Method::V20, 2);
             // Dropping the header's last character leaves no known header form. The footer names
             // the method, and the caller gives the width.
             lines.front().pop_back();
             return lines;
         },
         DecodeOptions{.width = 2}, Method::V20, 2},
        {"the caller's width over the header's",
         [&] {
             Lines lines = encoded(Method::V20, 3);
             // The header claims width 2 for a text written at width 3. The caller's width 3 is
             // used and is the width the result reports.
             lines.front() = header20("1000", "2");
             return lines;
         },
         DecodeOptions{.width = 3}, Method::V20, 3},
        {"the caller's count over the header's",
         [&] {
             Lines lines = encoded(Method::V20, 4);
             // The header's 990 still makes 77 groups, but its pad bytes would not match; the
             // caller's 1000 is used instead.
             lines.front() = header20("990", "4");
             return lines;
         },
         DecodeOptions{.byteCount = 1000}, Method::V20, 4},
        {"a quoted envelope, decoding leniently",
         [&] {
             Lines lines = encoded(Method::V20, 5);
             // Every line is quoted as a mail reply would quote it, and lenient mode still finds
             // the envelope and all 1000 bytes.
             for (std::string& line : lines) line = "> " + line;
             return lines;
         },
         DecodeOptions{.mode = DecodeMode::Lenient}, Method::V20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = decode(joinLines(c.text()), c.options);
        // If the decode failed, the error's message is printed and the case stops, since there are
        // no result fields to read.
        ASSERT_TRUE(outcome.result) << outcome.error->what();
        EXPECT_EQ(outcome.bytes, bytes_);
        EXPECT_EQ(outcome.result->method, c.method);
        EXPECT_EQ(outcome.result->width, c.width);
        EXPECT_EQ(outcome.result->byteCount, 1000);
    }
}

TEST_F(DecodeDefaultsTest, AnEnvelopeThatCannotTellRefusesTheTextWithItsCode) {
    struct Case {
        const char* name;
        std::function<void(Lines&)> edit;
        ErrorCode code;
        ErrorFields fields;
    };
    const Case cases[] = {
        {"no known method",
         [](Lines& l) {
             // Neither the header, which has no known form, nor the footer, which names an unknown
             // version, gives a method.
             l.front().pop_back();
             l.back() = "*** FINAL *** f.bin *** Codificado en Tarvinel 9.9 ***";
         },
         ErrorCode::NoKnownMethod,
         {}},
        {"no width digit", [](Lines& l) { l.front() = header20("1000", "x"); }, ErrorCode::NoHeaderWidth, {}},
        {"a count that is no number",
         [](Lines& l) { l.front() = header20("1000x", "4"); },
         ErrorCode::NotAnInteger,
         {.text = "1000x"}},
        {"a negative count", [](Lines& l) { l.front() = header20("-3", "4"); }, ErrorCode::OutOfRange, {}},
        {"a header whose fields cannot be cut",
         [](Lines& l) { l.front() = "*** INICIO *** f.bin"; },
         ErrorCode::DamagedHeader,
         {.line = 1}},
        {"no header", [](Lines& l) { l.front() = "Hola"; }, ErrorCode::NoEnvelope, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = encoded(Method::V20, 4);
        c.edit(lines);
        const Outcome outcome = decode(joinLines(lines), {});
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code(), c.code) << outcome.error->what();
        // line() is compared with the expected fields' line, so cases without a line expect the
        // default value.
        EXPECT_EQ(outcome.error->line(), c.fields.line);
        EXPECT_EQ(outcome.error->fields().text, c.fields.text);
    }
}

TEST_F(DecodeDefaultsTest, WhatTheStrictDecoderFindsComesWithItsNumbers) {
    // 1000 bytes at width 4: 77 groups, 19 full data lines and one of 1
    // group; the header on line 1, the footer on line 22.
    struct Case {
        const char* name;
        std::function<void(Lines&)> edit;
        ErrorCode code;
        ErrorFields fields;
    };
    const Case cases[] = {
        {"a character outside the code",
         [](Lines& l) { l[2][5] = '\x7f'; },
         ErrorCode::BadCharacter,
         {.line = 3, .column = 6}},
        {"a line cut short",
         [](Lines& l) { l[2].resize(40); },
         ErrorCode::WrongLineLength,
         {.line = 3, .expected = 64, .got = 40}},
        {"a line too many",
         [](Lines& l) {
             // l[size - 2] is the last data line, since the footer is the last entry.
             const std::string last = l[l.size() - 2];
             l.insert(l.end() - 1, last);
         },
         ErrorCode::TooManyLines,
         {.line = 22}},
        {"data ending early",
         [](Lines& l) { l.erase(l.begin() + 6, l.end() - 1); },
         ErrorCode::EndsEarly,
         {.line = 7, .expected = 77, .got = 20}},
        {"pad bytes of another count",
         [](Lines& l) { l.front() = header20("999", "4"); },
         ErrorCode::PadBytes,
         {.line = 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = encoded(Method::V20, 4);
        c.edit(lines);
        const Outcome outcome = decode(joinLines(lines), {});
        ASSERT_TRUE(outcome.error);
        const ErrorFields& f = outcome.error->fields();
        EXPECT_EQ(outcome.error->code(), c.code) << outcome.error->what();
        EXPECT_EQ(f.line, c.fields.line);
        EXPECT_EQ(f.column, c.fields.column);
        EXPECT_EQ(f.expected, c.fields.expected);
        EXPECT_EQ(f.got, c.fields.got);
    }

    Lines lines = encoded(Method::V20, 4);
    lines.back() = "*** FINAL *** f.bin *** Codificado en Tarvinel 1.2 ***";
    const Outcome confirmed = decode(joinLines(lines), {}, [](const std::string& input, const Destination& output) {
        // The braced options are, in order, method, width and byte count.
        return detail::decodeConfirmingMethod(input, output, DecodeOptions{Method::V20, 4, 1000},
                                              detail::LineReader::kBlockSize);
    });
    ASSERT_TRUE(confirmed.error);
    EXPECT_EQ(confirmed.error->code(), ErrorCode::FooterNamesOtherMethod);
    EXPECT_EQ(confirmed.error->fields().method, Method::V12);
    EXPECT_EQ(confirmed.error->line(), 22);
}

// With reportHeaderMismatch set, a refusal of the chosen method or width is weighed against the
// envelope. The error then carries the envelope's method and width beside the chosen ones.
TEST_F(DecodeDefaultsTest, AChosenMethodOrWidthTheTextRefusesIsWeighedAgainstTheEnvelope) {
    struct Case {
        const char* name;
        Method encodedWith;
        bool damaged;
        DecodeOptions options;
        ErrorCode code;
        ErrorFields fields;  // HeaderMismatch only
    };
    const auto chosen = [](Method method, std::optional<std::int32_t> width) {
        return DecodeOptions{.method = method, .width = width, .reportHeaderMismatch = true};
    };
    // A method 1.2 choice with no width, and a method 1.2 envelope, both report width 0. Width 6
    // is reported as chosen even though no encoder writes it. When the choice equals the
    // envelope's, the text's own fault comes through. Without reportHeaderMismatch, width 3 gives
    // the bare line-length fault: 64 characters where 48 were expected.
    const Case cases[] = {
        {"another method",
         Method::V20,
         false,
         chosen(Method::V12, std::nullopt),
         ErrorCode::HeaderMismatch,
         {.method = Method::V20, .width = 4, .chosenMethod = Method::V12, .chosenWidth = 0}},
        {"a narrower width",
         Method::V20,
         false,
         chosen(Method::V20, 3),
         ErrorCode::HeaderMismatch,
         {.method = Method::V20, .width = 4, .chosenMethod = Method::V20, .chosenWidth = 3}},
        {"a width no text has",
         Method::V20,
         false,
         chosen(Method::V20, 6),
         ErrorCode::HeaderMismatch,
         {.method = Method::V20, .width = 4, .chosenMethod = Method::V20, .chosenWidth = 6}},
        {"method 2.0 for a method 1.2 text",
         Method::V12,
         false,
         chosen(Method::V20, 4),
         ErrorCode::HeaderMismatch,
         {.method = Method::V12, .width = 0, .chosenMethod = Method::V20, .chosenWidth = 4}},
        {"the envelope's own, on a damaged text",
         Method::V20,
         true,
         chosen(Method::V20, 4),
         ErrorCode::BadCharacter,
         {}},
        {"not asked for",
         Method::V20,
         false,
         DecodeOptions{.method = Method::V20, .width = 3},
         ErrorCode::WrongLineLength,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = encoded(c.encodedWith, 4);
        if (c.damaged) lines[2][5] = '\x7f';
        const Outcome outcome = decode(joinLines(lines), c.options);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code(), c.code) << outcome.error->what();
        // Only a mismatch carries the envelope and chosen fields worth comparing.
        if (c.code != ErrorCode::HeaderMismatch) continue;
        const ErrorFields& f = outcome.error->fields();
        EXPECT_EQ(f.method, c.fields.method);
        EXPECT_EQ(f.width, c.fields.width);
        EXPECT_EQ(f.chosenMethod, c.fields.chosenMethod);
        EXPECT_EQ(f.chosenWidth, c.fields.chosenWidth);
    }
}

// checkText judges a text without writing any output. It returns the first fault, if any, and a
// checksum verdict that stands apart from that fault.
TEST_F(DecodeDefaultsTest, ACheckedTextGetsOneVerdict) {
    const auto rewrapped = [](Lines lines) {
        // The data lines joined and cut at 70 characters, as a mail program
        // might: strict decoding refuses them, lenient decoding recovers all.
        std::string data;
        // i runs over the data lines only, so the header and the last two lines of the text are
        // kept whole.
        for (std::size_t i = 1; i + 2 < lines.size(); ++i) data += lines[i];
        Lines text{lines.front()};
        // The data is cut into 70-character pieces; the last piece may be shorter.
        for (std::size_t at = 0; at < data.size(); at += 70) text.push_back(data.substr(at, 70));
        text.insert(text.end(), lines.end() - 2, lines.end());
        return text;
    };
    struct Case {
        const char* name;
        std::function<Lines()> text;
        std::optional<ErrorCode> fault;
        ChecksumStatus checksum;
    };
    const Case cases[] = {
        {"sound, signed", [&] { return encoded(Method::V20, 4, true); }, std::nullopt, ChecksumStatus::Ok},
        {"sound", [&] { return encoded(Method::V12); }, std::nullopt, ChecksumStatus::None},
        {"re-wrapped, signed", [&] { return rewrapped(encoded(Method::V20, 4, true)); }, ErrorCode::WrongLineLength,
         ChecksumStatus::Ok},
        {"altered, signed",
         [&] {
             Lines lines = encoded(Method::V12, 4, true);
             // The character becomes k, or j when it already is k, so it always changes while the
             // line keeps its length. The fault found is the checksum's, not a bad character.
             lines[3][10] = lines[3][10] == 'k' ? 'j' : 'k';
             return lines;
         },
         ErrorCode::ChecksumMismatch, ChecksumStatus::Mismatch},
        {"damaged",
         [&] {
             Lines lines = encoded(Method::V20);
             lines[3][10] = '\x7f';
             return lines;
         },
         ErrorCode::BadCharacter, ChecksumStatus::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextCheck check = checkText(makeFile("in.trv", joinLines(c.text())));
        // A fault, when present, is compared by its code; a text with no fault must match nullopt.
        EXPECT_EQ(check.fault ? std::optional(check.fault->code()) : std::nullopt, c.fault);
        EXPECT_EQ(check.checksum, c.checksum);
        // checkText may leave no file in the folder besides its input.
        EXPECT_EQ(entries(), Lines{"in.trv"});
    }
}

}  // namespace
}  // namespace tarvinel
