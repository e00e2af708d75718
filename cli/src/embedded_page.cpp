#include "embedded_page.hpp"

// The page's file goes into the object as it is, in a read-only section of
// its own: nothing copies or reads it while the program starts.
// TARVINEL_PAGE_FILE: the built page's path, a string literal.
asm(".section .rodata.tarvinel_page,\"a\"\n"
    ".balign 16\n"
    ".globl tarvinel_page_bytes\n"
    ".hidden tarvinel_page_bytes\n"
    ".type tarvinel_page_bytes, @object\n"
    "tarvinel_page_bytes:\n"
    ".incbin \"" TARVINEL_PAGE_FILE
    "\"\n"
    ".globl tarvinel_page_end\n"
    ".hidden tarvinel_page_end\n"
    "tarvinel_page_end:\n"
    ".previous\n");

extern "C" const char tarvinel_page_bytes[];
extern "C" const char tarvinel_page_end[];

namespace tarvinel::cli {

std::optional<std::string_view> embeddedPage() {
    return std::string_view(tarvinel_page_bytes, static_cast<std::size_t>(tarvinel_page_end - tarvinel_page_bytes));
}

}  // namespace tarvinel::cli
