#include "footer_search.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "envelope.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvinel::detail {
namespace footer_scan {
namespace {

constexpr std::size_t kLiteralSize = kFooterLiteral.size();
// The literal's first space: a data line never holds one, so it is the byte
// the search looks for; the literal then starts this many bytes before it.
constexpr std::size_t kSpaceIndex = 3;
static_assert(kFooterLiteral.substr(0, kSpaceIndex + 1) == "*** ");

constexpr bool isLineEnd(char c) noexcept { return c == '\r' || c == '\n'; }

bool startsLine(std::string_view block, std::size_t i, bool atLineStart) noexcept {
    return i == 0 ? atLineStart : isLineEnd(block[i - 1]);
}

bool literalAt(std::string_view block, std::size_t i, bool atLineStart) noexcept {
    return i + kLiteralSize <= block.size() && startsLine(block, i, atLineStart) &&
           std::memcmp(block.data() + i, kFooterLiteral.data(), kLiteralSize) == 0;
}

// Lines that end in [from, to): every CR, and every LF without a CR right
// before it. Byte by byte: for the short pieces the 64-byte steps leave.
std::uint64_t countLineEnds(std::string_view block, std::size_t from, std::size_t to, bool afterCr) noexcept {
    std::uint64_t count = 0;
    for (std::size_t i = from; i < to; ++i) {
        const bool crBefore = i == 0 ? afterCr : block[i - 1] == '\r';
        count += block[i] == '\r' || (block[i] == '\n' && !crBefore);
    }
    return count;
}

// The literal whose first space lies in [j, block.size()), looking for the
// space with memchr: for the short end of a block, and where SSE2 is missing.
// `lineEnds` counts on up to the literal or the block's end.
BlockScan scanBySpaces(std::string_view block, std::size_t j, bool atLineStart, bool afterCr,
                       std::uint64_t lineEnds) noexcept {
    const std::size_t from = j;
    while (j < block.size()) {
        const void* space = std::memchr(block.data() + j, ' ', block.size() - j);
        if (space == nullptr) break;
        j = static_cast<std::size_t>(static_cast<const char*>(space) - block.data());
        if (j >= kSpaceIndex && literalAt(block, j - kSpaceIndex, atLineStart)) {
            const std::size_t i = j - kSpaceIndex;
            return {i, lineEnds + countLineEnds(block, from, std::max(from, i), afterCr)};
        }
        ++j;
    }
    return {std::string_view::npos, lineEnds + countLineEnds(block, from, block.size(), afterCr)};
}

#if defined(__SSE2__)

__m128i load(const char* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i bytesEqual(const char* p, char c) noexcept { return _mm_cmpeq_epi8(load(p), _mm_set1_epi8(c)); }

// Bit k set when p[k] is the space of a "*** " whose first asterisk follows a
// CR or LF. Reads p - 4 to p + 15. Only a text full of such line starts gets
// many bits, so what a bit costs afterwards hardly matters.
unsigned lineStartSpaces16(const char* p) noexcept {
    const __m128i stars =
        _mm_and_si128(_mm_and_si128(bytesEqual(p - 1, '*'), bytesEqual(p - 2, '*')), bytesEqual(p - 3, '*'));
    const __m128i lineEnd = _mm_or_si128(bytesEqual(p - 4, '\r'), bytesEqual(p - 4, '\n'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(bytesEqual(p, ' '), stars), lineEnd)));
}

// The first literal whose space lies among the 64 bytes at block[j].
std::size_t literalIn64(std::string_view block, std::size_t j) noexcept {
    for (std::size_t part = j; part < j + 64; part += 16) {
        for (unsigned hits = lineStartSpaces16(block.data() + part); hits != 0; hits &= hits - 1) {
            const std::size_t i = part + static_cast<std::size_t>(std::countr_zero(hits)) - kSpaceIndex;
            if (literalAt(block, i, false)) return i;
        }
    }
    return std::string_view::npos;
}

// Byte lanes of -1 where a line ends among the 16 bytes v, loaded from p: a
// CR, or a LF without a CR right before it. Reads p - 1.
__m128i lineEnds16(__m128i v, const char* p) noexcept {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i loneLf = _mm_andnot_si128(_mm_cmpeq_epi8(load(p - 1), cr), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    return _mm_or_si128(_mm_cmpeq_epi8(v, cr), loneLf);
}

std::uint64_t sumOfLanes(__m128i lanes) noexcept {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// One pass of 64-byte steps from block[j] (j >= 4) while whole steps fit:
// counts line ends per byte lane and looks closer only at steps that hold a
// space. Leaves j after the last step taken. A lane gains at most 4 per
// step, so its 8 bits hold 63 steps.
BlockScan scanSteps(std::string_view block, std::size_t& j) noexcept {
    const char* base = block.data();
    const __m128i space = _mm_set1_epi8(' ');
    std::uint64_t lineEnds = 0;
    while (j + 64 <= block.size()) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 63 && j + 64 <= block.size(); ++step, j += 64) {
            const char* p = base + j;
            const __m128i v0 = load(p), v1 = load(p + 16), v2 = load(p + 32), v3 = load(p + 48);
            const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, space), _mm_cmpeq_epi8(v1, space)),
                                                _mm_or_si128(_mm_cmpeq_epi8(v2, space), _mm_cmpeq_epi8(v3, space)));
            if (_mm_movemask_epi8(spaces) != 0) {
                if (const std::size_t i = literalIn64(block, j); i != std::string_view::npos) {
                    return {i, lineEnds + sumOfLanes(lanes) + countLineEnds(block, j, i, false)};
                }
            }
            const __m128i low = _mm_add_epi8(lineEnds16(v0, p), lineEnds16(v1, p + 16));
            const __m128i high = _mm_add_epi8(lineEnds16(v2, p + 32), lineEnds16(v3, p + 48));
            lanes = _mm_sub_epi8(lanes, _mm_add_epi8(low, high));  // the masks are -1
        }
        lineEnds += sumOfLanes(lanes);
    }
    return {std::string_view::npos, lineEnds};
}

