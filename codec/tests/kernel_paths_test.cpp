// Every SIMD path this CPU runs against the scalar one: the same text from
// the same bytes, the same bytes from the same text, and on damaged texts
// the same verdicts, down to the line and column an error names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codec_test_support.hpp"
#include "decoder.hpp"
#include "file_runs.hpp"
#include "kernel_test_support.hpp"
#include "kernels/alphabet.hpp"
#include "kernels/kernel_table.hpp"

namespace tarvinel::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Long enough to cross the longest period of whole lines any path works in
// (72 groups of method 1.2) twice, and a few groups more.
constexpr std::size_t kMaxGroups = 2 * 72 + 12;
// Lines enough to fill two of the largest blocks a path checks at once.
constexpr std::size_t kMaxLines = 70;
constexpr std::size_t kOffsets[] = {0, 1, 2, 3, 5, 7, 13, 31, 63};

struct Shape {
    const char* name;
    Method method;
    std::size_t lineGroups;
};

constexpr Shape kShapes[] = {
    {"2.0 width 1", Method::V20, 1}, {"2.0 width 2", Method::V20, 2}, {"2.0 width 3", Method::V20, 3},
    {"2.0 width 4", Method::V20, 4}, {"2.0 width 5", Method::V20, 5}, {"1.2", Method::V12, kGroupsPerLine12},
};

// Copies of a buffer at an unaligned start.
template <class T>
std::vector<T> placed(const T* data, std::size_t n, std::size_t offset) {
    std::vector<T> storage(offset + n);
    std::copy(data, data + n, storage.begin() + static_cast<std::ptrdiff_t>(offset));
    return storage;
}

class SimdPath : public OnKernelPath {
protected:
    const KernelSet& simd = kernelSet(GetParam());
    const KernelSet& scalar = kernelSet(KernelPath::Scalar);

    std::string scalarLines(const Shape& shape, const Bytes& bytes) const {
        const MethodKernels& m = scalar.of(shape.method);
        const std::size_t groups = bytes.size() / m.groupBytes;
        std::string text(m.lineChars(groups, shape.lineGroups), '\0');
        m.encodeLines(bytes.data(), groups, shape.lineGroups, text.data());
        return text;
    }
};

TEST_P(SimdPath, EncodesLinesAsScalarDoesAtEveryOffsetAndLength) {
    for (const Shape& shape : kShapes) {
        const MethodKernels& m = simd.of(shape.method);
        const Bytes bytes = randomByteVector(kMaxGroups * m.groupBytes, 11);
        for (const std::size_t offset : kOffsets) {
            for (std::size_t groups = 0; groups <= kMaxGroups; ++groups) {
                SCOPED_TRACE(std::string(shape.name) + ", offset " + std::to_string(offset) + ", groups " +
                             std::to_string(groups));
                const Bytes input(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(groups * m.groupBytes));
                const std::string expected = scalarLines(shape, input);
                const auto in = placed(input.data(), input.size(), offset);
                std::string out(offset + expected.size() + 64, '\x5A');
                ASSERT_EQ(m.encodeLines(in.data() + offset, groups, shape.lineGroups, out.data() + offset),
                          expected.size());
                ASSERT_EQ(out.substr(offset, expected.size()), expected);
                ASSERT_EQ(out.substr(offset + expected.size()), std::string(64, '\x5A'));
            }
        }
    }
}

// What is done to one line of a valid text.
enum class Damage { None, Foreign, PairTooLarge, ShortLine, LongLine, BareLf, LoneCr, TrailingBlank };

struct DamageCase {
    const char* name;
    Damage damage;
};

constexpr DamageCase kDamages[] = {
    {"intact", Damage::None},
    {"foreign character", Damage::Foreign},
    {"pair above 8191", Damage::PairTooLarge},
    {"short line", Damage::ShortLine},
    {"long line", Damage::LongLine},
    {"bare LF", Damage::BareLf},
    {"CR alone", Damage::LoneCr},
    {"trailing blank", Damage::TrailingBlank},
};

