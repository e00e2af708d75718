// The mail reader: GMime parses each message of the input and writes its
// text parts, decoded, for the codec to find its texts in. Loaded by the
// file layer only when an input starts as a mail (see mail_reader_abi.h).
//
// Memory stays bounded whatever the mail's size: the parser keeps the
// parts of a seekable input as ranges of it rather than copies, and each
// part is decoded as a stream straight into the output.
#include <gmime/gmime.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "mail_reader_abi.h"

namespace {

// Drops a GObject's reference when it goes out of scope.
template <typename T>
class Ref {
public:
    explicit Ref(T* object) : object_(object) {}
    ~Ref() {
        if (object_ != nullptr) g_object_unref(object_);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return object_; }

private:
    T* object_;
};

// Cut to fit, and always ended.
void setReason(tarvinel_mail_result& result, std::string_view reason) {
    const std::size_t length = std::min(reason.size(), sizeof result.reason - 1);
    std::copy_n(reason.data(), length, result.reason);
    result.reason[length] = '\0';
}

class TextWriter {
public:
    TextWriter(GMimeStream* output, const tarvinel_mail_calls& calls, tarvinel_mail_result& result)
        : output_(output), calls_(calls), result_(result) {}

    // Every text part of `message`, in order.
    int writeMessage(GMimeMessage* message) {
        ++result_.messages;
        partOfMessage_ = 0;
        GMimeObject* body = g_mime_message_get_mime_part(message);
        return body != nullptr ? walk(body) : TARVINEL_MAIL_OK;
    }

private:
    int walk(GMimeObject* object) {
        if (GMIME_IS_MESSAGE_PART(object)) {
            // A forwarded mail: its parts count as this message's.
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
            GMimeObject* body = inner != nullptr ? g_mime_message_get_mime_part(inner) : nullptr;
            return body != nullptr ? walk(body) : TARVINEL_MAIL_OK;
        }
        if (GMIME_IS_MULTIPART(object)) return walkMultipart(GMIME_MULTIPART(object));
        if (GMIME_IS_PART(object) && isText(object)) return writePart(GMIME_PART(object));
        return TARVINEL_MAIL_OK;
    }

    // An alternative says one thing several ways (plain text, HTML): the
    // plain text alone, since HTML escapes characters of the alphabet.
    int walkMultipart(GMimeMultipart* multipart) {
        const int count = g_mime_multipart_get_count(multipart);
        GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(multipart));
        if (type != nullptr && g_mime_content_type_is_type(type, "multipart", "alternative")) {
            for (int i = 0; i < count; ++i) {
                GMimeObject* child = g_mime_multipart_get_part(multipart, i);
                if (isPlainText(child)) return walk(child);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (const int status = walk(g_mime_multipart_get_part(multipart, i)); status != TARVINEL_MAIL_OK)
                return status;
        }
        return TARVINEL_MAIL_OK;
    }

    static bool isPlainText(GMimeObject* object) {
        GMimeContentType* type = g_mime_object_get_content_type(object);
        return GMIME_IS_PART(object) && type != nullptr && g_mime_content_type_is_type(type, "text", "plain");
    }

    // A text type, or an attachment whose name says it is a text of ours
    // (a mail program may call it application/octet-stream).
    static bool isText(GMimeObject* object) {
        GMimeContentType* type = g_mime_object_get_content_type(object);
        if (type != nullptr && g_mime_content_type_is_type(type, "text", "*")) return true;
        const char* name = g_mime_part_get_filename(GMIME_PART(object));
        return name != nullptr && std::string_view(name).ends_with(".trv");
    }

    int writePart(GMimePart* part) {
        if (calls_.cancelled != nullptr && calls_.cancelled(calls_.context) != 0) return TARVINEL_MAIL_CANCELLED;
        GMimeDataWrapper* content = g_mime_part_get_content(part);
        if (content == nullptr) return TARVINEL_MAIL_OK;
        const gint64 start = g_mime_stream_tell(output_);
        ++partOfMessage_;
        ++result_.text_parts;
        if (calls_.part_started != nullptr)
            calls_.part_started(calls_.context, start, result_.messages, partOfMessage_);
        if (copy(content) < 0 || endLine(start) < 0) {
            result_.system_error = errno != 0 ? errno : EIO;
            setReason(result_, std::strerror(result_.system_error));
            return TARVINEL_MAIL_WRITE_FAILED;
        }
        return TARVINEL_MAIL_OK;
    }

