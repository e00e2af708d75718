// Line ends as the kernels write and recognise them.
#pragma once

#include <cstddef>
#include <cstring>

namespace tarvinel::detail {

// The encoders always end a line with CR LF.
inline void storeLineEnd(char* p) noexcept { std::memcpy(p, "\r\n", 2); }

// Length of a complete line end at p ("\r\n" or a bare "\n"), or 0 when
// there is none or its LF is not in [p, end) yet. Needs p < end.
inline std::size_t lineEndAt(const char* p, const char* end) noexcept {
    if (*p == '\n') return 1;
    if (*p == '\r' && p + 1 < end && p[1] == '\n') return 2;
    return 0;
}

}  // namespace tarvinel::detail
