// The one place where the command line words the codec's errors, from their
// code and fields alone.
#pragma once

#include <cstdint>
#include <string>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

// REASON of "tarvinel-cli: FILE: REASON": the system's own text for a failed
// call (as every GNU tool prints it), the option that gives a value the text
// does not, the codec's English words for everything else.
std::string failureReason(const Error& error);

// 1234567 as "1,234,567", as the messages give counts.
std::string groupedNumber(std::int64_t value);

// REASON of info's "status: damaged: REASON": the codec's words for the fault.
std::string damageReason(const Error& error);

}  // namespace tarvinel::cli
