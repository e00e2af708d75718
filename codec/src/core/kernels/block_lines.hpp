// The full-line loop every SIMD path shares: blocks of whole lines decoded
// and then checked at once; a block that fails goes line by line through the
// scalar path, which takes what is good and stops where it must; the lines
// too few for a block go through it as well.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel_table.hpp"

namespace tarvinel::detail {

struct LineBlock {
    std::size_t text;   // text bytes of a block
    std::size_t lines;  // its lines
};

// decodeBlock(text, out) decodes one block and tells whether it was good.
// Inlined into the path's kernel, so that the block decoder inlines too.
template <class M, class DecodeBlock>
[[gnu::always_inline]] inline LinesDecoded decodeLinesInBlocks(const char* in, std::size_t len, std::size_t lineGroups,
                                                               std::size_t maxLines, std::uint8_t* out, LineBlock block,
                                                               DecodeBlock&& decodeBlock) noexcept {
    const std::size_t lineBytes = lineGroups * M::kGroupBytes;
    LinesDecoded done{0, 0};
    while (maxLines - done.lines >= block.lines && len - done.consumed >= block.text) {
        if (!decodeBlock(in + done.consumed, out + done.lines * lineBytes)) {
            const LinesDecoded some = M::scalarDecodeFullLines(in + done.consumed, len - done.consumed, lineGroups,
                                                               block.lines, out + done.lines * lineBytes);
            done.consumed += some.consumed;
            done.lines += some.lines;
            if (some.lines < block.lines) return done;
            continue;
        }
        done.consumed += block.text;
        done.lines += block.lines;
    }
    const LinesDecoded rest = M::scalarDecodeFullLines(in + done.consumed, len - done.consumed, lineGroups,
                                                       maxLines - done.lines, out + done.lines * lineBytes);
    return {done.consumed + rest.consumed, done.lines + rest.lines};
}

}  // namespace tarvinel::detail
