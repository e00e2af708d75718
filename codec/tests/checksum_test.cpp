// The optional SHA-256 line after the footer: what the encoder writes, that
// readers which stop at the footer see the text as before, and that both
// decoders catch a text altered after encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

using Lines = std::vector<std::string>;

using test::joinLines;

// One parameter case. `size` is how many random bytes are encoded, and it is also passed on as the
// expected size when decoding.
struct Layout {
    const char* name;
    Method method;
    int width;
    std::size_t size;
};

using test::PrintTo;

// Both methods are covered with empty input and with input long enough to span many lines. The V20
// cases also vary the width.
const std::vector<Layout> kLayouts{
    {"method_20_width_4_empty", Method::V20, 4, 0},         {"method_20_width_1_one_group", Method::V20, 1, 12},
    {"method_20_width_5_many_lines", Method::V20, 5, 5005}, {"method_12_empty", Method::V12, 4, 0},
    {"method_12_many_lines", Method::V12, 4, 1000},
};

class ChecksumLayouts : public test::FolderTest, public ::testing::WithParamInterface<Layout> {
protected:
    // Builds the decode options from the current case. The size is narrowed to int32, and every
    // size in kLayouts fits.
    DecodeOptions options(DecodeMode mode) const {
        const Layout& l = GetParam();
        return DecodeOptions{l.method, l.width, static_cast<std::int32_t>(l.size), mode};
    }
};

// The same random bytes are encoded twice, once with the checksum line and once without, so the
// two texts can be compared byte for byte.
TEST_P(ChecksumLayouts, TheLineFollowsAnUnchangedTextAndDecodesAsOk) {
    const Layout& l = GetParam();
    const std::string bytes = test::randomBytes(l.size, 3);
    const std::string plain = encodedText(bytes, l.method, l.width);
    const std::string signed_ = encodedText(bytes, l.method, l.width, "f.bin", true);

    // Everything up to the footer's line end is the text without checksum.
    ASSERT_EQ(signed_.substr(0, plain.size()), plain);
    // After the prefix check passes, `line` holds only the trailing checksum line and its CRLF.
    const std::string line = signed_.substr(plain.size());
    // Within mail's line length, and never read by yesterday's decoders as
    // their checksum line (which they would find wrong).
    ASSERT_EQ(line.size(), std::string("*** SHA256 \r\n").size() + 64) << line;
    // Without the CRLF the line is 75 characters, within the 76 allowed.
    EXPECT_LE(line.size() - 2, 76u);
    EXPECT_EQ(line.rfind("*** SHA256 ", 0), 0u) << line;
    // The hyphenated "SHA-256" prefix is the older form kept in kOldFormText, so the new line must
    // not start with it.
    EXPECT_NE(line.rfind("*** SHA-256 ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << line;
    // Offset 11 skips "*** SHA256 ". The 64 characters after it must all be lowercase hex, which
    // is 32 digest bytes.
    EXPECT_EQ(line.substr(11, 64).find_first_not_of("0123456789abcdef"), std::string::npos) << line;

    const std::string input = makeFile("in.trv", signed_);
    // Both modes must restore the bytes exactly and report the checksum as Ok.
    for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Lenient}) {
        SCOPED_TRACE(mode == DecodeMode::Strict ? "strict" : "lenient");
        const std::string output = path("out.bin");
        const DecodeResult result = decodeFile(input, Destination::file(output), options(mode));
        EXPECT_EQ(test::readFile(output), bytes);
        EXPECT_EQ(result.checksum, ChecksumStatus::Ok);
        EXPECT_FALSE(result.damaged);
    }
    // The same content without the line decodes with status None, not Ok, so Ok really comes from
    // the line.
    const DecodeResult withoutLine =
        decodeFile(makeFile("plain.trv", plain), Destination::file(path("plain.bin")), options(DecodeMode::Strict));
    EXPECT_EQ(withoutLine.checksum, ChecksumStatus::None);
}