#endif

}  // namespace

BlockScan scanBlock(std::string_view block, bool atLineStart, bool afterCr) noexcept {
    // The literal at the block's start has its space at index 3; from index
    // 4 on, the byte before a literal is in the block.
    constexpr std::size_t kFirstStep = kSpaceIndex + 1;
    if (literalAt(block, 0, atLineStart)) return {0, 0};
    std::size_t j = std::min(kFirstStep, block.size());
    std::uint64_t lineEnds = countLineEnds(block, 0, j, afterCr);
#if defined(__SSE2__)
    const BlockScan steps = scanSteps(block, j);
    if (steps.literal != std::string_view::npos) return {steps.literal, lineEnds + steps.lineEnds};
    lineEnds += steps.lineEnds;
#endif
    return scanBySpaces(block, j, atLineStart, afterCr, lineEnds);
}

std::size_t literalPrefixAtEnd(std::string_view block, bool atLineStart) noexcept {
    // A longer rest would hold the whole literal, which scanBlock finds.
    const std::size_t from = block.size() > kLiteralSize - 1 ? block.size() - (kLiteralSize - 1) : 0;
    std::size_t start = block.size();
    while (start > from && !isLineEnd(block[start - 1])) --start;
    if (start == from && !startsLine(block, from, atLineStart)) return 0;
    const std::string_view rest = block.substr(start);
    return kFooterLiteral.starts_with(rest) ? rest.size() : 0;
}

}  // namespace footer_scan

namespace {

using namespace footer_scan;

// Where the search stands between two blocks.
struct ScanState {
    bool atLineStart = true;  // the next byte starts a line
    bool afterCr = false;     // the last byte was a CR: a LF next is its line end
    std::size_t matched = 0;  // bytes of the literal that ended the last block
};

// The footer line from the reader standing right after its literal.
FoundFooter finishFooter(LineReader& reader) {
    FoundFooter footer;
    footer.number = reader.lineNumber() + 1;
    footer.text = kFooterLiteral;
    std::uint64_t length = kFooterLiteral.size();
    TextLine rest;
    if (reader.next(rest)) {
        footer.text.append(rest.text);
        length += rest.length;
    }
    footer.truncated = length > LineReader::kMaxKeptLine;
    if (footer.truncated) footer.text.resize(LineReader::kMaxKeptLine);
    return footer;
}

// Takes the bytes of `block` that go on with a literal begun in the blocks
// before. True when the literal is complete.
bool continueLiteral(LineReader& reader, std::string_view block, ScanState& state) {
    const std::string_view wanted =
        kFooterLiteral.substr(state.matched, std::min(kFooterLiteral.size() - state.matched, block.size()));
    const auto differ = std::mismatch(wanted.begin(), wanted.end(), block.begin()).first;
    const auto same = static_cast<std::size_t>(differ - wanted.begin());
    reader.consume(same, 0);
    if (same < wanted.size()) {
        state = ScanState{false, false, 0};
        return false;
    }
    state.matched += same;
    return state.matched == kFooterLiteral.size();
}

}  // namespace

std::optional<FoundFooter> findFooter(LineReader& reader) {
    ScanState state;
    for (;;) {
        const std::string_view block = reader.buffered();
        if (block.empty()) return std::nullopt;
        if (state.matched > 0) {
            if (continueLiteral(reader, block, state)) return finishFooter(reader);
            continue;
        }
        const BlockScan scan = scanBlock(block, state.atLineStart, state.afterCr);
        if (scan.literal != std::string_view::npos) {
            reader.consume(scan.literal + kFooterLiteral.size(), static_cast<std::size_t>(scan.lineEnds));
            return finishFooter(reader);
        }
        state.matched = literalPrefixAtEnd(block, state.atLineStart);
        state.atLineStart = isLineEnd(block.back());
        state.afterCr = block.back() == '\r';
        reader.consume(block.size(), static_cast<std::size_t>(scan.lineEnds));
    }
}

}  // namespace tarvinel::detail
