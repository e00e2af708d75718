/*
 * Builds the pieces every Spanish message uses: numbered placeholders filled from a list, numbers,
 * part byte ranges and names in «».
 */
#include "filled.hpp"

namespace tarvinel::messages {

std::string filled(std::string_view pattern, std::initializer_list<std::string> arguments) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A character below '1' wraps to a huge index when cast, and the range tests in the next
        // line reject it.
        const auto index = static_cast<std::size_t>(next - '1');
        // A placeholder with no argument, such as %3 with two arguments, is kept as written; only
        // one digit is read, so "%10" is argument 1 followed by "0".
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            text += arguments.begin()[index];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string number(std::int64_t n) { return std::to_string(n); }

std::string partAndRange(std::int64_t number, std::int64_t count, std::int64_t offset, std::int64_t length) {
    // The last byte is inclusive: offset 200000 and length 100000 give "los bytes 200000 a
    // 299999".
    return filled("la parte %1 de %2, los bytes %3 a %4",
                  {messages::number(number), messages::number(count), messages::number(offset),
                   messages::number(offset + length - 1)});
}

std::string quoted(std::string_view file) { return "«" + std::string(file) + "»"; }

}  // namespace tarvinel::messages
