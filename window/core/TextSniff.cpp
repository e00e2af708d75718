#include "TextSniff.hpp"

#include "InputKind.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

namespace tarvinel::window {

namespace {

// Enough for the header behind the lines a mail program puts before it.
constexpr std::size_t kLookAhead = 4096;
constexpr std::string_view kHeaderStart = "*** INICIO ***";

std::string firstBytes(const std::string& path) {
    if (inputKindOf(path) != InputKind::Regular) return {};
    // O_NONBLOCK: a FIFO put at the name meanwhile must not hold the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes(kLookAhead, '\0');
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

}  // namespace

bool looksLikeTarvinelText(const std::string& path) {
    const std::string bytes = firstBytes(path);
    for (std::size_t start = 0; start < bytes.size();) {
        if (std::string_view(bytes).substr(start).starts_with(kHeaderStart)) return true;
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace tarvinel::window
