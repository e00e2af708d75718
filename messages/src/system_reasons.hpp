#pragma once

#include <string>

namespace tarvinel::messages {

// The reason for errno err, in Spanish, lower case, without a full stop.
std::string systemReason(int err);

}  // namespace tarvinel::messages