// The checksum line sits after the footer, so readers of the header and footer must see the same
// values in both files.
TEST_P(ChecksumLayouts, ReadersThatStopAtTheFooterSeeTheSameEnvelope) {
    const Layout& l = GetParam();
    const std::string bytes = test::randomBytes(l.size, 4);
    const std::string plain = makeFile("plain.trv", encodedText(bytes, l.method, l.width));
    const std::string signed_ = makeFile("signed.trv", encodedText(bytes, l.method, l.width, "f.bin", true));

    // LeerBytesCabecera is only compared across the two files here. Its own meaning is not
    // checked.
    EXPECT_EQ(LeerBytesCabecera(signed_), LeerBytesCabecera(plain));
    const EnvelopeInfo a = readEnvelope(plain);
    const EnvelopeInfo b = readEnvelope(signed_);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.footerMethod, a.footerMethod);
    EXPECT_EQ(b.widthChar, a.widthChar);
    // An equal footer line shows that the extra line does not move where the footer is found.
    EXPECT_EQ(b.footerLine, a.footerLine);
    // hasChecksum is the only envelope field expected to differ.
    EXPECT_FALSE(a.hasChecksum);
    EXPECT_TRUE(b.hasChecksum);
}

// test::byName turns each Layout into the name GoogleTest shows for that case.
INSTANTIATE_TEST_SUITE_P(Texts, ChecksumLayouts, ::testing::ValuesIn(kLayouts), test::byName);

class ChecksumTest : public test::FolderTest {};

