#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kernel_test_support.hpp"
#include "kernels/alphabet.hpp"
#include "kernels/kernel_table.hpp"
#include "kernels_reference.hpp"

namespace tarvinel::detail {
namespace {

namespace ref = tarvinel::reference;
using Bytes = ref::Bytes;

constexpr std::size_t kMaxOffset = 15;
constexpr std::size_t kMaxGroups = 40;

// The SIMD strict decoders check a block of groups at once and leave the
// block that fails, and the groups too few for a block, to the scalar path:
// blocks of 16 and 32 groups (AVX2, WebAssembly's 128-bit SIMD), 32 and 64
// (AVX-512). Two of the largest blocks, which every smaller one divides,
// and a tail give every path blocks after blocks, their edges and a tail.
constexpr std::size_t kBlockGroups[] = {16, 32, 64};
constexpr std::size_t kGroupsOverBlocks = 2 * kBlockGroups[std::size(kBlockGroups) - 1] + 3;

constexpr std::uint8_t kGuardByte = 0xA5;
constexpr std::size_t kGuard = 32;

// Characters outside a method's alphabet, each byte value once.
std::string codesOutside(unsigned low, unsigned high) {
    std::string codes;
    for (unsigned c = 0; c < 256; ++c)
        if (c < low || c > high) codes += static_cast<char>(c);
    return codes;
}

// Input at an unaligned start, in an allocation that ends exactly where the
// input ends, so that reading past it shows under AddressSanitizer.
template <class T>
class PlacedInput {
public:
    PlacedInput(const T* data, std::size_t n, std::size_t offset) : storage_(offset + n), offset_(offset) {
        std::copy(data, data + n, storage_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    const T* data() const { return storage_.data() + offset_; }

private:
    std::vector<T> storage_;
    std::size_t offset_;
};

// Output space at an unaligned start, fenced by guard bytes on both sides.
template <class T>
class GuardedOutput {
public:
    GuardedOutput(std::size_t n, std::size_t offset)
        : storage_(kGuard + offset + n + kGuard, static_cast<T>(kGuardByte)), start_(kGuard + offset), size_(n) {}
    T* data() { return storage_.data() + start_; }
    std::vector<T> contents(std::size_t n) const {
        return {storage_.begin() + static_cast<std::ptrdiff_t>(start_),
                storage_.begin() + static_cast<std::ptrdiff_t>(start_ + n)};
    }
    // Bytes from `from` (relative to the start) to the end of the fence
    // still hold the guard value; the fence before the start too.
    bool untouchedFrom(std::size_t from) const {
        const auto guard = static_cast<T>(kGuardByte);
        const bool before = std::all_of(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(start_),
                                        [&](T b) { return b == guard; });
        const bool after = std::all_of(storage_.begin() + static_cast<std::ptrdiff_t>(start_ + from), storage_.end(),
                                       [&](T b) { return b == guard; });
        return before && after;
    }
    bool fenceIntact() const { return untouchedFrom(size_); }

private:
    std::vector<T> storage_;
    std::size_t start_;
    std::size_t size_;
};

std::string asText(const std::vector<char>& chars) { return {chars.begin(), chars.end()}; }

// Every test below runs on every kernel path this CPU has, and is skipped
// on the others.
class KernelPathTest : public OnKernelPath {
protected:
    const MethodKernels& m20 = kernelSet(GetParam()).method20;
};

// The characters of `groups` groups, encoded as one data line.
std::string encodeGroups(const MethodKernels& m, const std::uint8_t* in, std::size_t groups) {
    std::string text(m.lineChars(groups, std::max<std::size_t>(groups, 1)), '\0');
    m.encodeLines(in, groups, std::max<std::size_t>(groups, 1), text.data());
    return text.substr(0, groups * m.groupChars);
}

using KernelsFullLines = KernelPathTest;

// ---- both methods, against the bit model -----------------------------------

// What the tests below need to know of a method: its kernels, alphabet and
// bit model.
struct MethodModel {
    const char* name;
    const MethodKernels& (*kernels)(KernelPath);
    unsigned lowest;  // the alphabet's first and last character codes
    unsigned highest;
    std::string (*validText)(std::size_t groups, std::uint32_t seed);
    std::string (*encode)(const std::uint8_t* bytes, std::size_t groups);
    Bytes (*decodeValid)(const char* text, std::size_t groups);
    Bytes (*decodeLenient)(const char* text, std::size_t groups);
    std::size_t (*firstInvalidGroup)(const char* text, std::size_t groups);
    std::string (*lines)(const Bytes& bytes, std::size_t lineGroups);
    std::vector<std::size_t> lineGroups;  // the line widths to lay out
    std::uint32_t seed;                   // base of the seeds of random data
    std::uint32_t sprinkleSeed;           // base of the seeds of sprinkled texts
};

// Valid text whose pairs cover the whole value range, 0 and 8191 included.
std::string randomValidText20(std::size_t groups, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string text;
    for (std::size_t i = 0; i < 8 * groups; ++i) {
        const unsigned pick = rng() % 16;
        const unsigned v = pick == 0 ? 0 : pick == 1 ? 8191 : rng() % 8192;
        text += static_cast<char>(33 + v / 94);
        text += static_cast<char>(33 + v % 94);
    }
    return text;
}

// Valid text over the whole alphabet, 33, 127, 128 and 160 included.
std::string randomValidText12(std::size_t groups, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string text;
    for (std::size_t i = 0; i < 8 * groups; ++i) text += static_cast<char>(33 + rng() % 128);
    return text;
}

const MethodModel kMethod20{
    "method20",
    [](KernelPath path) -> const MethodKernels& { return kernelSet(path).method20; },
    33,
    126,
    randomValidText20,
    ref::encode20,
    ref::decode20,
    ref::decode20,  // the pair formula reads any character
    ref::firstInvalidGroup20,
    ref::lines20,
    {1, 2, 3, 4, 5, 6, 7},
    2000,
    3000,
};

const MethodModel kMethod12{
    "method12",
    [](KernelPath path) -> const MethodKernels& { return kernelSet(path).method12; },
    33,
    160,
    randomValidText12,
    ref::encode12,
    ref::decodeValid12,
    ref::decodeLenient12,
    ref::firstInvalidGroup12,
    [](const Bytes& bytes, std::size_t) { return ref::lines12(bytes); },
    {kGroupsPerLine12},
    1200,
    5000,
};

const MethodModel* const kMethods[] = {&kMethod20, &kMethod12};

void PrintTo(const MethodModel* model, std::ostream* os) { *os << model->name; }

using PathAndMethod = std::tuple<KernelPath, const MethodModel*>;

// Every test below runs on every kernel path this processor has, for each
// method, and is skipped on the paths it lacks.
class KernelMethods : public ::testing::TestWithParam<PathAndMethod> {
protected:
    void SetUp() override { skipWhereNotRun(std::get<0>(GetParam())); }

    const MethodModel& model = *std::get<1>(GetParam());
    const MethodKernels& m = model.kernels(std::get<0>(GetParam()));
    const std::size_t groupBytes = m.groupBytes;
    const std::size_t groupChars = m.groupChars;
};

std::string pathAndMethodName(const ::testing::TestParamInfo<PathAndMethod>& info) {
    return std::string(kernelPathName(std::get<0>(info.param))) + "_" + std::get<1>(info.param)->name;
}

// A group's bytes and its characters, worked out by hand.
struct WorkedGroup {
    const char* name;
    const MethodModel* method;
    Bytes bytes;
    std::string chars;
};

const WorkedGroup kWorkedGroups[] = {
    {"abc with pad",
     &kMethod20,
     {0x61, 0x62, 0x63, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     {66, 47, 59, 33, 34, 68, 33, 81, 54, 117, 37, 42, 99, 37, 57, 91}},
    {"all ones", &kMethod20, Bytes(13, 0xFF), "x.x.x.x.x.x.x.x."},
    {"all zeros", &kMethod20, Bytes(13, 0x00), std::string(16, '!')},
    {"abc", &kMethod12, {97, 98, 99, 1, 2, 3, 4}, "QymQ))'%"},
    {"pad group of an empty input", &kMethod12, {1, 2, 3, 4, 5, 6, 7}, {33, 97, 97, 81, 65, 53, 45, 40}},
    {"all ones", &kMethod12, Bytes(7, 0xFF), std::string(8, static_cast<char>(160))},
    {"all zeros", &kMethod12, Bytes(7, 0x00), std::string(8, '!')},
};

TEST_P(KernelMethods, WorkedGroupsEncodeAndDecodeBack) {
    for (const WorkedGroup& worked : kWorkedGroups) {
        if (worked.method != &model) continue;
        SCOPED_TRACE(worked.name);
        EXPECT_EQ(encodeGroups(m, worked.bytes.data(), 1), worked.chars);
        Bytes back(groupBytes);
        EXPECT_EQ(m.decodeGroups(worked.chars.data(), 1, back.data()), 1u);
        EXPECT_EQ(back, worked.bytes);
    }
}

TEST_P(KernelMethods, EncodeOneLineMatchesBitModelAtEveryOffsetAndCount) {
    const Bytes bytes = randomByteVector(groupBytes * kMaxGroups, model.seed + 1);
    for (std::size_t offset = 0; offset <= kMaxOffset; ++offset) {
        for (std::size_t groups = 1; groups <= kMaxGroups; ++groups) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", groups " + std::to_string(groups));
            const std::size_t chars = groupChars * groups + 2;
            const PlacedInput<std::uint8_t> in(bytes.data(), groupBytes * groups, offset);
            GuardedOutput<char> out(chars, offset);
            EXPECT_EQ(m.encodeLines(in.data(), groups, groups, out.data()), chars);
            EXPECT_EQ(asText(out.contents(chars)), model.encode(bytes.data(), groups) + "\r\n");
            EXPECT_TRUE(out.fenceIntact());
        }
    }
}

TEST_P(KernelMethods, StrictAndLenientDecodeMatchBitModelOnValidText) {
    const std::string text = model.validText(kGroupsOverBlocks, model.seed + 2);
    const Bytes decoded = model.decodeValid(text.data(), kGroupsOverBlocks);
    for (std::size_t offset = 0; offset <= kMaxOffset; ++offset) {
        for (std::size_t groups = 0; groups <= kGroupsOverBlocks; ++groups) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", groups " + std::to_string(groups));
            const std::size_t bytes = groupBytes * groups;
            const PlacedInput<char> in(text.data(), groupChars * groups, offset);
            const Bytes expected(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(bytes));
            GuardedOutput<std::uint8_t> strict(bytes, offset);
            EXPECT_EQ(m.decodeGroups(in.data(), groups, strict.data()), groups);
            EXPECT_EQ(strict.contents(bytes), expected);
            EXPECT_TRUE(strict.fenceIntact());
            GuardedOutput<std::uint8_t> lenient(bytes, offset);
            m.decodeGroupsLenient(in.data(), groups, lenient.data());
            EXPECT_EQ(lenient.contents(bytes), expected);
            EXPECT_TRUE(lenient.fenceIntact());
        }
    }
}

TEST_P(KernelMethods, DecodeInvertsEncode) {
    const Bytes bytes = randomByteVector(groupBytes * kMaxGroups, model.seed + 3);
    const std::string text = encodeGroups(m, bytes.data(), kMaxGroups);
    Bytes back(bytes.size());
    EXPECT_EQ(m.decodeGroups(text.data(), kMaxGroups, back.data()), kMaxGroups);
    EXPECT_EQ(back, bytes);
}

// A run of valid groups with one fault planted in group `bad`: the strict
// decoder must name that group and have written what `before` holds for every
// group before it. The output has no room to spare, so that a write past
// the groups shows under AddressSanitizer.
void expectRejectedAt(const MethodKernels& m, const std::string& text, std::size_t bad, const Bytes& before) {
    const std::size_t groups = text.size() / m.groupChars;
    Bytes out(m.groupBytes * groups);
    ASSERT_EQ(m.decodeGroups(text.data(), groups, out.data()), bad);
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(m.groupBytes * bad), out.begin()));
}

