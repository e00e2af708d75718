#include "stdin_spool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <vector>

namespace tarvinel::cli {

namespace {

constexpr std::size_t kSpoolBlock = std::size_t{256} << 10;
// How long a wait for data may keep a cancellation unanswered.
constexpr int kPollMilliseconds = 100;

void checkInterrupt(const Console& console) {
    if (console.interrupted != nullptr && console.interrupted()) throw ECancelled();
}

// Waits until `fd` has data or its end, answering a cancellation meanwhile.
void waitForData(int fd, const Console& console) {
    for (;;) {
        checkInterrupt(console);
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, kPollMilliseconds);
        if (ready > 0) return;
        if (ready < 0 && errno != EINTR) return;  // the read reports it
    }
}

std::int64_t longestInput(InputSource::Use use) {
    return use == InputSource::Use::Encode ? std::numeric_limits<std::int32_t>::max() : largestText();
}

}  // namespace

InputSource::InputSource(const std::string& argument, const Console& console, Use use)
    : limit_(console.spoolLimit > 0 ? console.spoolLimit : longestInput(use)), use_(use) {
    try {
        if (isStandardStream(argument)) {
            fromStandardInput_ = true;
            displayName_ = kStandardInputName;
            makeSpool();
            if (console.inFd >= 0) {
                refuseKnownSize(console.inFd);
                spoolDescriptor(console.inFd, console);
            } else {
                spoolStream(console.in, console);
            }
        } else {
            displayName_ = argument;
            opened_ = std::make_unique<OpenedInput>(argument);
            if (!opened_->isRegular()) {
                makeSpool();
                spoolDescriptor(opened_->fd(), console);
            }
        }
        if (use == Use::Decode) readAsMail(console);
    } catch (...) {
        if (spoolFd_ >= 0) ::close(spoolFd_);
        throw;
    }
}

InputSource::~InputSource() {
    if (spoolFd_ >= 0) ::close(spoolFd_);
}

Source InputSource::source() const {
    if (mail_) return mail_->source();
    if (spoolFd_ >= 0) return Source::copy(spoolFd_, displayName_);
    return opened_->source();
}

namespace {

// Cancellation while the mail reader reads, asked between its parts.
class InterruptPoll final : public ProgressSink {
public:
    explicit InterruptPoll(const Console& console) : console_(console) {}
    void maxValueChanged(std::int32_t) override {}
    void progressChanged(std::int32_t) override {}
    void runFinished() override {}
    bool cancelRequested() override { return console_.interrupted != nullptr && console_.interrupted(); }

private:
    const Console& console_;
};

}  // namespace

// Its decoded text parts go to a temporary, never into memory whole: a
// mail's attachments may be large. A mail the reader cannot take is read
// as it stands, as it always was, with a note that says why.
void InputSource::readAsMail(const Console& console) {
    InterruptPoll poll(console);
    std::optional<Error> unread;
    mail_ = openAsMail(source(), &poll, &unread);
    if (unread)
        console.err << kProgramName << ": " << visible(displayName_) << ": starts as a mail, but "
                    << visible(unread->what()) << "; read as it stands\n";
}

bool InputSource::namesAPipe(const std::string& argument) {
    struct stat st {};
    return !isStandardStream(argument) && ::stat(argument.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

void InputSource::refuseAsOutput(const Destination& output) const {
    if (opened_ != nullptr && opened_->isWrittenBy(output))
        throw CliFailure("input and output are the same file", displayName_);
}

void InputSource::makeSpool() { spoolFd_ = newTemporary(); }

int InputSource::newTemporary() const {
    try {
        return newUnnamedFile(displayName_);
    } catch (const Error& error) {
        throw CliFailure(std::string{"cannot keep a copy: "} + std::strerror(error.systemError()), displayName_);
    }
}

void InputSource::append(const char* data, std::size_t size) {
    spooled_ += static_cast<std::int64_t>(size);
    // A pipe's length is known only as it goes: "more than" the limit.
    if (spooled_ > limit_) refuseLength(0);
    while (size > 0) {
        const ssize_t written = ::write(spoolFd_, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw CliFailure(std::string{"cannot keep a copy: "} + std::strerror(errno), displayName_);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Standard input redirected from a file says its size: one too long is
// refused before it is read to its end.
void InputSource::refuseKnownSize(int fd) const {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > limit_) refuseLength(st.st_size);
}

void InputSource::refuseLength(std::int64_t size) const {
    if (use_ == Use::Encode) {
        throw EDataError(ErrorCode::FileTooLarge, ErrorFields{.expected = limit_, .got = size});
    }
    throw CliFailure("longer than any Tarvinel text can be (" + std::to_string(limit_) + " bytes)", displayName_);
}

void InputSource::spoolDescriptor(int fd, const Console& console) {
    std::vector<char> block(kSpoolBlock);
    for (;;) {
        waitForData(fd, console);
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throw CliFailure(std::string{"read error: "} + std::strerror(errno), displayName_);
        }
        append(block.data(), static_cast<std::size_t>(got));
    }
}

void InputSource::spoolStream(std::istream& in, const Console& console) {
    std::vector<char> block(kSpoolBlock);
    while (in) {
        checkInterrupt(console);
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw CliFailure("read error", displayName_);
}

}  // namespace tarvinel::cli
