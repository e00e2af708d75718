/*
 * Checks StrToInt against two tables: texts it accepts with their 32-bit values, and texts it must
 * refuse by throwing EConvertError whose message quotes the whole input. The accepted forms are
 * leading blanks, one sign, decimal digits with any number of leading zeros, and hex after $, x,
 * X, 0x or 0X.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

struct Valid {
    const char* text;
    std::int32_t value;
};

TEST(StrToIntTest, AcceptsDelphiForms) {
    // The int32 minimum is written -2147483647 - 1 because the literal 2147483648 has no int32
    // type. Both its decimal and its $ form are accepted.
    const Valid table[] = {
        {"0", 0},
        {"1234", 1234},
        {"007", 7},
        {"   42", 42},
        {"+7", 7},
        {"-7", -7},
        {"  -13", -13},
        {"$1F", 31},
        {"$ff", 255},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"+0x7fffffff", 2147483647},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-$80000000", -2147483647 - 1},
        {"0000000000000000000012", 12},
    };
    for (const auto& [text, value] : table) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StrToInt(text), value);
    }
}

TEST(StrToIntTest, RefusesEverythingElseQuotingTheWholeText) {
    // Refused: empty or blank text, a sign or prefix with no digits, trailing, inner or tab
    // blanks, doubled signs or a sign after a prefix, fractions and exponents, values one past
    // either int32 end, and bytes above 127.
    const char* table[] = {
        "",           " ",           "-",         "+",           "$",           "0x",  "x",     "12a",          "12 ",
        " 1 2",       "1.5",         "\t1",       "--1",         "+-1",         "- 1", "$-1",   "0x-1",         "1e3",
        "2147483648", "-2147483649", "$80000000", "99999999999", "12345678901", "$1G", "0b101", "\xEF\xBC\x91",
    };
    for (const char* text : table) {
        SCOPED_TRACE(text);
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            // The message holds the text exactly as given, blanks included, between single quotes.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace tarvinel
