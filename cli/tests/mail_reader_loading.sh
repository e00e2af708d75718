#!/usr/bin/env bash
# The mail reader is loaded only for a mail: the program links neither GMime
# nor glib, a run on any other input loads neither, and a mail loads both.
# A copy of the program without the reader beside it, or with one that
# others may change, reads a mail as it stands, with one note.
#   mail_reader_loading.sh CLI READER FROM_PROGRAM PYTHON MAKE_MAILS
# FROM_PROGRAM: the reader's folder relative to the program's.
set -euo pipefail
cli="$1" reader="$2" from_program="$3" python="$4" make_mails="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# What the dynamic loader brings in during a run (glibc's own trace).
loaded() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -E 'calling init: ' || true; }

if ldd "$cli" | grep -Eq 'gmime|glib|gobject'; then fail "the program links the mail library"; fi

head -c 5000 /dev/urandom > file.bin
"$cli" encode file.bin
mv file.bin original.bin
"$python" "$make_mails" body mail.eml file.trv

if loaded "$cli" decode -c file.trv | grep -Eq 'tarvinel-mail|gmime|glib'; then
  fail "a run on a text alone loaded the mail reader"
fi
loaded "$cli" decode -c mail.eml | grep -q 'tarvinel-mail\.so' || fail "a mail did not load the mail reader"
loaded "$cli" decode -c mail.eml | grep -q 'libgmime-3\.0' || fail "the mail reader did not load GMime"

# A copy of the program where no reader lies beside it.
mkdir -p alone/bin
cp "$cli" alone/bin/
alone/bin/tarvinel-cli decode -c mail.eml > decoded.bin 2> note.txt || fail "a mail read as it stands failed: $(cat note.txt)"
cmp -s decoded.bin original.bin || fail "a mail read as it stands gave other bytes"
test "$(wc -l < note.txt)" -eq 1 || fail "not one note: $(cat note.txt)"
grep -q '^tarvinel-cli: mail.eml: starts as a mail, but the mail reader could not be loaded (.*tarvinel-mail\.so.*); read as it stands$' note.txt \
  || fail "no clear note: $(cat note.txt)"

# A reader that others may change is not loaded, not even by root.
mkdir -p shared/bin "shared/bin/$from_program"
cp "$cli" shared/bin/
cp "$reader" "shared/bin/$from_program/"
chmod g+w "shared/bin/$from_program/$(basename "$reader")"
if loaded shared/bin/tarvinel-cli decode -c mail.eml | grep -q 'tarvinel-mail\.so'; then
  fail "a reader writable by others was loaded"
fi
shared/bin/tarvinel-cli decode -c mail.eml 2>&1 >/dev/null | grep -q 'owned by another user or writable by others' \
  || fail "no note of a reader writable by others"
echo ok
