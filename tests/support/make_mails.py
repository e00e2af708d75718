#!/usr/bin/env python3
"""Real mails carrying Tarvinel texts, as Python's email package writes them.

    make_mails.py KIND MAIL TEXT...

writes to MAIL one mail (or mbox) of KIND holding the given .trv texts, read
with their line ends as a mail program turns them (LF). The package chooses
each part's transfer encoding itself, as a mail program would: lines over 76
characters make it quoted-printable.

KIND:
  body          one body: words, then each text, words between them
  attachment    a body of words and each text attached as text/plain
                in base64
  mbox          an mbox of one message per text: the first in the body,
                the second in the body with lines over 76 characters
                left to the package, the third attached in base64
  reply         a reply: the first text quoted ("> ") in the body, and
                attached unquoted as the original mail had it
  alternative   the first text in a plain and an HTML alternative, the
                HTML escaping its < > &
  no-text       words and an image, no text
"""
import html
import mailbox
import sys
from email.message import EmailMessage


def text_of(path):
    with open(path, "rb") as f:
        return f.read().decode("ascii").replace("\r\n", "\n")


def message(subject):
    m = EmailMessage()
    m["From"] = "Ana <ana@example.org>"
    m["To"] = "Luis <luis@example.org>"
    m["Subject"] = subject
    m["Date"] = "Wed, 16 Dec 2026 10:00:00 +0000"
    m["Message-ID"] = "<%s@example.org>" % subject.replace(" ", ".")
    return m


def attach(m, text, name):
    m.add_attachment(text.encode("ascii"), maintype="text", subtype="plain", filename=name, cte="base64")


def body(texts):
    m = message("files")
    m.set_content("Hello,\nhere they are:\n\n" + "\nand this one:\n\n".join(texts) + "\nRegards\n")
    return m


def attachment(texts):
    m = message("attached")
    m.set_content("Hello,\nthe files are attached.\n")
    for i, text in enumerate(texts):
        attach(m, text, "file%d.trv" % (i + 1))
    return m


def reply(texts):
    m = message("re files")
    quoted = "".join("> " + line + "\n" for line in texts[0].splitlines())
    m.set_content("Thanks, it arrived.\n\nOn Monday Ana wrote:\n" + quoted)
    attach(m, texts[0], "file1.trv")
    return m


def alternative(texts):
    m = message("alternative")
    m.set_content("Hello,\n\n" + texts[0])
    m.add_alternative("<html><body><pre>\n%s</pre></body></html>\n" % html.escape(texts[0]), subtype="html")
    return m


def no_text(texts):
    m = message("photo")
    m.set_content("Hello,\nno file today, only a photo.\n")
    m.add_attachment(b"\x89PNG\r\n\x1a\n" + bytes(range(256)), maintype="image", subtype="png", filename="p.png")
    return m


def write_mbox(path, texts):
    box = mailbox.mbox(path, create=True)
    makers = [lambda t: body([t]), lambda t: body([t]), lambda t: attachment([t])]
    for i, text in enumerate(texts):
        m = makers[i % 3](text)
        m.replace_header("Subject", "file %d" % (i + 1))
        box.add(m)
    box.flush()
    box.close()


def main():
    kind, path, texts = sys.argv[1], sys.argv[2], [text_of(p) for p in sys.argv[3:]]
    if kind == "mbox":
        write_mbox(path, texts)
        return
    makers = {"body": body, "attachment": attachment, "reply": reply, "alternative": alternative, "no-text": no_text}
    with open(path, "wb") as f:
        f.write(makers[kind](texts).as_bytes())


if __name__ == "__main__":
    main()