// Groups of method 1.2 in an AVX-512 register, the most any register holds.
// Each group of a register has checks of its own.
constexpr std::size_t kRegisterGroups = 8;

// The groups a fault is planted in, a few rather than all of them, as each
// costs a pass over every character outside the alphabet at every position:
// the first; each block's last and the first after it, which are a
// register's last and first group; the groups between those of a register
// inside a block of every path; the last, in every path's tail.
std::vector<std::size_t> faultGroups() {
    std::vector<std::size_t> at{0};
    for (const std::size_t block : kBlockGroups) at.insert(at.end(), {block - 1, block});
    const std::size_t inside = kBlockGroups[1] + kRegisterGroups;
    for (std::size_t g = 1; g + 1 < kRegisterGroups; ++g) at.push_back(inside + g);
    at.push_back(kGroupsOverBlocks - 1);
    return at;
}

TEST_P(KernelMethods, EveryCharacterOutsideTheAlphabetIsRejectedAtEveryPosition) {
    std::string text = model.validText(kGroupsOverBlocks, model.seed + 4);
    const Bytes valid = model.decodeValid(text.data(), kGroupsOverBlocks);
    for (const char bad : codesOutside(model.lowest, model.highest)) {
        for (const std::size_t group : faultGroups()) {
            for (std::size_t pos = 0; pos < groupChars; ++pos) {
                SCOPED_TRACE("code " + std::to_string(ref::code(bad)) + ", group " + std::to_string(group) +
                             ", position " + std::to_string(pos));
                const char good = std::exchange(text[groupChars * group + pos], bad);
                expectRejectedAt(m, text, group, valid);
                text[groupChars * group + pos] = good;
            }
        }
    }
}

