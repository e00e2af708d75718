// Lenient decoding of real encoded texts after the damage mail and chat do
// to them: what comes back, and what is told about it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "file_runs.hpp"
#include "line_reader.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

using Lines = std::vector<std::string>;

using test::joinLines;

// Re-wraps the data lines (between the first and the last line) at `width`
// characters, as fold -w does.
Lines refold(const Lines& lines, std::size_t width) {
    // The data lines are joined into one string and re-cut at `width`. The last piece can be
    // shorter, and the header and footer are kept as they are.
    std::string data;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) data += lines[i];
    Lines out{lines.front()};
    for (std::size_t at = 0; at < data.size(); at += width) out.push_back(data.substr(at, width));
    out.push_back(lines.back());
    return out;
}

// The characters 128 to 160 of a method 1.2 text as Latin-1 to UTF-8 gives
// them (two bytes each), or as Windows-1252 to UTF-8 does (0x80 -> €).
std::string toUtf8(const std::string& text, bool windows1252) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else if (windows1252 && c == 0x80) {
            out += "\xE2\x82\xAC";
        } else if (windows1252 && c == 0x99) {
            out += "\xE2\x84\xA2";
        } else {
            // This is the two-byte UTF-8 form of a Latin-1 byte: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// What a lenient decode gave: the bytes written, each finding as a string, and the result.
struct Recovery {
    std::string bytes;
    std::vector<std::string> findings;  // "line N: message"
    DecodeResult result;
};

// A named way of damaging an encoded text. `size` also seeds the random bytes. A null `recovered`
// means the case is checked by counting differing bytes instead.
struct DamageCase {
    const char* name;
    Method method;
    int width;
    std::size_t size;
    // Turns the encoder's lines into the damaged text.
    std::function<std::string(Lines)> damage;
    // What is recovered, from the original bytes.
    std::function<std::string(const std::string&)> recovered;
    std::vector<std::string> findings;
};

using test::PrintTo;

// For cases where every original byte comes back.
std::string same(const std::string& bytes) { return bytes; }

// Worked numbers: in line_lost, removing the third data line drops bytes 52 to 77, so 300 − 26 =
// 274 bytes come back. In line_doubled, the first data line appears twice, and the output stops at
// 63 + 237 = 300 bytes.
const std::vector<DamageCase> kDamages{
    {"sound_text_tells_nothing", Method::V20, 4, 1000, [](Lines l) { return joinLines(l); }, same, {}},
    {"trailing_spaces_are_sound",
     Method::V20,
     4,
     1000,
     [](Lines l) {
         for (auto& line : l) line += "  ";
         return joinLines(l);
     },
     same,
     {}},
    {"lone_line_feeds_are_sound", Method::V12, 4, 1000, [](Lines l) { return joinLines(l, "\n"); }, same, {}},
    {"truncated_inside_a_line",
     Method::V20,
     4,
     5005,
     // Header of 54 characters, 30 whole lines, 40 characters of line 32.
     [](Lines l) { return joinLines(l).substr(0, 56 + 30 * 66 + 40); },
     [](const std::string& b) { return b.substr(0, 1586); },
     {"line 32: 40 characters where 64 were expected, data read across line ends",
      "line 32: text ends early: 1,586 of 5,005 bytes recovered"}},
    {"footer_lost",
     Method::V12,
     4,
     700,
     [](Lines l) {
         l.pop_back();
         return joinLines(l);
     },
     same,
     {}},
    {"line_lost",
     Method::V20,
     2,
     300,
     [](Lines l) {
         l.erase(l.begin() + 3);
         return joinLines(l);
     },
     [](const std::string& b) { return b.substr(0, 52) + b.substr(78); },
     // Every line still has the encoder's length: only the count tells.
     {"line 13: text ends early: 274 of 300 bytes recovered"}},
    {"line_doubled",
     Method::V12,
     4,
     300,
     [](Lines l) {
         // Copies the first data line in right after itself.
         l.insert(l.begin() + 2, l[1]);
         return joinLines(l);
     },
     [](const std::string& b) { return b.substr(0, 63) + b.substr(0, 237); },
     {"line 6: 72 characters where 56 were expected, data read across line ends",
      "line 6: pad bytes do not match the byte count",
      "line 8: more data than the byte count needs: 72 characters passed over"}},
    {"refolded_at_76",
     Method::V20,
     5,
     2000,
     [](Lines l) { return joinLines(refold(l, 76)); },
     same,
     {"line 2: 76 characters where 80 were expected, data read across line ends",
      "line 0: data read across line ends: the pad bytes and the byte count confirm it"}},
    {"lines_joined",
     Method::V12,
     4,
     2000,
     [](Lines l) { return joinLines(refold(l, 720)); },
     same,
     {"line 2: 720 characters where 72 were expected, data read across line ends",
      "line 0: data read across line ends: the pad bytes and the byte count confirm it"}},
    {"quoted_in_a_reply",
     Method::V20,
     3,
     900,
     [](Lines l) {
         for (auto& line : l) line = "> " + line;
         // Every line, header and footer included, is quoted. A line of prose comes before, and a
         // quoted blank line and a greeting come after.
         return "On Monday Ana wrote:\r\n" + joinLines(l) + "> \r\n> Saludos\r\n";
     },
     same,
     {"line 2: envelope quoted with \"> \", quote marks dropped"}},
    {"blanks_inside_lines",
     Method::V20,
     4,
     200,
     [](Lines l) {
         // A space in the second data line and a tab at the start of the third.
         l[2].insert(10, " ");
         l[3].insert(0, "\t");
         return joinLines(l);
     },
     same,
     {"line 3: blanks inside the data, dropped"}},
    {"latin1_to_utf8",
     Method::V12,
     4,
     3000,
     [](Lines l) { return toUtf8(joinLines(l), false); },
     same,
     {"line 2: characters 128 to 160 arrive converted to UTF-8, converted back"}},
    {"windows1252_to_utf8",
     Method::V12,
     4,
     3000,
     [](Lines l) { return toUtf8(joinLines(l), true); },
     same,
     {"line 2: characters 128 to 160 arrive converted to UTF-8, converted back"}},
    {"character_outside_the_alphabet",
     Method::V20,
     4,
     1000,
     [](Lines l) {
         l[12][17] = '\xE9';
         return joinLines(l);
     },
     nullptr,
     {"line 13: character 0xE9 outside the alphabet, group taken as damaged"}},
};

class RecoveryTest : public test::FolderTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    Recovery recover(const std::string& text, const DamageCase& c) {
        Recovery r;
        // The aggregate fields are method, width, byte count and mode, in that order.
        DecodeOptions options{c.method, c.width, static_cast<std::int32_t>(c.size), DecodeMode::Lenient};
        options.onFinding = [&](const Finding& f) {
            // Built in the same "line N: message" form as the cases' expected findings.
            r.findings.push_back("line " + std::to_string(f.line) + ": " + f.message);
        };
        const std::string output = path("out.bin");
        r.result = decodeFile(makeFile("in.trv", text), Destination::file(output), options);
        r.bytes = test::readFile(output);
        return r;
    }
};

