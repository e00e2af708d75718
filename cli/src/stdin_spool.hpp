// The input of a command. A file is opened once, relative to its folder,
// which stays open for outputs written beside it. What can be read only once
// (standard input, a named pipe, `<(cmd)`) is first copied into a temporary
// file that has no name in any folder, so nothing stays behind even when the
// process is killed. The copy can be cancelled while it waits for data, and
// stops at the longest text a Tarvinel encoder can write: a stranger's
// endless pipe cannot fill the disk. An input to decode that starts as a
// mail is read as one: the codec reads a copy of its decoded text parts,
// kept the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli_common.hpp"

namespace tarvinel::cli {

class InputSource {
public:
    // What the input is for, which bounds the copy: the longest input the
    // format holds (encode), the longest text an encoder writes (decode).
    enum class Use { Encode, Decode };
    // "-" copies standard input; any other argument is opened as a file.
    InputSource(const std::string& argument, const Console& console, Use use);
    ~InputSource();
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    // What the codec reads: one descriptor for every pass of the run. For a
    // mail, its decoded text parts.
    Source source() const;
    // The messages and text parts of an input read as a mail; null for any
    // other input.
    const MailTexts* mail() const { return mail_ ? &mail_->texts() : nullptr; }
    const DecodedMail* decodedMail() const { return mail_.get(); }
    const std::string& displayName() const { return displayName_; }
    bool fromStandardInput() const { return fromStandardInput_; }
    // A named pipe or `<(cmd)`: copied, and not beside anything.
    bool isPipe() const { return opened_ != nullptr && !opened_->isRegular(); }
    // The file opened from the argument (its folder, its identity); null for
    // standard input.
    const OpenedInput* opened() const { return opened_.get(); }
    FailureSubject subject() const { return {displayName_, displayName_, {}}; }
    // True when `argument` names a pipe: read only once, and beside nothing.
    static bool namesAPipe(const std::string& argument);
    // Fails when `output` would write the very file this reads.
    void refuseAsOutput(const Destination& output) const;

private:
    void makeSpool();
    int newTemporary() const;
    void readAsMail(const Console& console);
    void spoolDescriptor(int fd, const Console& console);
    void spoolStream(std::istream& in, const Console& console);
    void append(const char* data, std::size_t size);
    // Fails at once when `fd` is a file longer than the copy may be.
    void refuseKnownSize(int fd) const;
    [[noreturn]] void refuseLength(std::int64_t size) const;

    std::string displayName_;
    bool fromStandardInput_ = false;
    std::unique_ptr<OpenedInput> opened_;
    int spoolFd_ = -1;
    std::unique_ptr<DecodedMail> mail_;
    std::int64_t spooled_ = 0;
    std::int64_t limit_ = 0;
    Use use_;
};

}  // namespace tarvinel::cli
