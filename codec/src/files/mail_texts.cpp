// The mail reader, loaded from a fixed place beside the program when the
// first mail is read, never through the environment or the current folder:
// the program runs as root in folders that others can write to.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "input_file.hpp"
#include "mail_reader_abi.h"
#include "os_error.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

struct MailReader {
    tarvinel_mail_write_texts_fn writeTexts = nullptr;
};

[[noreturn]] void unavailable(const std::string& why) {
    throw Error(ErrorCode::MailReaderUnavailable, ErrorFields{.text = why});
}

// The plugin's folder, as the build places it relative to the program's
// own (TARVINEL_MAIL_READER_FROM_PROGRAM): installed, the library folder's
// tarvinel/; in the build tree, the same place under the build folder.
std::string readerPath() {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) unavailable("the program's own path is unknown");
    const std::string path(program, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + TARVINEL_MAIL_READER_FROM_PROGRAM "/" TARVINEL_MAIL_READER_FILE;
}

// A plugin that another user owns or may change is not run: it would run
// as whoever reads a mail, root too.
void refuseUntrusted(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) unavailable(path + ": " + std::strerror(errno));
    if ((st.st_uid != 0 && st.st_uid != ::geteuid()) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        unavailable(path + ": owned by another user or writable by others");
}

template <typename Call>
Call lookUp(void* library, const char* name) {
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) unavailable(std::string{"no "} + name + " in the mail reader");
    return reinterpret_cast<Call>(symbol);
}

// Stays loaded for the life of the process: glib keeps state of its own
// that an unload would cut.
MailReader load() {
    const std::string path = readerPath();
    refuseUntrusted(path);
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        unavailable(reason != nullptr ? reason : path);
    }
    const int abi = lookUp<tarvinel_mail_abi_fn>(library, "tarvinel_mail_abi")();
    if (abi != TARVINEL_MAIL_READER_ABI) unavailable(path + ": another version of the mail reader");
    return {lookUp<tarvinel_mail_write_texts_fn>(library, "tarvinel_mail_write_texts")};
}

// Loaded once; a load that failed is tried again at the next mail.
const MailReader& mailReader() {
    static const MailReader reader = load();
    return reader;
}

// What the reader calls back into: the run's cancellation and the list of
// parts.
struct Callbacks {
    ProgressSink* progress;
    std::vector<MailPart>* parts;

    static int cancelled(void* context) {
        ProgressSink* progress = static_cast<Callbacks*>(context)->progress;
        return progress != nullptr && progress->cancelRequested() ? 1 : 0;
    }
    static void partStarted(void* context, std::int64_t offset, std::int64_t message, std::int64_t part) {
        static_cast<Callbacks*>(context)->parts->push_back({offset, 1, message, part});
    }
};

// The line each part starts on, counted in what was written.
void countLines(int fd, std::vector<MailPart>& parts, const std::string& name) {
    std::int64_t line = 1;
    std::int64_t offset = 0;
    char block[64 * 1024];
    for (MailPart& part : parts) {
        while (offset < part.offset) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(part.offset - offset, sizeof block));
            const ssize_t got = ::pread(fd, block, want, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) detail::throwOsError(errno, name);
            if (got == 0) break;
            for (ssize_t i = 0; i < got; ++i) line += block[i] == '\n' ? 1 : 0;
            offset += got;
        }
        part.line = line;
    }
}

}  // namespace

MailTexts writeMailTexts(const Source& input, MailForm form, int outputFd, ProgressSink* progress) {
    const MailReader& reader = mailReader();
    detail::InputFile file(input);
    MailTexts texts;
    // Progress is not told: the reader reports between parts alone.
    Callbacks callbacks{progress, &texts.parts};
    const tarvinel_mail_calls calls{&callbacks, &Callbacks::cancelled, &Callbacks::partStarted};
    tarvinel_mail_result result{};
    const int status = reader.writeTexts(file.descriptorAtStart(), form == MailForm::Mbox ? TARVINEL_MAIL_MBOX : TARVINEL_MAIL_MESSAGE,
                                         outputFd, &calls, &result);
    switch (status) {
        case TARVINEL_MAIL_OK: break;
        case TARVINEL_MAIL_CANCELLED: throw ECancelled();
        case TARVINEL_MAIL_WRITE_FAILED: detail::throwOsError(result.system_error, {});
        default: throw Error(ErrorCode::MailUnreadable, ErrorFields{.text = result.reason});
    }
    texts.messages = result.messages;
    countLines(outputFd, texts.parts, input.path);
    return texts;
}

}  // namespace tarvinel
