// The offline page (tarvinel.html) as this program was built with it. The
// bytes are data in the program, paged in only when they are written.
#pragma once

#include <optional>
#include <string_view>

namespace tarvinel::cli {

// Nothing when the program was built without the page.
std::optional<std::string_view> embeddedPage();

}  // namespace tarvinel::cli
