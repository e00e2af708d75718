// The SHA-256 of the native programs: OpenSSL's libcrypto, loaded the first
// time a run hashes rather than linked. Most runs never hash (only a
// checksum line asks for it), and a linked libcrypto is loaded and
// relocated at every start of every program.
#pragma once

#include <memory>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// The shared library makeSha256 loads: the system's OpenSSL 3.
inline constexpr const char* kLibcryptoName = "libcrypto.so.3";

// A hashing by the libcrypto of that name, opened now. An Error
// ErrorCode::HashUnavailable (text: the loader's reason) when it cannot be
// loaded or lacks a digest call.
std::unique_ptr<Sha256> makeSha256From(const char* library);

}  // namespace tarvinel::detail
