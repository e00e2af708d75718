#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "envelope_lines.hpp"
#include "test_data.hpp"

namespace tarvinel::window::test {

// The shared file helpers, for the window's paths.
void writeBytes(const QString& path, std::string_view bytes);
std::string readBytes(const QString& path);

// The helpers every test program shares.
using tarvinel::test::footer;
using tarvinel::test::header12;
using tarvinel::test::header20;
using tarvinel::test::joinLines;
using tarvinel::test::randomBytes;

}  // namespace tarvinel::window::test
