// What the module asks of the worker's JavaScript (js_imports.js). Sizes
// and offsets pass as doubles: JavaScript's numbers hold every size the
// format allows exactly, and no 64-bit integer crosses the boundary.
#pragma once

#include <cstddef>

// What tv_input_read answers when the browser fails to read the input.
inline constexpr std::size_t kInputReadFailed = static_cast<std::size_t>(-1);

extern "C" {
double tv_input_size();
// n bytes from offset into memory at `into` (fewer only at the input's end);
// the count copied, or kInputReadFailed. The module waits for them: the
// worker may have to ask the browser first.
std::size_t tv_input_read(double offset, void* into, std::size_t n);
void tv_output_open();
void tv_output_write(const void* data, std::size_t n);
void tv_output_commit();
void tv_output_drop();
void tv_progress(int maxValue, int progress);
}