TEST_P(KernelMethods, LenientDecodeFollowsTheFormulaOnAnyCharacter) {
    const std::uint32_t seed = model.seed + 5;
    const Bytes noise = randomByteVector(groupChars * kMaxGroups, seed);
    const std::string text(noise.begin(), noise.end());
    for (std::size_t offset = 0; offset <= kMaxOffset; ++offset) {
        for (std::size_t groups = 0; groups <= kMaxGroups; ++groups) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", groups " + std::to_string(groups));
            const PlacedInput<char> in(text.data(), groupChars * groups, offset);
            GuardedOutput<std::uint8_t> out(groupBytes * groups, offset);
            m.decodeGroupsLenient(in.data(), groups, out.data());
            EXPECT_EQ(out.contents(groupBytes * groups), model.decodeLenient(text.data(), groups));
            EXPECT_TRUE(out.fenceIntact());
        }
    }
    // Each foreign character in each position, beside valid ones.
    const std::string valid = model.validText(1, seed + 1);
    for (const char bad : codesOutside(model.lowest, model.highest)) {
        for (std::size_t pos = 0; pos < groupChars; ++pos) {
            std::string group = valid;
            group[pos] = bad;
            Bytes out(groupBytes);
            m.decodeGroupsLenient(group.data(), 1, out.data());
            EXPECT_EQ(out, model.decodeLenient(group.data(), 1)) << "code " << ref::code(bad) << " at " << pos;
        }
    }
}

