// What the module asks of the worker's JavaScript (js_imports.js). Sizes
// and offsets pass as doubles: JavaScript's numbers hold every size the
// format allows exactly, and no 64-bit integer crosses the boundary.
#pragma once

#include <cstddef>

extern "C" {
double tv_input_size();
// Up to n bytes from offset into memory at `into`; the count copied.
std::size_t tv_input_read(double offset, void* into, std::size_t n);
void tv_output_open();
void tv_output_write(const void* data, std::size_t n);
void tv_output_commit();
void tv_output_drop();
void tv_progress(int maxValue, int progress);
}
