#pragma once

#include <tarvinel/codec.hpp>

#include <memory>
#include <vector>

namespace tarvinel::window {

// What a decode reads of its input: a saved mail (.eml, mbox) as mail, its
// text parts decoded by their transfer encodings as the command line reads
// them, so that a quoted-printable or base64 text gives its exact bytes;
// any other input, or a mail the mail reader is missing for or cannot
// parse, as it stands.
class DecodeInput {
public:
    // `progress` is asked whether to stop while a mail is read.
    DecodeInput(const OpenedInput& input, ProgressSink& progress);

    // Where its texts are found: the mail's decoded copy, or the input.
    Source source() const { return mail_ ? mail_->source() : input_; }
    // Null unless read as a mail. Shared: the texts after the first are
    // read later, from the copy their places were found in.
    const std::shared_ptr<const DecodedMail>& mail() const noexcept { return mail_; }
    // Each text, as a decode reads it: in a mail, it ends with its mail
    // part at the latest. Texts are found strictly.
    std::vector<Source> texts(ProgressSink& progress) const;
    // The first text, which the window decodes: the whole input unless it
    // is a mail.
    Source firstText(ProgressSink& progress) const;

private:
    Source input_;
    std::shared_ptr<const DecodedMail> mail_;
};

}  // namespace tarvinel::window
