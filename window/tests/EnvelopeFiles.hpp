#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvinel::window::test {

// Envelope lines laid out as the encoders write them (without the line end),
// so that the window's header inspection can be tested on exact texts.
std::string header20(std::string_view name, std::int64_t byteCount, int width);
std::string header12(std::string_view name, std::int64_t byteCount);
std::string footer(std::string_view name, std::string_view method);

// The lines, each followed by CR LF.
std::string crlfLines(std::initializer_list<std::string_view> lines);

void writeBytes(const QString& path, std::string_view bytes);
std::string readBytes(const QString& path);

// Reproducible bytes of every value.
std::string randomBytes(std::size_t size, std::uint32_t seed);

}  // namespace tarvinel::window::test
