// The one place where an operating-system error becomes an EInOutError, so
// that every file operation of the codec reports the same code for the same
// condition.
#pragma once

#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

// The EInOutError code for errno `err` from an operation on `path`.
// ENOENT gives ErrorCode::InvalidFilename when the path's folder is missing.
ErrorCode ioCodeFor(int err, const std::string& path);

// Throws EInOutError(ioCodeFor(err, path), path, err).
[[noreturn]] void throwOsError(int err, const std::string& path);

}  // namespace tarvinel::detail
