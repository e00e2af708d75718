/*
 * Reports that no page is built in, which makes the page command fail with status 1.
 */
#include "embedded_page.hpp"

namespace tarvinel::cli {

std::optional<std::string_view> embeddedPage() { return std::nullopt; }

}  // namespace tarvinel::cli
