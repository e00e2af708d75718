#!/usr/bin/env bash
# Runs the real tarvinel-cli executable: a round trip of each method through
# files and through a pipe, the exit statuses of help and wrong usage, and a
# full standard output, which only the real process's streams can show.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Every byte value, doubled up into a file of 256 KiB.
printf "$(printf '\\%03o' $(seq 0 255))" > sample.bin
for _ in $(seq 1 10); do
  cat sample.bin sample.bin > doubled.bin
  mv doubled.bin sample.bin
done
test "$(wc -c < sample.bin)" -eq 262144

"$cli" --help > help.txt
grep -q encode help.txt
"$cli" --version | grep -q '^tarvinel-cli '

for method in 2.0 1.2; do
  "$cli" encode -m "$method" sample.bin
  test -s sample.trv
  mv sample.bin original.bin
  "$cli" decode sample.trv
  cmp original.bin sample.bin

  "$cli" encode -m "$method" --name piped.bin - < sample.bin \
    | "$cli" decode - > piped.bin
  cmp original.bin piped.bin
  rm sample.trv piped.bin original.bin
done

status=0
"$cli" encode -m 9.9 sample.bin 2> usage.txt || status=$?
test "$status" -eq 2
status=0
"$cli" decode -o out.bin missing.trv 2> failure.txt || status=$?
test "$status" -eq 1
grep -qx 'tarvinel-cli: missing.trv: No such file or directory' failure.txt
test ! -e out.bin

"$cli" encode -o full.trv sample.bin
for command in "--help" "--version" "info full.trv" "encode -c sample.bin" "decode -c full.trv"; do
  status=0
  # shellcheck disable=SC2086  # the command's words are meant to split
  "$cli" $command > /dev/full 2> full.txt || status=$?
  test "$status" -eq 1
  grep -qx 'tarvinel-cli: write error: No space left on device' full.txt
done
# /dev/stdout is the descriptor the shell opened, appending included; the
# link in /dev is never replaced (which, run as root, would put a file there).
printf 'kept|' > appended.bin
"$cli" decode -o /dev/stdout full.trv >> appended.bin
{ printf 'kept|'; cat sample.bin; } | cmp - appended.bin
test -L /dev/stdout
echo "tarvinel-cli round trips OK"
