// Parameterised tests whose cases carry a `name`: each test is named after
// its case (INSTANTIATE_TEST_SUITE_P(..., test::byName)), and a failure
// shows the case by that name rather than as the bytes of the struct. A
// file's cases take the printer with `using test::PrintTo;` beside them,
// where GoogleTest looks for it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tarvinel::test {

template <class Case>
concept NamedCase = requires(const Case& c) {
    std::string_view(c.name);
};

inline constexpr auto byName = []<NamedCase Case>(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace tarvinel::test
