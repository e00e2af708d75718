/*
 * Builds reproducible test inputs: xorshift bytes taken eight at a time from one 64-bit state, a
 * counting byte pattern, and a splitter and joiner for CR LF texts. joinLines with the default end
 * undoes crlfLines on any text that ends in CR LF.
 */
#include "test_data.hpp"

#include <stdexcept>

namespace tarvinel::test {

std::string randomBytes(std::size_t size, std::uint64_t seed) {
    // xorshift64, eight bytes a step.
    std::string bytes(size, '\0');
    // Seed 0 still starts from a nonzero state (1), and the same size and seed always give the
    // same bytes.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Byte k of a step is bits 8k to 8k+7 of x, low byte first; for size 10 the first step
        // fills bytes 0 to 7 and the second only bytes 8 and 9.
        for (std::size_t k = 0; k < 8 && i + k < size; ++k) bytes[i + k] = static_cast<char>(x >> (8 * k));
    }
    return bytes;
}

std::string countingBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i & 0xFF);
    return bytes;
}

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // Also hit when the last line has no end, as in "a\r\nb"; "a\r\n\r\n" gives {"a", ""}, and
        // an empty text gives no lines.
        if (end == std::string::npos) throw std::runtime_error("text does not end in CR LF");
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
}

}  // namespace tarvinel::test
