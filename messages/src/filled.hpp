// How the Spanish messages are put together, the same in every table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvinel::messages {

// `pattern` with %1, %2, ... replaced by the arguments in order.
std::string filled(std::string_view pattern, std::initializer_list<std::string> arguments);

std::string number(std::int64_t n);

// A part of a split file by its number and byte range: "la parte 3 de 7,
// los bytes 200000 a 299999".
std::string partAndRange(std::int64_t number, std::int64_t count, std::int64_t offset, std::int64_t length);

// A name as the messages quote it: «name».
std::string quoted(std::string_view file);

}  // namespace tarvinel::messages
