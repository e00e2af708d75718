#include "MethodWidth.hpp"

#include <tarvinel/codec.hpp>

#include <utility>

namespace tarvinel::window {

namespace {

// What the width box shows while the method has no width.
constexpr std::string_view kNoWidthShown = "0";

}  // namespace

WidthBoxState MethodWidth::follow(std::string_view method, std::string_view shown) {
    const bool wasAvailable = std::exchange(available_, method == kMetodo20);
    // Anything but what this put there was written by the user or by a
    // header, and is the width from now on.
    const bool widthShown = wasAvailable || shown != kNoWidthShown;
    if (available_) {
        if (!widthShown && kept_) return {true, *kept_};
        return {true, std::string(shown)};
    }
    if (widthShown) kept_ = std::string(shown);
    return {false, std::string(kNoWidthShown)};
}

}  // namespace tarvinel::window