// A text of `lines` full lines with line `at` damaged; `column` picks the
// character a character damage falls on.
std::string damagedText(const std::string& valid, const Shape& shape, std::size_t groupChars, std::size_t at,
                        Damage damage, std::size_t column) {
    const std::size_t lineChars = shape.lineGroups * groupChars;
    std::string text = valid;
    const std::size_t start = at * (lineChars + 2);
    column %= lineChars;
    switch (damage) {
        case Damage::None: break;
        case Damage::Foreign: text[start + column] = shape.method == Method::V20 ? '\x7f' : ' '; break;
        case Damage::PairTooLarge: text[start + column / 2 * 2] = shape.method == Method::V20 ? 'z' : '\xb0'; break;
        case Damage::ShortLine: text.erase(start + column, 1); break;
        case Damage::LongLine: text.insert(start + column, 1, '!'); break;
        case Damage::BareLf: text.erase(start + lineChars, 1); break;
        case Damage::LoneCr: text.erase(start + lineChars + 1, 1); break;
        case Damage::TrailingBlank: text.insert(start + lineChars, 1, ' '); break;
    }
    return text;
}

TEST_P(SimdPath, DecodesFullLinesAsScalarDoesOnValidAndDamagedTexts) {
    const std::size_t damagedLines[] = {0, 1, 7, 8, 9, 31, 33, 64, kMaxLines - 1};
    for (const Shape& shape : kShapes) {
        const MethodKernels& m = simd.of(shape.method);
        const MethodKernels& reference = scalar.of(shape.method);
        const std::size_t lineBytes = shape.lineGroups * m.groupBytes;
        const std::string valid = scalarLines(shape, randomByteVector(kMaxLines * lineBytes, 12));
        // A column that moves along the line, and one in the line's last
        // group, which a path may load into one register with the next
        // line's first.
        const std::size_t lineChars = shape.lineGroups * m.groupChars;
        for (const DamageCase& d : kDamages) {
            for (const std::size_t at : damagedLines) {
                for (const std::size_t column : {5 * at + 3, lineChars - 1 - at % m.groupChars}) {
                    const std::string text = damagedText(valid, shape, m.groupChars, at, d.damage, column);
                    for (const std::size_t maxLines : {kMaxLines, at, at + 1, std::size_t{3}}) {
                        for (const std::size_t offset : {std::size_t{0}, std::size_t{7}}) {
                            SCOPED_TRACE(std::string(shape.name) + ", " + d.name + " at line " + std::to_string(at) +
                                         ", column " + std::to_string(column) + ", maxLines " +
                                         std::to_string(maxLines) + ", offset " + std::to_string(offset));
                            const auto in = placed(text.data(), text.size(), offset);
                            Bytes expected(kMaxLines * lineBytes, 0xA5), got(kMaxLines * lineBytes + 64, 0xA5);
                            const LinesDecoded want = reference.decodeFullLines(
                                text.data(), text.size(), shape.lineGroups, maxLines, expected.data());
                            const LinesDecoded done = m.decodeFullLines(in.data() + offset, text.size(),
                                                                        shape.lineGroups, maxLines, got.data());
                            ASSERT_EQ(done.lines, want.lines);
                            ASSERT_EQ(done.consumed, want.consumed);
                            const auto decoded = static_cast<std::ptrdiff_t>(want.lines * lineBytes);
                            ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + decoded, got.begin()));
                            // Nothing past the lines it may write.
                            const std::size_t limit = std::min(maxLines, kMaxLines) * lineBytes;
                            ASSERT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(limit), got.end(),
                                                    [](std::uint8_t b) { return b == 0xA5; }));
                        }
                    }
                }
            }
        }
    }
}

// Valid characters of the method with foreign ones sprinkled in at a rate
// that varies with the seed, from dense to none.
std::string sprinkledText(const MethodKernels& scalar, std::size_t groups, std::uint32_t seed) {
    std::string text(groups * scalar.groupChars + 2, '\0');
    const Bytes bytes = randomByteVector(groups * scalar.groupBytes, seed);
    scalar.encodeLines(bytes.data(), groups, std::max<std::size_t>(groups, 1), text.data());
    text.resize(groups * scalar.groupChars);
    std::mt19937 rng(seed);
    const unsigned rarity = 16 + 64 * (seed % 40);
    for (char& c : text)
        if (rng() % rarity == 0) c = static_cast<char>(rng());
    return text;
}

// Bytes kept free before and after a kernel's output; more than a SIMD
// store can reach past it.
constexpr std::size_t kGuard = 64;

// Neither guard of an output of `n` bytes, placed after the first guard, was
// written to.
bool guardsIntact(const Bytes& buffer, std::size_t n) {
    const auto untouched = [](std::uint8_t b) { return b == 0xA5; };
    return std::all_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kGuard), untouched) &&
           std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(kGuard + n), buffer.end(), untouched);
}

