/*
 * Encodes binary data as printable text in groups and decodes it back: 13 bytes (104 bits) become
 * eight 13-bit values, and each value is written as two characters from '!' to '~', a base-94
 * pair. The line helpers put at most `width` groups on each line and end every line with CRLF.
 * decodeFullLines20 reads those lines back, stopping at the first line that is cut short, badly
 * ended or holds a pair outside the range.
 */
#include "kernels.hpp"

namespace tarvinel::detail {
namespace {

std::uint64_t loadBigEndian(const std::uint8_t* p, int n) noexcept {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

void encodeGroups20(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
    for (std::size_t g = 0; g < groups; ++g, in += 13, out += 16) {
        // 104 bits as a 40-bit high part and a 64-bit low part.
        const std::uint64_t hi = loadBigEndian(in, 5);
        const std::uint64_t lo = loadBigEndian(in + 5, 8);
        for (int i = 0; i < 8; ++i) {
            // Values are taken from the top down. For i=0, shift 91 reads hi >> 27. For i=3, shift
            // 52 takes 12 bits from lo and the 13th from the bottom of hi. From i=4 (shift 39) on,
            // lo alone supplies the bits.
            const int shift = 13 * (7 - i);
            std::uint64_t v;
            if (shift >= 64) {
                v = hi >> (shift - 64);
            } else if (shift + 13 > 64) {
                v = (lo >> shift) | (hi << (64 - shift));
            } else {
                v = lo >> shift;
            }
            v &= 8191;
            // v is at most 8191, so the first character runs from 33 to 120 and the second from 33
            // to 126.
            out[2 * i] = static_cast<char>(33 + v / 94);
            out[2 * i + 1] = static_cast<char>(33 + v % 94);
        }
    }
}

namespace {

template <bool Checked>
std::size_t decode20(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    for (std::size_t g = 0; g < groups; ++g, s += 16, out += 13) {
        std::uint64_t hi = 0, lo = 0;  // 104-bit accumulator
        for (int i = 0; i < 8; ++i) {
            const int c1 = s[2 * i], c2 = s[2 * i + 1];
            // A pair can reach 93*94+93 = 8835, which is more than 13 bits hold. The checked
            // decode refuses such a pair, and the lenient one keeps only its low 13 bits.
            const int raw = (c1 - 33) * 94 + (c2 - 33);
            if constexpr (Checked) {
                // g is the number of whole groups already written to out.
                if (c1 < 33 || c1 > 126 || c2 < 33 || c2 > 126 || raw > 8191) return g;
            }
            const std::uint64_t v = static_cast<std::uint64_t>(raw) & 8191;
            // Shifting the 104-bit accumulator left by 13 moves lo's top 13 bits into hi. After
            // eight values, hi holds the top 40 bits.
            hi = (hi << 13) | (lo >> 51);
            lo = (lo << 13) | v;
        }
        for (int i = 0; i < 5; ++i) out[i] = static_cast<std::uint8_t>(hi >> (8 * (4 - i)));
        for (int i = 0; i < 8; ++i) out[5 + i] = static_cast<std::uint8_t>(lo >> (8 * (7 - i)));
    }
    return groups;
}

}  // namespace

std::size_t decodeGroups20(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    return decode20<true>(in, groups, out);
}

void decodeGroups20Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    decode20<false>(in, groups, out);
}

std::size_t lineChars20(std::size_t groups, int width) noexcept {
    // This is a ceiling division, and width must be above 0. With groups=5 and width=2 there are 3
    // lines, so 5*16 + 3*2 = 86 characters; zero groups give 0.
    const std::size_t lines = (groups + width - 1) / width;
    return groups * 16 + lines * 2;
}

std::size_t encodeLines20(const std::uint8_t* in, std::size_t groups, int width, char* out) noexcept {
    char* start = out;
    while (groups > 0) {
        // Only the last line may be shorter than width.
        const std::size_t n = groups < static_cast<std::size_t>(width) ? groups : width;
        encodeGroups20(in, n, out);
        in += 13 * n;
        out += 16 * n;
        *out++ = '\r';
        *out++ = '\n';
        groups -= n;
    }
    return static_cast<std::size_t>(out - start);
}

LinesDecoded decodeFullLines20(const char* in, std::size_t len, int width, std::size_t maxLines,
                               std::uint8_t* out) noexcept {
    const std::size_t lineChars = 16 * static_cast<std::size_t>(width);
    std::size_t pos = 0, lines = 0;
    // The strict < keeps the end-of-line byte within len. A line whose end is not yet in the
    // buffer is left undecoded.
    while (lines < maxLines && pos + lineChars < len) {
        std::size_t end = pos + lineChars;
        if (in[end] == '\r') {
            // A CR at the very end of the buffer stops the loop, so the line can be retried once
            // its LF arrives.
            if (end + 1 >= len || in[end + 1] != '\n') break;
            end += 2;
        } else if (in[end] == '\n') {
            end += 1;
        } else {
            break;
        }
        // On a bad line, pos still points at that line's start, and lines counts only the lines
        // that decoded in full.
        if (decodeGroups20(in + pos, width, out) != static_cast<std::size_t>(width)) break;
        out += 13 * static_cast<std::size_t>(width);
        pos = end;
        ++lines;
    }
    return {pos, lines};
}

}  // namespace tarvinel::detail
