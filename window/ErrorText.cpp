#include "ErrorText.hpp"

#include "PathText.hpp"

namespace tarvinel::window {

QString errorText(const std::exception& error) { return fromEnvelopeText(error.what()); }

}  // namespace tarvinel::window
