#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvinel::window {

// What the width box shows, and whether the user may change it.
struct WidthBoxState {
    bool available = true;
    std::string text;

    bool operator==(const WidthBoxState&) const = default;
};

// The width box follows the method box: only method 2.0 has a width. While
// another method is chosen the box is unavailable and shows "0"; when method
// 2.0 comes back, so does the width the user had, unless the program wrote
// another one into the box meanwhile (a header read).
class MethodWidth {
public:
    // The method box reads method (as the user picked or typed it) and the
    // width box shows shown: what the width box is to show now.
    WidthBoxState follow(std::string_view method, std::string_view shown);

private:
    bool available_ = true;
    // The width the box showed when the method made it unavailable.
    std::optional<std::string> kept_;
};

}  // namespace tarvinel::window
