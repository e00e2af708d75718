// The one place where an operating-system error becomes an EInOutError, so
// that every file operation of the codec reports the same code for the same
// condition.
#pragma once

#include <string>

namespace tarvinel::detail {

// errno reported for EIO. The classic table has no entry for a device error,
// and passing EIO (5) through would read as "File access denied".
inline constexpr int kDeviceErrorCode = 1117;

// The EInOutError code for errno `err` from an operation on `path`.
// ENOENT gives "Invalid filename" (3) when the path's folder is missing.
int ioCodeFor(int err, const std::string& path);

// Throws EInOutError(ioCodeFor(err, path), path).
[[noreturn]] void throwOsError(int err, const std::string& path);

// Throws EInOutError 100 ("Read beyond end of file") for `path`.
[[noreturn]] void throwShortRead(const std::string& path);

}  // namespace tarvinel::detail
