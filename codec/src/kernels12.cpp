/*
 * Scalar method 1.2 codec: 7 bytes become 8 characters of 7 bits each, offset by 33, in lines of 9
 * groups ended by CR LF. Encoding packs the bytes big-endian into a 56-bit value and slices it.
 * Strict decoding stops at the first group with a character outside 33..160; the lenient decoder
 * accepts any byte. decodeFullLines12 counts a line only when its ending and all nine groups are
 * valid.
 */
#include "kernels.hpp"

namespace tarvinel::detail {

void encodeGroups12(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
    for (std::size_t g = 0; g < groups; ++g, in += 7, out += 8) {
        std::uint64_t v = 0;
        for (int i = 0; i < 7; ++i) v = (v << 8) | in[i];
        // k = 0 takes bits 55..49 and k = 7 bits 6..0; seven 0xFF bytes give 127 in every slice,
        // so eight characters of 160.
        for (int k = 0; k < 8; ++k) out[k] = static_cast<char>(33 + ((v >> (7 * (7 - k))) & 127));
    }
}

std::size_t decodeGroups12(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    for (std::size_t g = 0; g < groups; ++g, s += 8, out += 7) {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k) {
            const unsigned c = s[k];
            // 33..160 spans exactly the 128 seven-bit values. Returning g leaves group g
            // unwritten, while groups before it are already out.
            if (c < 33 || c > 160) return g;
            v = (v << 7) | (c - 33);
        }
        for (int i = 0; i < 7; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * (6 - i)));
    }
    return groups;
}

void decodeGroups12Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    for (std::size_t g = 0; g < groups; ++g, s += 8, out += 7) {
        unsigned x[8];
        for (int k = 0; k < 8; ++k) x[k] = static_cast<std::uint8_t>(s[k] - 33);
        // The byte formulas taken literally: outside the alphabet a value
        // has an 8th bit, which these sums carry instead of dropping.
        out[0] = static_cast<std::uint8_t>(x[0] * 2 + x[1] / 64);
        out[1] = static_cast<std::uint8_t>((x[1] % 64) * 4 + x[2] / 32);
        out[2] = static_cast<std::uint8_t>((x[2] % 32) * 8 + x[3] / 16);
        out[3] = static_cast<std::uint8_t>((x[3] % 16) * 16 + x[4] / 8);
        out[4] = static_cast<std::uint8_t>((x[4] % 8) * 32 + x[5] / 4);
        out[5] = static_cast<std::uint8_t>((x[5] % 4) * 64 + x[6] / 2);
        out[6] = static_cast<std::uint8_t>((x[6] % 2) * 128 + x[7]);
    }
}

std::size_t lineChars12(std::size_t groups) noexcept {
    // Lines round up: 10 groups need 2 lines, so 80 + 4 = 84 characters.
    const std::size_t lines = (groups + 8) / 9;
    return groups * 8 + lines * 2;
}

std::size_t encodeLines12(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
    char* start = out;
    while (groups > 0) {
        // A short last line still gets its CR LF; zero groups write nothing.
        const std::size_t n = groups < 9 ? groups : 9;
        encodeGroups12(in, n, out);
        in += 7 * n;
        out += 8 * n;
        *out++ = '\r';
        *out++ = '\n';
        groups -= n;
    }
    return static_cast<std::size_t>(out - start);
}

LinesDecoded decodeFullLines12(const char* in, std::size_t len, std::size_t maxLines,
                               std::uint8_t* out) noexcept {
    const std::size_t lineChars = 72;
    std::size_t pos = 0, lines = 0;
    // Requiring len past pos + 72 keeps in[end] inside the buffer.
    while (lines < maxLines && pos + lineChars < len) {
        std::size_t end = pos + lineChars;
        if (in[end] == '\r') {
            // A CR at the buffer's end stops here, so a line whose LF has not arrived is not
            // counted; a bare LF below is accepted.
            if (end + 1 >= len || in[end + 1] != '\n') break;
            end += 2;
        } else if (in[end] == '\n') {
            end += 1;
        } else {
            break;
        }
        // Groups before a bad one are already written, but the line is not counted and out does
        // not move.
        if (decodeGroups12(in + pos, 9, out) != 9) break;
        out += 63;
        pos = end;
        ++lines;
    }
    // pos counts consumed text including each line's ending.
    return {pos, lines};
}

}  // namespace tarvinel::detail
