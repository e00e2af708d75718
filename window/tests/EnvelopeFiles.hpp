#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "test_data.hpp"

namespace tarvinel::window::test {

// Envelope lines laid out as the encoders write them (without the line end),
// so that the window's header inspection can be tested on exact texts.
std::string header20(std::string_view name, std::int64_t byteCount, int width);
std::string header12(std::string_view name, std::int64_t byteCount);
std::string footer(std::string_view name, std::string_view method);

// The shared file helpers, for the window's paths.
void writeBytes(const QString& path, std::string_view bytes);
std::string readBytes(const QString& path);

// The helpers every test program shares.
using tarvinel::test::joinLines;
using tarvinel::test::randomBytes;

}  // namespace tarvinel::window::test