TEST_P(RecoveryTest, RecoversWhatTheTextHoldsAndTellsEachProblem) {
    const DamageCase& c = GetParam();
    // The size is also the seed, so cases of the same size encode the same bytes.
    const std::string bytes = test::randomBytes(c.size, static_cast<std::uint32_t>(c.size));
    const std::string text = c.damage(test::crlfLines(encodedText(bytes, c.method, c.width)));
    const Recovery r = recover(text, c);
    EXPECT_EQ(r.findings, c.findings);
    // The result is damaged exactly when a case expects a finding.
    EXPECT_EQ(r.result.damaged, !c.findings.empty());
    // The written count reported must match the file on disk.
    EXPECT_EQ(r.result.bytesWritten, static_cast<std::int64_t>(r.bytes.size()));
    if (c.recovered) {
        EXPECT_TRUE(r.bytes == c.recovered(bytes))
            << r.bytes.size() << " bytes, expected " << c.recovered(bytes).size();
    } else {
        // A damaged group differs; everything else is as encoded.
        ASSERT_EQ(r.bytes.size(), bytes.size());
        // One damaged group changes between 1 and 13 bytes; every other byte must match.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) differing += r.bytes[i] != bytes[i];
        EXPECT_GT(differing, 0u);
        EXPECT_LE(differing, 13u);
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, RecoveryTest, ::testing::ValuesIn(kDamages), test::byName);

// The data lines of an encoded text: those between its header and its
// footer.
std::pair<std::size_t, std::size_t> dataLines(const Lines& lines) {
    std::size_t footer = 1;
    while (!lines[footer].starts_with("*** FINAL ***")) ++footer;
    return {1, footer};
}

// The data lines as one line.
Lines joinedData(Lines l) {
    // The data lines are replaced by one line in their place, and the header and footer keep their
    // positions.
    const auto [first, footer] = dataLines(l);
    std::string data;
    for (std::size_t i = first; i < footer; ++i) data += l[i];
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(first), l.begin() + static_cast<std::ptrdiff_t>(footer));
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(first), data);
    return l;
}

