/* The calls between the file layer and the mail reader, a plugin the file
 * layer loads only when an input starts as a mail, so that a run that reads
 * no mail never loads the MIME library nor what it needs (glib). Plain C:
 * the plugin and the program may be built with different C++ run-times
 * (the CLI links its own in), and nothing but these calls crosses. */
#ifndef TARVINEL_MAIL_READER_ABI_H
#define TARVINEL_MAIL_READER_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a call below changes its meaning or arguments: a plugin
 * of another version is refused, not called. */
#define TARVINEL_MAIL_READER_ABI 1

/* The file name of the plugin, in its folder. */
#define TARVINEL_MAIL_READER_FILE "tarvinel-mail.so"

/* How the input starts. */
enum tarvinel_mail_form {
    TARVINEL_MAIL_MESSAGE = 1, /* one message: header lines, then its body */
    TARVINEL_MAIL_MBOX = 2     /* messages each after a "From " line */
};

enum tarvinel_mail_status {
    TARVINEL_MAIL_OK = 0,
    TARVINEL_MAIL_CANCELLED = 1,
    TARVINEL_MAIL_UNREADABLE = 2,  /* the input is no mail the reader can parse */
    TARVINEL_MAIL_WRITE_FAILED = 3 /* writing the output failed; errno-like code in system_error */
};

struct tarvinel_mail_calls {
    void* context;
    /* Asked between parts; nonzero stops the reading (TARVINEL_MAIL_CANCELLED). */
    int (*cancelled)(void* context);
    /* Before a text part's bytes are written: where they start in the
     * output, and which message (1-based, in input order) and which of
     * its text parts (1-based) they are. */
    void (*part_started)(void* context, int64_t output_offset, int64_t message, int64_t part);
};

struct tarvinel_mail_result {
    int64_t messages;   /* messages read */
    int64_t text_parts; /* text parts written */
    int system_error;   /* with TARVINEL_MAIL_WRITE_FAILED */
    char reason[256];   /* with any failure, in English, NUL-terminated */
};

typedef int (*tarvinel_mail_abi_fn)(void);
/* Reads the mail at input_fd (from its start; a regular file or another
 * seekable descriptor, read only, left open) and writes, at output_fd's
 * position, the bytes of each text part of each message, decoded by its
 * declared transfer encoding (base64, quoted-printable; any other as it
 * stands), one after another, each ending with a line end. Text parts: the
 * body's and the attachments' of type text/ (of an alternative, its plain
 * text alone), and any part whose file name ends in .trv. */
typedef int (*tarvinel_mail_write_texts_fn)(int input_fd, int form, int output_fd,
                                            const struct tarvinel_mail_calls* calls,
                                            struct tarvinel_mail_result* result);

#ifdef __cplusplus
}
#endif

#endif
