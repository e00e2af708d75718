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

// The literal whose first space is in [j, end), scanning byte by byte for the
// space (memchr): for the ends of a block, and where SSE2 is missing.
std::size_t findLiteralBySpaces(std::string_view block, std::size_t j, std::size_t end, bool atLineStart) noexcept {
    while (j < end) {
        const void* space = std::memchr(block.data() + j, ' ', end - j);
        if (space == nullptr) break;
        j = static_cast<std::size_t>(static_cast<const char*>(space) - block.data());
        if (literalAt(block, j - kSpaceIndex, atLineStart)) return j - kSpaceIndex;
        ++j;
    }
    return std::string_view::npos;
}

#if defined(__SSE2__)

__m128i load(const char* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i bytesEqual(const char* p, char c) noexcept { return _mm_cmpeq_epi8(load(p), _mm_set1_epi8(c)); }

bool anySpaceIn64(const char* p) noexcept {
    const __m128i a = _mm_or_si128(bytesEqual(p, ' '), bytesEqual(p + 16, ' '));
    const __m128i b = _mm_or_si128(bytesEqual(p + 32, ' '), bytesEqual(p + 48, ' '));
    return _mm_movemask_epi8(_mm_or_si128(a, b)) != 0;
}

// Bit k set when p[k] is the space of a "*** " whose first asterisk follows a
// CR or LF. Reads p - 4 to p + 15. Only a text full of such line starts gets
// many bits, so what a bit costs afterwards hardly matters.
unsigned lineStartSpaces16(const char* p) noexcept {
    const __m128i stars =
        _mm_and_si128(_mm_and_si128(bytesEqual(p - 1, '*'), bytesEqual(p - 2, '*')), bytesEqual(p - 3, '*'));
    const __m128i lineEnd = _mm_or_si128(bytesEqual(p - 4, '\r'), bytesEqual(p - 4, '\n'));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(bytesEqual(p, ' '), stars), lineEnd)));
}

// The first literal whose space lies in [*j, ...) 64 bytes at a time, as far
// as whole 64-byte steps fit in the block; *j is left where the steps ended.
std::size_t findLiteral64(std::string_view block, std::size_t& j) noexcept {
    const char* base = block.data();
    for (; j + 64 <= block.size(); j += 64) {
        if (!anySpaceIn64(base + j)) continue;
        for (std::size_t part = j; part < j + 64; part += 16) {
            for (unsigned hits = lineStartSpaces16(base + part); hits != 0; hits &= hits - 1) {
                const std::size_t i = part + static_cast<std::size_t>(std::countr_zero(hits)) - kSpaceIndex;
                if (literalAt(block, i, false)) return i;
            }
        }
    }
    return std::string_view::npos;
}

// Byte lanes of -1 where a line ends among the 16 bytes at p: a CR, or a LF
// without a CR right before it. Reads p - 1 to p + 15.
__m128i lineEnds16(const char* p) noexcept {
    const __m128i v = load(p);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i loneLf = _mm_andnot_si128(_mm_cmpeq_epi8(load(p - 1), cr), _mm_cmpeq_epi8(v, lf));
    return _mm_or_si128(_mm_cmpeq_epi8(v, cr), loneLf);
}

// Line ends in the 64 * steps bytes at p (p[-1] readable), counted per byte
// lane: a lane gains at most 4 per step, so 63 steps fit its 8 bits.
std::uint64_t countLineEnds64(const char* p, std::size_t steps) noexcept {
    std::uint64_t count = 0;
    while (steps > 0) {
        const std::size_t batch = std::min<std::size_t>(steps, 63);
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t k = 0; k < batch; ++k, p += 64) {
            const __m128i low = _mm_add_epi8(lineEnds16(p), lineEnds16(p + 16));
            const __m128i high = _mm_add_epi8(lineEnds16(p + 32), lineEnds16(p + 48));
            lanes = _mm_sub_epi8(lanes, _mm_add_epi8(low, high));  // the masks are -1
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        steps -= batch;
    }
    return count;
}

#endif

}  // namespace

std::size_t findLiteral(std::string_view block, bool atLineStart) noexcept {
    // A space at index 3 has the block's start as its line start; from index
    // 4 on the byte before the literal is in the block.
    std::size_t j = kSpaceIndex;
    if (j < block.size() && block[j] == ' ' && literalAt(block, 0, atLineStart)) return 0;
    ++j;
#if defined(__SSE2__)
    if (const std::size_t i = findLiteral64(block, j); i != std::string_view::npos) return i;
#endif
    return findLiteralBySpaces(block, j, block.size(), atLineStart);
}

std::uint64_t countLineEnds(std::string_view block, bool afterCr) noexcept {
    if (block.empty()) return 0;
    const char* p = block.data();
    std::uint64_t count = p[0] == '\r' || (p[0] == '\n' && !afterCr);
    std::size_t i = 1;
#if defined(__SSE2__)
    const std::size_t steps = (block.size() - i) / 64;
    count += countLineEnds64(p + i, steps);
    i += steps * 64;
#endif
    for (; i < block.size(); ++i) count += p[i] == '\r' || (p[i] == '\n' && p[i - 1] != '\r');
    return count;
}

std::size_t literalPrefixAtEnd(std::string_view block, bool atLineStart) noexcept {
    // A longer rest would hold the whole literal, and findLiteral takes that.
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
    bool atLineStart = true;   // the next byte starts a line
    bool afterCr = false;      // the last byte was a CR: a LF next is its line end
    std::size_t matched = 0;   // bytes of the literal that ended the last block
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
    const std::string_view wanted = kFooterLiteral.substr(state.matched, std::min(kFooterLiteral.size() - state.matched, block.size()));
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
        if (const std::size_t i = findLiteral(block, state.atLineStart); i != std::string_view::npos) {
            reader.consume(i + kFooterLiteral.size(), static_cast<std::size_t>(countLineEnds(block.substr(0, i), state.afterCr)));
            return finishFooter(reader);
        }
        const std::uint64_t lineEnds = countLineEnds(block, state.afterCr);
        state.matched = literalPrefixAtEnd(block, state.atLineStart);
        state.atLineStart = isLineEnd(block.back());
        state.afterCr = block.back() == '\r';
        reader.consume(block.size(), static_cast<std::size_t>(lineEnds));
    }
}

}  // namespace tarvinel::detail
