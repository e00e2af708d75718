// Damage, position by position: every character of small encoded texts of
// both methods is replaced in turn by each byte outside the method's
// alphabet (data lines) or by a set of typical damages (header and footer:
// space, tab, CR, LF, Ctrl-Z, NUL, DEL, 0xFF). The strict decoder either
// fails with a clear message, naming the damaged line when the damage lies
// in a data line, and writes nothing, or gives exactly the original bytes.
// It never writes wrong bytes as a success.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

using fuzz::MemFile;

struct DamageCase {
    const char* name;
    Method method;
    int width;
    std::size_t size;
};

using test::PrintTo;

const std::vector<unsigned char> kTypicalDamage = {' ', '\t', '\r', '\n', 26, 0, 127, 255};

bool inAlphabet(Method method, unsigned char c) { return c >= 33 && c <= (method == Method::V20 ? 126 : 160); }

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a decode costs milliseconds (its buffers are mapped
// afresh each time): every fifth byte outside the alphabet, plus the typical
// ones, still reach every path; the release build tries every byte.
constexpr int kOutsideStride = 5;
#else
constexpr int kOutsideStride = 1;
#endif

std::vector<unsigned char> bytesOutside(Method method) {
    std::vector<unsigned char> out;
    for (const unsigned char b : kTypicalDamage)
        if (!inAlphabet(method, b)) out.push_back(b);
    int n = 0;
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        if (inAlphabet(method, b) || std::find(out.begin(), out.end(), b) != out.end()) continue;
        if (n++ % kOutsideStride == 0) out.push_back(b);
    }
    return out;
}

std::string encoded(const std::string& bytes, const DamageCase& c) {
    const MemFile in(bytes);
    const MemFile out;
    encodeFile(in.path(), Destination::descriptor(out.fd()), EncodeOptions{c.method, c.width, std::string("d.bin")});
    return out.contents();
}

// 1-based line of each character of an encoder's text (CR LF line ends).
std::vector<std::int64_t> lineOfEach(const std::string& text) {
    std::vector<std::int64_t> lines(text.size());
    std::int64_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        lines[i] = line;
        if (text[i] == '\n') ++line;
    }
    return lines;
}

struct Outcome {
    bool ok = false;
    std::string bytes;  // written to the output
    std::string message;
    std::int64_t line = 0;  // of an EDataError
};

Outcome strictDecode(const std::string& text, const DamageCase& c, std::int32_t byteCount) {
    const MemFile in(text);
    const MemFile out;
    Outcome o;
    try {
        decodeFile(in.path(), Destination::descriptor(out.fd()),
                   DecodeOptions{c.method, c.width, byteCount, DecodeMode::Strict});
        o.ok = true;
    } catch (const EDataError& e) {
        o.message = e.what();
        o.line = e.line();
    } catch (const EInOutError& e) {
        o.message = e.what();
    }
    o.bytes = out.contents();
    return o;
}

class DamageTest : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        original = randomBytes(GetParam().size, GetParam().size);
        text = encoded(original, GetParam());
        lineOf = lineOfEach(text);
        const std::size_t headerEnd = text.find("\r\n") + 2;
        const std::size_t footerStart = text.rfind("*** FINAL ***");
        for (std::size_t i = 0; i < text.size(); ++i)
            inData.push_back(i >= headerEnd && i < footerStart && text[i] != '\r' && text[i] != '\n');
    }

    std::string original;
    std::string text;
    std::vector<std::int64_t> lineOf;
    std::vector<bool> inData;
};

TEST_P(DamageTest, StrictDecoderFailsClearlyOrGivesTheOriginalBytes) {
    const DamageCase& c = GetParam();
    ASSERT_TRUE(strictDecode(text, c, static_cast<std::int32_t>(original.size())).ok);
    const auto outside = bytesOutside(c.method);
    int failures = 0;
    int harmless = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        for (const unsigned char bad : inData[pos] ? outside : kTypicalDamage) {
            if (static_cast<unsigned char>(text[pos]) == bad) continue;
            std::string damaged = text;
            damaged[pos] = static_cast<char>(bad);
            const Outcome o = strictDecode(damaged, c, static_cast<std::int32_t>(original.size()));
            const std::string where = "byte " + std::to_string(bad) + " at offset " + std::to_string(pos);
            if (o.ok) {
                ++harmless;
                ASSERT_TRUE(o.bytes == original) << "wrong bytes as a success: " << where;
                continue;
            }
            ++failures;
            ASSERT_FALSE(o.message.empty()) << where;
            ASSERT_TRUE(o.bytes.empty()) << "bytes written by a failed run: " << where;
            if (!inData[pos]) continue;
            const bool splitsLine = bad == '\r' || bad == '\n';
            const bool endsText = bad == 26;
            if (endsText && lineOf[pos] == 2 && o.line == 0) {
                // Cut right after the header: the header is the last line.
                ASSERT_EQ(o.message, "No envelope found") << where;
            } else if (splitsLine) {
                ASSERT_TRUE(o.line == lineOf[pos] || o.line == lineOf[pos] + 1) << where << ": " << o.message;
            } else if (endsText) {
                // The text now ends here: reported here or at the line before.
                ASSERT_TRUE(o.line == lineOf[pos] || o.line == lineOf[pos] - 1) << where << ": " << o.message;
            } else {
                ASSERT_EQ(o.line, lineOf[pos]) << where << ": " << o.message;
            }
        }
    }
    RecordProperty("failures", failures);
    RecordProperty("harmless", harmless);
    EXPECT_GT(failures, 0);
}

// The typical damages through the whole decode as the command line runs it:
// method, width and byte count read from the damaged text itself.
TEST_P(DamageTest, DecodingByTheDamagedEnvelopeNeverGivesWrongBytes) {
    const Method method = GetParam().method;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        for (const unsigned char bad : kTypicalDamage) {
            // A data character swapped for another of the alphabet cannot be
            // told from the original.
            if (inData[pos] && inAlphabet(method, bad)) continue;
            std::string damaged = text;
            damaged[pos] = static_cast<char>(bad);
            const MemFile in(damaged);
            const std::string where = "byte " + std::to_string(bad) + " at offset " + std::to_string(pos);
            try {
                const EnvelopeInfo info = readEnvelope(in.path());
                const auto method = methodOf(info);
                if (!method || (*method == Method::V20 && (info.widthChar < '1' || info.widthChar > '5'))) continue;
                const DecodeOptions options{*method, info.widthChar - '0', LeerBytesCabecera(in.path()),
                                            DecodeMode::Strict};
                const MemFile decoded;
                decodeFile(in.path(), Destination::descriptor(decoded.fd()), options);
                ASSERT_TRUE(decoded.contents() == original) << "wrong bytes as a success: " << where;
            } catch (const std::runtime_error& e) {
                ASSERT_NE(std::string(e.what()), "") << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DamageTest,
                         ::testing::Values(DamageCase{"method_20_width_2_three_groups", Method::V20, 2, 30},
                                           DamageCase{"method_20_width_1_two_lines", Method::V20, 1, 13},
                                           DamageCase{"method_20_width_5_empty_input", Method::V20, 5, 0},
                                           DamageCase{"method_12_one_line", Method::V12, 4, 20},
                                           DamageCase{"method_12_two_lines", Method::V12, 4, 70}),
                         test::byName);

}  // namespace
}  // namespace tarvinel::test