TEST_F(ChecksumTest, IsTheSha256OfTheOriginalBytes) {
    // The digest of "abc" from the SHA-2 standard's own example.
    const Lines lines = test::crlfLines(encodedText("abc", Method::V20, 4, "f.bin", true));
    // The checksum line is always the last CRLF-separated line of the text.
    EXPECT_EQ(lines.back(), "*** SHA256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// "abc" as the encoder wrote it before the line fitted mail, in its older,
// longer form; such texts are in mailboxes and must still be checked.
const Lines kOldFormText{
    "*** INICIO *** abc.txt *** 3 Bytes *** 4 De Ancho ***",
    "B/;!\"D!Q6u%*c%9[",
    "*** FINAL *** abc.txt *** Codificado en Tarvinel 2.0 ***",
    "*** SHA-256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad ***",
};

TEST_F(ChecksumTest, TheOlderFormIsStillRead) {
    const std::string input = makeFile("old.trv", joinLines(kOldFormText));
    EXPECT_TRUE(readEnvelope(input).hasChecksum);
    // The lenient envelope reader must also recognise the hyphenated prefix.
    EXPECT_TRUE(readEnvelope(input, DecodeMode::Lenient).hasChecksum);
    for (const DecodeMode mode : {DecodeMode::Strict, DecodeMode::Lenient}) {
        SCOPED_TRACE(mode == DecodeMode::Strict ? "strict" : "lenient");
        const std::string output = path("abc.txt");
        // Only the mode is set. Every other option keeps its default.
        DecodeOptions options;
        options.mode = mode;
        const DecodeResult result = decodeFile(input, Destination::file(output), options);
        EXPECT_EQ(result.checksum, ChecksumStatus::Ok);
        EXPECT_FALSE(result.damaged);
        EXPECT_EQ(test::readFile(output), "abc");
    }
    // checkText reaches the same verdict as decoding.
    EXPECT_EQ(checkText(input).checksum, ChecksumStatus::Ok);

    // Its digest is checked as the new form's is.
    Lines altered = kOldFormText;
    // Index 12 is the first digest character after "*** SHA-256 ". Swapping b and c always changes
    // it, and here its 'b' becomes 'c'.
    altered.back()[12] = altered.back()[12] == 'b' ? 'c' : 'b';
    const std::string bad = makeFile("bad.trv", joinLines(altered));
    EXPECT_THROW(decodeFile(bad, Destination::file(path("bad.bin")), DecodeOptions{}), EChecksumMismatch);
    // A failed check against a file destination must leave no output file behind.
    EXPECT_FALSE(test::exists(path("bad.bin")));
    EXPECT_EQ(checkText(bad).checksum, ChecksumStatus::Mismatch);
}

// Alterations a strict decode would otherwise accept: every character stays
// in the alphabet and the layout is the encoder's.
TEST_F(ChecksumTest, StrictDecodingRefusesAnAlteredTextAndWritesNothing) {
    const std::string bytes = test::randomBytes(300, 5);
    const Lines lines = test::crlfLines(encodedText(bytes, Method::V12, 4, "f.bin", true));
    struct Alteration {
        const char* name;
        std::size_t line;
        std::size_t column;
        char to;
    };
    const std::vector<Alteration> alterations{
        {"one data character", 2, 5, '!'},
        {"one digit of the digest", lines.size() - 1, 20, 'x'},
        {"the digest cut short", lines.size() - 1, 74, ' '},
    };
    // The output already exists with "kept" so the test can show that a refused decode leaves it
    // untouched.
    const std::string output = makeFile("out.bin", "kept");
    for (const auto& a : alterations) {
        SCOPED_TRACE(a.name);
        Lines altered = lines;
        // Guards against an alteration that would leave the text unchanged.
        ASSERT_NE(altered[a.line][a.column], a.to);
        altered[a.line][a.column] = a.to;
        const std::string input = makeFile("in.trv", joinLines(altered));
        try {
            decodeFile(input, Destination::file(output), DecodeOptions{Method::V12, 4, 300, DecodeMode::Strict});
            // This line is reached only if decoding returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const EChecksumMismatch& e) {
            EXPECT_STREQ(e.what(), "checksum mismatch: the text was altered");
        }
        EXPECT_EQ(test::readFile(output), "kept");
        // No temporary or partial file may remain beside the input and the output.
        EXPECT_EQ(entries(), (Lines{"in.trv", "out.bin"}));
        // The window's routine verifies as well.
        EXPECT_THROW(Decodificar12(input, output, 300), EChecksumMismatch);
        EXPECT_EQ(test::readFile(output), "kept");
    }
}

TEST_F(ChecksumTest, ALineFarFromTheTextsEndIsVerifiedToo) {
    // A reply of more than 64 KiB after the text: the bytes were not hashed
    // on the way, and the check must still happen.
    const std::string bytes = test::randomBytes(2000, 6);
    Lines lines = test::crlfLines(encodedText(bytes, Method::V20, 3, "f.bin", true));
    // 2000 quoted lines of about 55 characters add roughly 110 KB after the checksum line. That is
    // more than 64 KiB.
    for (int i = 0; i < 2000; ++i) lines.emplace_back("> a long reply that quotes the whole conversation again");
    const std::string good = makeFile("good.trv", joinLines(lines));
    const DecodeOptions options{Method::V20, 3, 2000, DecodeMode::Strict};
    EXPECT_EQ(decodeFile(good, Destination::file(path("good.bin")), options).checksum, ChecksumStatus::Ok);
    EXPECT_EQ(test::readFile(path("good.bin")), bytes);

    lines[3][7] = lines[3][7] == 'A' ? 'B' : 'A';
    const std::string bad = makeFile("bad.trv", joinLines(lines));
    EXPECT_THROW(decodeFile(bad, Destination::file(path("bad.bin")), options), EChecksumMismatch);
    EXPECT_FALSE(test::exists(path("bad.bin")));
}

TEST_F(ChecksumTest, OnADescriptorTheBytesAreOutBeforeTheMismatchIsKnown) {
    const std::string bytes = test::randomBytes(100, 7);
    Lines lines = test::crlfLines(encodedText(bytes, Method::V12, 4, "f.bin", true));
    lines[1][0] = lines[1][0] == 'A' ? 'B' : 'A';
    const std::string input = makeFile("in.trv", joinLines(lines));
    bool failed = false;
    // writtenTo gives the decoder an in-memory descriptor and returns everything written to it.
    const std::string written = test::writtenTo([&](const Destination& out) {
        try {
            decodeFile(input, out, DecodeOptions{Method::V12, 4, 100, DecodeMode::Strict});
        } catch (const EChecksumMismatch&) {
            failed = true;
        }
    });
    EXPECT_TRUE(failed);
    // All 100 bytes are on the descriptor even though decoding threw. Unlike a file destination,
    // the output cannot be held back until the check.
    EXPECT_EQ(written.size(), 100u);
}

}  // namespace
}  // namespace tarvinel
