// Data for tests of every part: reproducible bytes, and encoded texts cut
// into lines and joined back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvinel::test {

// Bytes of every value, the same for the same size and seed; fast enough
// for files of many megabytes.
std::string randomBytes(std::size_t size, std::uint64_t seed = 1);

// The bytes 0, 1, 2, ... of a given length, wrapping at 256.
std::string countingBytes(std::size_t size);

// The lines of a text that ends in CR LF, split there; any other text
// throws std::runtime_error, so a test of what an encoder wrote also sees
// a missing last line end.
std::vector<std::string> crlfLines(const std::string& text);

// The lines, each followed by `end`: the inverse of crlfLines for a text
// that ends in CR LF.
std::string joinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n");

}  // namespace tarvinel::test