// Valid text with random characters sprinkled in at a rate that varies
// with the seed, from dense to none, so that the first invalid group falls
// anywhere.
std::string sprinkled(const MethodModel& model, std::size_t groups, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string text = model.validText(groups, seed);
    const unsigned rarity = 8 + 4 * (seed % 400);
    for (char& c : text)
        if (rng() % rarity == 0) c = static_cast<char>(rng());
    return text;
}

TEST_P(KernelMethods, StrictDecodeNamesTheFirstInvalidGroupOfAnyText) {
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        const std::string text = sprinkled(model, kMaxGroups, model.sprinkleSeed + seed);
        const std::size_t bad = model.firstInvalidGroup(text.data(), kMaxGroups);
        SCOPED_TRACE("seed " + std::to_string(seed));
        expectRejectedAt(m, text, bad, model.decodeValid(text.data(), bad));
    }
}

TEST_P(KernelMethods, EncodeLinesMatchesTheLineLayoutForEveryWidth) {
    const Bytes bytes = randomByteVector(groupBytes * kMaxGroups, model.seed + 7);
    for (const std::size_t width : model.lineGroups) {
        for (std::size_t groups = 0; groups <= kMaxGroups; ++groups) {
            SCOPED_TRACE("width " + std::to_string(width) + ", groups " + std::to_string(groups));
            const Bytes input(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(groupBytes * groups));
            const std::string expected = model.lines(input, width);
            ASSERT_EQ(m.lineChars(groups, width), expected.size());
            const std::size_t offset = groups % (kMaxOffset + 1);
            const PlacedInput<std::uint8_t> in(input.data(), input.size(), offset);
            GuardedOutput<char> out(expected.size(), offset);
            EXPECT_EQ(m.encodeLines(in.data(), groups, width, out.data()), expected.size());
            EXPECT_EQ(asText(out.contents(expected.size())), expected);
            EXPECT_TRUE(out.fenceIntact());
        }
    }
}