TEST_P(SimdPath, DecodesGroupsAsScalarDoesStrictAndLenient) {
    for (const Method method : {Method::V20, Method::V12}) {
        const MethodKernels& m = simd.of(method);
        const MethodKernels& reference = scalar.of(method);
        for (std::uint32_t seed = 0; seed < 120; ++seed) {
            const std::size_t groups = seed * 7 % (kMaxGroups + 1);
            const std::size_t offset = kOffsets[seed % std::size(kOffsets)];
            SCOPED_TRACE(std::string(method == Method::V20 ? "2.0" : "1.2") + ", seed " + std::to_string(seed) +
                         ", groups " + std::to_string(groups));
            const std::string text = sprinkledText(reference, groups, seed);
            const auto in = placed(text.data(), text.size(), offset);
            const std::size_t bytes = groups * m.groupBytes;
            Bytes expected(bytes), got(kGuard + bytes + kGuard, 0xA5);
            std::uint8_t* const out = got.data() + kGuard;
            // Strict, the bytes of the groups before the first bad one, on
            // valid texts those of all of them.
            const std::size_t good = reference.decodeGroups(text.data(), groups, expected.data());
            ASSERT_EQ(m.decodeGroups(in.data() + offset, groups, out), good);
            ASSERT_TRUE(
                std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(good * m.groupBytes), out));
            ASSERT_TRUE(guardsIntact(got, bytes));
            std::fill(got.begin(), got.end(), 0xA5);
            reference.decodeGroupsLenient(text.data(), groups, expected.data());
            m.decodeGroupsLenient(in.data() + offset, groups, out);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out));
            ASSERT_TRUE(guardsIntact(got, bytes));
        }
    }
}

// Whole decoding runs: a path in use decodes a text, or refuses it with the
// same message, line and column, as the scalar path.
class SimdPathRuns : public test::FolderTest, public ::testing::WithParamInterface<KernelPath> {
protected:
    void SetUp() override { skipWhereNotRun(GetParam()); }
    ~SimdPathRuns() override { useKernelPath(supportedKernelPaths().back()); }

    std::string outcome(KernelPath path, const std::string& input, const DecodeOptions& options) {
        useKernelPath(path);
        try {
            return test::writtenTo(
                [&](const Destination& out) { decodeFileInBlocks(input, out, options, nullptr, 4096); });
        } catch (const EDataError& e) {
            return std::string("error: ") + e.what();
        }
    }
};

TEST_P(SimdPathRuns, RefuseDamagedTextsWithTheScalarPathsMessage) {
    const Bytes bytes = randomByteVector(5000, 13);
    for (const Shape& shape : kShapes) {
        const MethodKernels& m = kernelSet(KernelPath::Scalar).of(shape.method);
        const std::string text =
            encodedText(std::string(bytes.begin(), bytes.end()), shape.method, static_cast<int>(shape.lineGroups));
        const std::size_t header = text.find("\r\n") + 2;
        for (const DamageCase& d : kDamages) {
            for (const std::size_t at : {std::size_t{0}, std::size_t{9}, std::size_t{40}}) {
                SCOPED_TRACE(std::string(shape.name) + ", " + d.name + " at data line " + std::to_string(at));
                const std::string damaged =
                    text.substr(0, header) +
                    damagedText(text.substr(header), shape, m.groupChars, at, d.damage, 11 * at + 1);
                const std::string input = makeFile("in.trv", damaged);
                DecodeOptions options;
                options.method = shape.method;
                options.width = static_cast<std::int32_t>(shape.lineGroups);
                options.byteCount = static_cast<std::int32_t>(bytes.size());
                EXPECT_EQ(outcome(GetParam(), input, options), outcome(KernelPath::Scalar, input, options));
            }
        }
    }
}

// Every path but the scalar one, which the others are compared with; those
// this CPU lacks are skipped.
std::vector<KernelPath> simdPaths() {
    std::vector<KernelPath> paths;
    for (const KernelPath path : allKernelPaths())
        if (path != KernelPath::Scalar) paths.push_back(path);
    return paths;
}

INSTANTIATE_TEST_SUITE_P(Paths, SimdPath, ::testing::ValuesIn(simdPaths()), pathName);
INSTANTIATE_TEST_SUITE_P(Paths, SimdPathRuns, ::testing::ValuesIn(simdPaths()), pathName);

}  // namespace
}  // namespace tarvinel::detail
