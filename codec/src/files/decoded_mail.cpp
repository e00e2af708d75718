// An input read as a mail: its text parts decoded into a copy of their own,
// where the texts are found, and how a place in the copy is told in the
// mail's terms. The command line and the window both read mail this way.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "os_error.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {

namespace {

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && *folder != '\0') return folder;
    return "/tmp";
}

// The last part that starts at or before `offset`.
const MailPart& partAt(const std::vector<MailPart>& parts, std::int64_t offset) {
    const auto after = std::upper_bound(parts.begin(), parts.end(), offset,
                                        [](std::int64_t at, const MailPart& part) { return at < part.offset; });
    return after == parts.begin() ? parts.front() : *(after - 1);
}

}  // namespace

int newUnnamedFile(const std::string& name) {
    const std::string folder = temporaryFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string pattern = folder + "/tarvinel-copy-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) detail::throwOsError(errno, name);
    ::unlink(pattern.c_str());
    return fd;
}

MailPlace mailPlaceOf(const MailTexts& mail, const TextPosition& position) {
    if (mail.parts.empty()) return {mail.messages, 1, 1, position.line};
    const MailPart& part = partAt(mail.parts, position.offset);
    return {mail.messages, part.message, part.part, position.line - part.line + 1};
}

TextSpan mailTextSpan(const MailTexts& mail, const std::vector<TextPlace>& places, std::size_t i) {
    TextSpan span = textSpanOf(places, i);
    const auto next = std::upper_bound(mail.parts.begin(), mail.parts.end(), span.start.offset,
                                       [](std::int64_t offset, const MailPart& part) { return offset < part.offset; });
    if (next != mail.parts.end() && (!span.end || next->offset < *span.end)) span.end = next->offset;
    return span;
}

DecodedMail::DecodedMail(const Source& mail, MailForm form, ProgressSink* progress)
    : fd_(newUnnamedFile(mail.path)), name_(mail.path), hasOwnMode_(mail.hasOwnMode) {
    try {
        texts_ = writeMailTexts(mail, form, fd_, progress);
        struct stat st {};
        const int found = mail.fd >= 0 ? ::fstat(mail.fd, &st) : ::stat(mail.path.c_str(), &st);
        if (hasOwnMode_ && found == 0) ::fchmod(fd_, st.st_mode & 0666);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

DecodedMail::~DecodedMail() { ::close(fd_); }

// A mail kept in a file of its own gives its outputs the mail's mode, as
// any input does; one that has no mode of its own (standard input) none.
Source DecodedMail::source() const { return hasOwnMode_ ? Source::descriptor(fd_, name_) : Source::copy(fd_, name_); }

Source DecodedMail::textOf(const std::vector<TextPlace>& places, std::size_t i) const {
    return source().within(mailTextSpan(texts_, places, i));
}

std::unique_ptr<DecodedMail> openAsMail(const Source& input, ProgressSink* progress, std::optional<Error>* unread) {
    const MailForm form = mailFormOf(input);
    if (form == MailForm::None) return nullptr;
    try {
        return std::make_unique<DecodedMail>(input, form, progress);
    } catch (const Error& error) {
        if (error.code() != ErrorCode::MailReaderUnavailable && error.code() != ErrorCode::MailUnreadable) throw;
        if (unread != nullptr) *unread = error;
        return nullptr;
    }
}

}  // namespace tarvinel
