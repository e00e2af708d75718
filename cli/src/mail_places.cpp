#include "mail_places.hpp"

namespace tarvinel::cli {

namespace {

std::string counted(std::int64_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string placeOf(const InputSource& input, const TextPosition& position) {
    const std::string line = "line ";
    if (!input.mail() || input.mail()->parts.empty()) return line + std::to_string(position.line);
    const MailPlace place = mailPlaceOf(*input.mail(), position);
    std::string where = place.messages > 1 ? "message " + std::to_string(place.message) + ", " : "";
    return where + "part " + std::to_string(place.part) + ", " + line + std::to_string(place.line);
}

void refuseMailWithoutText(const InputSource& input, DecodeMode mode, ProgressSink& progress) {
    if (!input.mail() || findText(input.source(), {}, mode, &progress)) return;
    const MailTexts& mail = *input.mail();
    throw CliFailure("a mail with no Tarvinel text: " + counted(mail.messages, "message", "messages") + " read, " +
                         counted(static_cast<std::int64_t>(mail.parts.size()), "text part", "text parts") +
                         " without a header line",
                     input.displayName());
}

}  // namespace tarvinel::cli
