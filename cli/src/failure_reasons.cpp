#include "failure_reasons.hpp"

#include <cstring>

namespace tarvinel::cli {

std::string failureReason(const Error& error) {
    if (error.systemError() != 0) return std::strerror(error.systemError());
    switch (error.code()) {
        case ErrorCode::NoKnownMethod: return "the text names no known method; choose one with -m";
        case ErrorCode::NoHeaderWidth: return "the header holds no width from 1 to 5; give one with -w";
        default: return englishMessage(error.code(), error.fields());
    }
}

std::string damageReason(const Error& error) { return englishMessage(error.code(), error.fields()); }

}  // namespace tarvinel::cli
