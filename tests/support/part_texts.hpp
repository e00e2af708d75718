// A file split into parts as texts, in memory: what a sender's
// `encode --split` writes, for tests that give its parts back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvinel::test {

// The texts of the parts of `bytes`, named after `name` (NAME.001, ...),
// each at most `most` bytes, in order.
std::vector<std::string> partTexts(const std::string& bytes, const std::string& name, std::int64_t most);

}  // namespace tarvinel::test
