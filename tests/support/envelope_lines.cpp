/*
 * Builds header and footer lines by plain concatenation; the numeric overloads turn count and
 * width into text with std::to_string and forward to the text overloads.
 */
#include "envelope_lines.hpp"

namespace tarvinel::test {

std::string header12(std::string_view name, std::string_view byteCount) {
    // For example, header12("a.bin", 42) gives "*** INICIO *** a.bin *** 42 Bytes *** ", trailing
    // space included.
    return "*** INICIO *** " + std::string(name) + " *** " + std::string(byteCount) + " Bytes *** ";
}

std::string header20(std::string_view name, std::string_view byteCount, std::string_view width) {
    // The header20 line is the header12 line with the width appended after its trailing space.
    return header12(name, byteCount) + std::string(width) + " De Ancho ***";
}

std::string header12(std::string_view name, std::int64_t byteCount) {
    return header12(name, std::to_string(byteCount));
}

std::string header20(std::string_view name, std::int64_t byteCount, int width) {
    return header20(name, std::to_string(byteCount), std::to_string(width));
}

std::string footer(std::string_view name, std::string_view method) {
    return "*** FINAL *** " + std::string(name) + " *** Codificado en " + std::string(method) + " ***";
}

}  // namespace tarvinel::test