    // Decoded by the declared transfer encoding when it is base64 or
    // quoted-printable; any other (7bit, 8bit, binary, or one unknown)
    // as it stands.
    gint64 copy(GMimeDataWrapper* content) {
        errno = 0;
        switch (g_mime_data_wrapper_get_encoding(content)) {
            case GMIME_CONTENT_ENCODING_BASE64:
            case GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE: return g_mime_data_wrapper_write_to_stream(content, output_);
            default: break;
        }
        GMimeStream* raw = g_mime_data_wrapper_get_stream(content);
        if (raw == nullptr) return 0;
        if (g_mime_stream_reset(raw) < 0) return -1;
        return g_mime_stream_write_to_stream(raw, output_);
    }

    // A part that does not end its last line would run into the next
    // part's first line.
    int endLine(gint64 start) {
        if (g_mime_stream_flush(output_) < 0) return -1;
        const gint64 end = g_mime_stream_tell(output_);
        if (end <= start) return 0;
        char last = 0;
        if (g_mime_stream_seek(output_, end - 1, GMIME_STREAM_SEEK_SET) < 0) return -1;
        if (g_mime_stream_read(output_, &last, 1) != 1) return -1;
        if (last == '\n') return 0;
        return g_mime_stream_write(output_, "\n", 1) == 1 ? 0 : -1;
    }

    GMimeStream* output_;
    const tarvinel_mail_calls& calls_;
    tarvinel_mail_result& result_;
    gint64 partOfMessage_ = 0;
};

int writeTexts(int inputFd, int form, int outputFd, const tarvinel_mail_calls& calls, tarvinel_mail_result& result) {
    g_mime_init();
    // The streams own duplicates, so the caller's descriptors stay open.
    const int input = ::dup(inputFd);
    const int output = ::dup(outputFd);
    if (input < 0 || output < 0) {
        result.system_error = errno;
        if (input >= 0) ::close(input);
        if (output >= 0) ::close(output);
        setReason(result, std::strerror(result.system_error));
        return TARVINEL_MAIL_WRITE_FAILED;
    }
    Ref<GMimeStream> in(g_mime_stream_fs_new_with_bounds(input, 0, -1));
    Ref<GMimeStream> out(g_mime_stream_fs_new(output));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(in.get()));
    g_mime_parser_set_format(parser.get(), form == TARVINEL_MAIL_MBOX ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
    g_mime_parser_set_persist_stream(parser.get(), TRUE);
    TextWriter writer(out.get(), calls, result);
    while (!g_mime_parser_eos(parser.get())) {
        Ref<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
        if (message.get() == nullptr) {
            if (result.messages > 0) break;
            setReason(result, "no message could be parsed");
            return TARVINEL_MAIL_UNREADABLE;
        }
        if (const int status = writer.writeMessage(message.get()); status != TARVINEL_MAIL_OK) return status;
        if (form != TARVINEL_MAIL_MBOX) break;
    }
    if (g_mime_stream_flush(out.get()) < 0) {
        result.system_error = errno != 0 ? errno : EIO;
        setReason(result, std::strerror(result.system_error));
        return TARVINEL_MAIL_WRITE_FAILED;
    }
    return TARVINEL_MAIL_OK;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int tarvinel_mail_abi(void) { return TARVINEL_MAIL_READER_ABI; }

__attribute__((visibility("default"))) int tarvinel_mail_write_texts(int input_fd, int form, int output_fd,
                                                                     const tarvinel_mail_calls* calls,
                                                                     tarvinel_mail_result* result) {
    *result = tarvinel_mail_result{};
    // Nothing thrown may cross into the program, whose C++ run-time may be
    // another one.
    try {
        return writeTexts(input_fd, form, output_fd, *calls, *result);
    } catch (...) {
        setReason(*result, "the mail reader failed");
        return TARVINEL_MAIL_UNREADABLE;
    }
}
}