// What mail and chat programs leave after a line's groups: a soft line
// break, a tag, a signature, a stray group of another line.
const std::string kJunk[] = {"=", "<br>", "  -- enviado desde mi m\xC3\xB3vil", "ABCDEFGHIJKLMNOP"};

Lines junkAfterGroups(Lines l) {
    const auto [first, footer] = dataLines(l);
    for (std::size_t i = first; i < footer; i += 3) l[i] += kJunk[i % std::size(kJunk)];
    return l;
}

// A damage that forces the decoder to choose between reading the data across line ends and reading
// it line by line.
struct ReadingCase {
    const char* name;
    Method method;
    int width;
    std::size_t size;
    std::function<Lines(Lines)> damage;
    // The finding that tells the reading taken; empty: both readings agree.
    std::string told;
    // The bytes written, from the original's.
    std::function<std::string(const std::string&)> recovered;
};

const std::vector<ReadingCase> kReadings{
    {"neither_sound_text", Method::V20, 4, 5000, [](Lines l) { return l; }, "", same},
    {"one_long_line", Method::V20, 5, 20000, joinedData,
     "data read across line ends: the pad bytes, the byte count and the checksum confirm it", same},
    {"one_long_line_converted_to_utf8", Method::V12, 4, 20000,
     [](Lines l) {
         l = joinedData(l);
         for (auto& line : l) line = toUtf8(line, false);
         return l;
     },
     "data read across line ends: the pad bytes, the byte count and the checksum confirm it", same},
    {"one_long_line_with_the_footer_joined", Method::V20, 4, 20000,
     [](Lines l) {
         l = joinedData(l);
         // After joinedData, l[1] is the single data line and l[2] the footer, so the footer ends
         // up on the data line.
         l[1] += l[2];
         l.erase(l.begin() + 2);
         return l;
     },
     "data read across line ends: the pad bytes, the byte count and the checksum confirm it", same},
    {"junk_after_groups", Method::V20, 4, 5000, junkAfterGroups,
     "data read line by line: the pad bytes, the byte count and the checksum confirm it", same},
    {"junk_after_groups_method_12", Method::V12, 4, 5000, junkAfterGroups,
     "data read line by line: the pad bytes, the byte count and the checksum confirm it", same},
    // Only the last line's: both readings give the same bytes.
    {"junk_after_the_last_group", Method::V20, 4, 5000,
     [](Lines l) {
         // dataLines(l).second − 1 is the last data line.
         l[dataLines(l).second - 1] += "<br>";
         return l;
     },
     "", same},
    // Joined after its junk was added, the junk ends the line: read across
    // the line ends, what follows the pad group is passed over.
    {"both_one_long_line_ending_in_junk", Method::V20, 4, 5000,
     [](Lines l) {
         l = joinedData(l);
         l[1] += "<br>";
         return l;
     },
     "data read across line ends: the pad bytes and the checksum confirm it", same},
    // Junk inside the one line shifts every later group either way: neither
    // reading is exact, and the one across line ends, which keeps more, is
    // taken.
    {"both_junk_inside_one_long_line", Method::V20, 4, 5000, [](Lines l) { return joinedData(junkAfterGroups(l)); },
     "data read across line ends: neither reading is confirmed", nullptr},
};

class ReadingChoiceTest : public test::FolderTest, public ::testing::WithParamInterface<ReadingCase> {};

