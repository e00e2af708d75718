// Envelope lines laid out as the encoders write them, without the line end,
// for tests that build a text by hand or plant a header the encoder would
// never write. The count and width are taken as text too, so that a test
// can put anything in their place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvinel::test {

std::string header12(std::string_view name, std::string_view byteCount);
std::string header20(std::string_view name, std::string_view byteCount, std::string_view width);
std::string header12(std::string_view name, std::int64_t byteCount);
std::string header20(std::string_view name, std::int64_t byteCount, int width);
std::string footer(std::string_view name, std::string_view method);

}  // namespace tarvinel::test
