// The one place where the command line words the codec's errors, from their
// code and fields alone.
#pragma once

#include <string>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

// REASON of "tarvinel-cli: FILE: REASON": the system's own text for a failed
// call (as every GNU tool prints it), the option that gives a value the text
// does not, the codec's English words for everything else.
std::string failureReason(const Error& error);

// REASON of info's "status: damaged: REASON": the codec's words for the fault.
std::string damageReason(const Error& error);

}  // namespace tarvinel::cli