// Each reading is checked at block sizes that cut the long lines, their
// converted characters and their joined footer at other places.
TEST_P(ReadingChoiceTest, TakesTheReadingTheChecksConfirm) {
    const ReadingCase& c = GetParam();
    const std::string bytes = test::randomBytes(c.size, static_cast<std::uint32_t>(c.size));
    // The last argument gives the text a checksum, which the confirming findings in kReadings
    // cite.
    const std::string text = joinLines(c.damage(test::crlfLines(encodedText(bytes, c.method, c.width, "f.bin", true))));
    const std::string input = makeFile("in.trv", text);
    // The same file is decoded through three block sizes, so each reading must hold wherever a
    // block ends.
    for (const std::size_t block : {detail::LineReader::kBlockSize, std::size_t{4099}, std::size_t{5003}}) {
        SCOPED_TRACE(block);
        std::vector<std::string> told;
        DecodeOptions options{c.method, c.width, static_cast<std::int32_t>(c.size), DecodeMode::Lenient};
        options.onFinding = [&](const Finding& f) {
            // Only findings that tell the reading taken are kept; any other finding would make
            // `told` longer than one.
            if (f.kind == FindingKind::Reading) told.push_back(f.message);
        };
        DecodeResult result;
        const std::string written = test::writtenTo(
            [&](const Destination& out) { result = detail::decodeFileInBlocks(input, out, options, nullptr, block); });
        EXPECT_EQ(told, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        // A confirmed reading writes the expected bytes with a sound checksum. The unconfirmed
        // case writes other bytes, and the checksum disagrees.
        if (c.recovered) {
            EXPECT_TRUE(written == c.recovered(bytes)) << written.size() << " bytes";
            EXPECT_EQ(result.checksum, ChecksumStatus::Ok);
        } else {
            EXPECT_NE(written, bytes);
            EXPECT_EQ(result.checksum, ChecksumStatus::Mismatch);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, ReadingChoiceTest, ::testing::ValuesIn(kReadings), test::byName);

class RecoveryLimits : public test::FolderTest {};

TEST_F(RecoveryLimits, ManyDamagedCharactersAreCountedNotListed) {
    const std::string bytes = test::randomBytes(2000, 1);
    Lines lines = test::crlfLines(encodedText(bytes, Method::V20, 4));
    // The first character of each data line becomes 0x01. Twenty findings are listed (indices 0 to
    // 19), and the summary counts 19 more: 39 damaged data lines.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) lines[i][0] = '\x01';
    std::vector<Finding> findings;
    DecodeOptions options{Method::V20, 4, 2000, DecodeMode::Lenient};
    options.onFinding = [&](const Finding& f) { findings.push_back(f); };
    decodeFile(makeFile("in.trv", joinLines(lines)), Destination::file(path("out.bin")), options);
    ASSERT_EQ(findings.size(), 21u);
    EXPECT_EQ(findings[19].message, "character 0x01 outside the alphabet, group taken as damaged");
    EXPECT_EQ(findings[20].message, "19 more damaged characters, not listed");
    // The summary carries the number of the last data line, one before the footer's.
    EXPECT_EQ(findings[20].line, static_cast<std::int64_t>(lines.size()) - 1);
}

TEST_F(RecoveryLimits, AChecksumMismatchIsToldAndTheBytesAreWritten) {
    const std::string bytes = test::randomBytes(500, 2);
    Lines lines = test::crlfLines(encodedText(bytes, Method::V12, 4, "f.bin", true));
    // One character of the second data line is swapped between 'A' and 'B', which keeps it in the
    // alphabet, so only the checksum tells.
    lines[2][3] = lines[2][3] == 'A' ? 'B' : 'A';
    std::vector<Finding> findings;
    DecodeOptions options{Method::V12, 4, 500, DecodeMode::Lenient};
    options.onFinding = [&](const Finding& f) { findings.push_back(f); };
    const DecodeResult result =
        decodeFile(makeFile("in.trv", joinLines(lines)), Destination::file(path("out.bin")), options);
    EXPECT_EQ(result.checksum, ChecksumStatus::Mismatch);
    EXPECT_TRUE(result.damaged);
    ASSERT_EQ(findings.size(), 1u);
    // The mismatch is told on the last line of the text.
    EXPECT_EQ(findings[0].line, static_cast<std::int64_t>(lines.size()));
    EXPECT_EQ(findings[0].message, "checksum mismatch: the text was altered");
    // All 500 bytes are still written.
    EXPECT_EQ(test::readFile(path("out.bin")).size(), 500u);
}

TEST_F(RecoveryLimits, NothingToRecoverFailsAndWritesNothing) {
    const std::string text = encodedText(test::randomBytes(300, 3), Method::V20, 4);
    // Only the header line, its CRLF and 10 characters of the first data line remain.
    const std::string cut = text.substr(0, text.find("\r\n") + 2 + 10);
    const std::string output = makeFile("out.bin", "kept");
    DecodeOptions options{Method::V20, 4, 300, DecodeMode::Lenient};
    try {
        decodeFile(makeFile("in.trv", cut), Destination::file(output), options);
        ADD_FAILURE() << "no error";
    } catch (const EDataError& e) {
        EXPECT_STREQ(e.what(), "Line 2: text ends early: nothing to recover");
    }
    // The existing output keeps "kept": a decode that fails leaves it untouched.
    EXPECT_EQ(test::readFile(output), "kept");
}

TEST_F(RecoveryLimits, AQuotedEnvelopeIsReadBehindItsQuoteMarks) {
    Lines lines = test::crlfLines(encodedText(test::randomBytes(100, 4), Method::V20, 2, "informe.pdf", true));
    // Every line is quoted twice, and a "Re: Re:" line comes before them.
    for (auto& line : lines) line = "> > " + line;
    const std::string input = makeFile("in.trv", "Re: Re:\r\n" + joinLines(lines));
    // Strict reading does not find the quoted envelope; only lenient reading looks behind the
    // quote marks.
    EXPECT_NE(readEnvelope(input).status, EnvelopeStatus::Found);
    const EnvelopeInfo info = readEnvelope(input, DecodeMode::Lenient);
    EXPECT_EQ(info.status, EnvelopeStatus::Found);
    EXPECT_EQ(info.name, "informe.pdf");
    EXPECT_EQ(info.byteCountText, "100");
    EXPECT_EQ(info.widthChar, '2');
    EXPECT_EQ(info.footerMethod, std::string(kMetodo20));
    EXPECT_TRUE(info.hasChecksum);
}

// Lenient decoding takes the header strict decoding takes whenever that one
// is sound, so a text both decoders accept gives the same bytes, however
// many indented or quoted lines that look like headers come before it (a
// prose mention, an earlier text quoted in the same mail). Through a path
// and through a descriptor, whose readers share one position.
TEST_F(RecoveryLimits, HeadersBeforeTheOneStrictDecodingTakesAreIgnored) {
    const std::string bytes = test::randomBytes(100, 5);
    const std::string text = encodedText(bytes, Method::V20, 2, "informe.pdf");
    Lines quoted = test::crlfLines(encodedText(test::randomBytes(60, 6), Method::V20, 3, "viejo.pdf"));
    for (auto& line : quoted) line = "> " + line;
    // An indented bare header, a whole earlier text quoted in full, and a tab-indented header with
    // a count. The real text follows each of them.
    const std::string before[] = {" *** INICIO ***\r\n", joinLines(quoted), "\t*** INICIO *** x *** 9 Bytes ***\r\n"};
    for (const std::string& lead : before) {
        SCOPED_TRACE(lead.substr(0, 20));
        const std::string input = makeFile("in.trv", lead + text);
        const EnvelopeInfo info = readEnvelope(input, DecodeMode::Lenient);
        EXPECT_EQ(info.name, "informe.pdf");
        EXPECT_EQ(info.byteCountText, "100");
        DecodeOptions options{Method::V20, 2, 100, DecodeMode::Lenient};
        const DecodeResult byPath = decodeFile(input, Destination::file(path("out.bin")), options);
        EXPECT_FALSE(byPath.damaged);
        EXPECT_EQ(test::readFile(path("out.bin")), bytes);
        const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // readEnvelope reads through the same descriptor first. The decode after it must still
        // find the same text and give the original bytes.
        EXPECT_EQ(readEnvelope(Source::descriptor(fd, input), DecodeMode::Lenient).name, "informe.pdf");
        const std::string decoded =
            test::writtenTo([&](const Destination& out) { decodeFile(Source::descriptor(fd, input), out, options); });
        ::close(fd);
        EXPECT_EQ(decoded, bytes);
    }
}

}  // namespace
}  // namespace tarvinel