// ---- method 2.0 alone: the pair value's limit ------------------------------

// Method 2.0's characters are all in the alphabet and still invalid where a
// pair's value passes 8191: a check method 1.2 has no counterpart of.
using Kernels20 = KernelPathTest;

TEST_P(Kernels20, EveryPairAbove8191IsRejectedAndTheLimitsAccepted) {
    std::string text = randomValidText20(kGroupsOverBlocks, 2005);
    const Bytes valid = ref::decode20(text.data(), kGroupsOverBlocks);
    for (unsigned v = 8192; v < 94 * 94; ++v) {
        for (const std::size_t group : faultGroups()) {
            for (std::size_t pair = 0; pair < 8; ++pair) {
                SCOPED_TRACE("value " + std::to_string(v) + ", group " + std::to_string(group) + ", pair " +
                             std::to_string(pair));
                char* const at = text.data() + 16 * group + 2 * pair;
                const char first = std::exchange(at[0], static_cast<char>(33 + v / 94));
                const char second = std::exchange(at[1], static_cast<char>(33 + v % 94));
                expectRejectedAt(m20, text, group, valid);
                at[0] = first;
                at[1] = second;
            }
        }
    }
    // The edges of the value range, and first characters 33 and 120, pass.
    for (const unsigned v : {0u, 93u, 94u, 8190u, 8191u}) {
        std::string text;
        for (int i = 0; i < 8; ++i) text += {static_cast<char>(33 + v / 94), static_cast<char>(33 + v % 94)};
        Bytes out(13);
        EXPECT_EQ(m20.decodeGroups(text.data(), 1, out.data()), 1u) << "value " << v;
    }
}

// ---- full-line fast path of both methods ------------------------------------

// One method and line width as the fast path sees it.
struct LineShape {
    std::string name;
    std::size_t lineBytes;
    std::function<std::string(const Bytes&)> encodeLine;  // without line end
    std::function<LinesDecoded(const char*, std::size_t, std::size_t, std::uint8_t*)> decode;
    char foreign;  // a character outside the alphabet
};

std::vector<LineShape> lineShapes(const KernelSet& kernels) {
    std::vector<LineShape> shapes;
    for (const std::size_t width : {1, 2, 3, 4, 5, 7}) {
        shapes.push_back({"2.0 width " + std::to_string(width), 13 * width,
                          [](const Bytes& b) { return ref::encode20(b.data(), b.size() / 13); },
                          [&kernels, width](const char* in, std::size_t len, std::size_t maxLines, std::uint8_t* out) {
                              return kernels.method20.decodeFullLines(in, len, width, maxLines, out);
                          },
                          '\x7f'});
    }
    shapes.push_back({"1.2", 63, [](const Bytes& b) { return ref::encode12(b.data(), b.size() / 7); },
                      [&kernels](const char* in, std::size_t len, std::size_t maxLines, std::uint8_t* out) {
                          return kernels.method12.decodeFullLines(in, len, kGroupsPerLine12, maxLines, out);
                      },
                      '\xa1'});
    return shapes;
}

// What is done to one line of a run of data lines.
enum class Damage {
    None,
    ShortLine,           // one character missing
    LongLine,            // one character too many
    ForeignFirst,        // a character outside the alphabet, first column
    ForeignLast,         // ... last column
    TrailingBlank,       // a space before the line end
    LoneCr,              // CR followed by the next line, no LF
    CrAtBufferEnd,       // the buffer ends between CR and LF
    LineEndNotInBuffer,  // the buffer ends right after the characters
    FooterAfterLast,     // no damage; a footer follows the last line
};

