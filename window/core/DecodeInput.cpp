#include "DecodeInput.hpp"

namespace tarvinel::window {

DecodeInput::DecodeInput(const OpenedInput& input, ProgressSink& progress)
    : input_(input.source()), mail_(openAsMail(input_, &progress)) {}

std::vector<Source> DecodeInput::texts(ProgressSink& progress) const {
    const Source all = source();
    const std::vector<TextPlace> places = findTexts(all, DecodeMode::Strict, &progress);
    std::vector<Source> texts;
    for (std::size_t i = 0; i < places.size(); ++i)
        texts.push_back(mail_ ? mail_->textOf(places, i) : all.within(TextSpan{places[i].header}));
    return texts;
}

// A mail's decoded copy holds its texts between whatever else its text
// parts say; a plain input is read from its start, as it always was.
Source DecodeInput::firstText(ProgressSink& progress) const {
    if (!mail_) return input_;
    const Source all = source();
    const std::optional<TextPlace> first = findText(all, {}, DecodeMode::Strict, &progress);
    if (!first) return all;
    return mail_->textOf({*first}, 0);
}

}  // namespace tarvinel::window