struct StopCase {
    const char* name;
    Damage damage;
    const char* lineEnd;  // "\r\n", "\n", or "mixed"
    std::size_t maxLines;
};

// The SIMD paths decode a block of lines before they check it, and leave
// the block that fails, and the lines too few for a block, to the scalar
// path. AVX-512 checks eight registers of 64 characters at once: 32 lines
// of method 2.0 width 1, down to 8 for the longest lines; AVX2 and
// WebAssembly's 128-bit SIMD 4 to 16 lines. Two of the largest blocks and a
// few lines more take every shape through blocks that pass, a block that
// fails and a tail.
constexpr std::size_t kLargestBlockLines = 32;
constexpr std::size_t kLines = 2 * kLargestBlockLines + 3;
// The line the damage falls on: in the first block; the last of a block
// (for most shapes), whose line end a block's check alone reads; in a block
// after one that passed.
constexpr std::size_t kDamagedLines[] = {2, kLargestBlockLines - 1, kLargestBlockLines + 2};
constexpr std::size_t kNoLimit = 1000;

const StopCase kStopCases[] = {
    {"all lines, CR LF", Damage::None, "\r\n", kNoLimit},
    {"all lines, bare LF", Damage::None, "\n", kNoLimit},
    {"all lines, mixed line ends", Damage::None, "mixed", kNoLimit},
    {"maxLines stops first", Damage::None, "\r\n", 3},
    {"maxLines ends with a block", Damage::None, "\r\n", kLargestBlockLines},
    {"maxLines stops after a block", Damage::None, "\r\n", kLargestBlockLines + 3},
    {"maxLines zero", Damage::None, "\r\n", 0},
    {"short line", Damage::ShortLine, "\r\n", kNoLimit},
    {"short line, bare LF", Damage::ShortLine, "\n", kNoLimit},
    {"long line", Damage::LongLine, "\r\n", kNoLimit},
    {"foreign character first", Damage::ForeignFirst, "\r\n", kNoLimit},
    {"foreign character last", Damage::ForeignLast, "\n", kNoLimit},
    {"trailing blank", Damage::TrailingBlank, "\r\n", kNoLimit},
    {"CR without LF", Damage::LoneCr, "\r\n", kNoLimit},
    {"CR at buffer end", Damage::CrAtBufferEnd, "\r\n", kNoLimit},
    {"line end not in buffer", Damage::LineEndNotInBuffer, "\r\n", kNoLimit},
    {"footer after the data", Damage::FooterAfterLast, "\r\n", kNoLimit},
};

bool damagesALine(const StopCase& c) { return c.damage != Damage::None && c.damage != Damage::FooterAfterLast; }

// The lines the fast path takes: those before the damaged one, or maxLines.
std::size_t linesTaken(const StopCase& c, std::size_t damagedLine) {
    return std::min(c.maxLines, damagesALine(c) ? damagedLine : kLines);
}

// The intact data lines of a shape, encoded once for every case.
struct IntactLines {
    Bytes bytes;                     // of every line, in order
    std::vector<std::string> chars;  // of each line, without line end
};

IntactLines intactLines(const LineShape& shape) {
    IntactLines lines;
    for (std::size_t line = 0; line < kLines; ++line) {
        const Bytes bytes = randomByteVector(shape.lineBytes, static_cast<std::uint32_t>(700 + line));
        lines.bytes.insert(lines.bytes.end(), bytes.begin(), bytes.end());
        lines.chars.push_back(shape.encodeLine(bytes));
    }
    return lines;
}

struct BuiltText {
    std::string text;
    std::vector<std::size_t> ends;  // text offset after each line's end
};

BuiltText buildText(const LineShape& shape, const IntactLines& lines, const StopCase& c, std::size_t damagedLine) {
    BuiltText built;
    for (std::size_t line = 0; line < kLines; ++line) {
        std::string chars = lines.chars[line];
        std::string end = std::string(c.lineEnd) == "mixed" ? (line % 2 ? "\n" : "\r\n") : c.lineEnd;
        if (line == damagedLine) {
            switch (c.damage) {
                case Damage::ShortLine: chars.pop_back(); break;
                case Damage::LongLine: chars += chars.back(); break;
                case Damage::ForeignFirst: chars.front() = shape.foreign; break;
                case Damage::ForeignLast: chars.back() = shape.foreign; break;
                case Damage::TrailingBlank: chars += ' '; break;
                case Damage::LoneCr: end = "\r"; break;
                case Damage::CrAtBufferEnd: built.text += chars + "\r"; return built;
                case Damage::LineEndNotInBuffer: built.text += chars; return built;
                default: break;
            }
        }
        built.text += chars + end;
        built.ends.push_back(built.text.size());
    }
    if (c.damage == Damage::FooterAfterLast) built.text += "*** FINAL *** x.bin Tarvinel 2.0 ***\r\n";
    return built;
}

TEST_P(KernelsFullLines, StopExactlyBeforeTheFirstLineTheFastPathCannotTake) {
    for (const LineShape& shape : lineShapes(kernelSet(GetParam()))) {
        const IntactLines intact = intactLines(shape);
        for (const StopCase& c : kStopCases) {
            const std::span<const std::size_t> damagedLines =
                damagesALine(c) ? std::span(kDamagedLines) : std::span(kDamagedLines).first(1);
            for (const std::size_t damagedLine : damagedLines) {
                SCOPED_TRACE(shape.name + ": " + c.name + ", damage at line " + std::to_string(damagedLine));
                const BuiltText built = buildText(shape, intact, c, damagedLine);
                const std::size_t lines = linesTaken(c, damagedLine);
                const std::size_t capacity = std::min(c.maxLines, kLines + 1) * shape.lineBytes;
                const PlacedInput<char> in(built.text.data(), built.text.size(), 3);
                GuardedOutput<std::uint8_t> out(capacity, 5);
                const LinesDecoded done = shape.decode(in.data(), built.text.size(), c.maxLines, out.data());
                ASSERT_EQ(done.lines, lines);
                EXPECT_EQ(done.consumed, lines == 0 ? 0 : built.ends[lines - 1]);
                const std::size_t decodedBytes = lines * shape.lineBytes;
                EXPECT_TRUE(std::equal(intact.bytes.begin(),
                                       intact.bytes.begin() + static_cast<std::ptrdiff_t>(decodedBytes),
                                       out.contents(decodedBytes).begin()));
                // The space of the lines after the decoded ones may have been
                // written (a SIMD path decodes a block of lines before it
                // checks them), but nothing past the space of maxLines lines.
                EXPECT_TRUE(out.fenceIntact());
            }
        }
    }
}

TEST_P(KernelsFullLines, EmptyAndTinyBuffersDecodeNothing) {
    for (const LineShape& shape : lineShapes(kernelSet(GetParam()))) {
        SCOPED_TRACE(shape.name);
        Bytes out(shape.lineBytes);
        const std::string texts[] = {"", "\n", "\r\n", "!"};
        for (const std::string& text : texts) {
            const LinesDecoded done = shape.decode(text.data(), text.size(), kNoLimit, out.data());
            EXPECT_EQ(done.lines, 0u);
            EXPECT_EQ(done.consumed, 0u);
        }
    }
}

TEST_P(KernelsFullLines, WidthZeroDecodesNothing) {
    const std::string text = ref::lines20(randomByteVector(52, 9), 4);
    Bytes out(52);
    const LinesDecoded done = m20.decodeFullLines(text.data(), text.size(), 0, kNoLimit, out.data());
    EXPECT_EQ(done.lines, 0u);
    EXPECT_EQ(done.consumed, 0u);
}

const auto kPaths = ::testing::ValuesIn(allKernelPaths().begin(), allKernelPaths().end());
INSTANTIATE_TEST_SUITE_P(Paths, KernelMethods, ::testing::Combine(kPaths, ::testing::ValuesIn(kMethods)),
                         pathAndMethodName);
INSTANTIATE_TEST_SUITE_P(Paths, Kernels20, kPaths, pathName);
INSTANTIATE_TEST_SUITE_P(Paths, KernelsFullLines, kPaths, pathName);

}  // namespace
}  // namespace tarvinel::detail
