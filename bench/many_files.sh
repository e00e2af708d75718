#!/usr/bin/env bash
# Many small files in one command, and the start-up of one, measured with
# hyperfine (Debian package hyperfine) side by side in one run.
#
# What it measures
#   many:     tarvinel-cli encode DIR/*.dat          vs  gzip -k --synchronous DIR/*.dat
#             tarvinel-cli decode DIR/*.trv          vs  gzip -d -k --synchronous DIR/*.gz
#             1,000 files of 200 to 1,200 random bytes, in a folder on disk.
#             Both keep every output durable: its bytes are flushed before
#             it is put in place and its folder is flushed (gzip's
#             --synchronous does as much); gzip without it is shown too.
#   start-up: tarvinel-cli encode -c ONE.dat         vs  base64 ONE.dat
#             one 600-byte file, output to /dev/null: what a process costs
#             before it does any work worth the name.
#   The figures are ratios of means taken in the same hyperfine run, which
#   alternates nothing but warms up and repeats each command; run it on a
#   quiet machine and read the ratios, not the times.
#
# Usage: bench/many_files.sh [CLI]
#     CLI  the tarvinel-cli binary (default: build/cli/tarvinel-cli under the
#          source folder); build it as a release (RelWithDebInfo) first.
#   TMPDIR chooses where the files go (it must be on a disk, not tmpfs, for
#   the flushes to cost what they cost).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/cli/tarvinel-cli}"
[[ -x "$cli" ]] || { echo "many_files.sh: no tarvinel-cli at $cli (give its path)" >&2; exit 2; }
command -v hyperfine > /dev/null || { echo "many_files.sh: needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/var/tmp}/tarvinel-many.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/plain" "$work/texts" "$work/gz"
python3 - "$work" <<'EOF'
import os, random, sys
work = sys.argv[1]
rng = random.Random(1)
for i in range(1000):
    data = rng.randbytes(rng.randint(200, 1200))
    for folder in ("plain", "texts", "gz"):
        with open(os.path.join(work, folder, f"f{i:04}.dat"), "wb") as f:
            f.write(data)
with open(os.path.join(work, "one.dat"), "wb") as f:
    f.write(rng.randbytes(600))
EOF
(cd "$work/texts" && "$cli" encode -- *.dat && rm -- *.dat)
(cd "$work/gz" && gzip -- *.dat)

json="$work/results"
mkdir "$json"
hyperfine --warmup 1 --runs 10 --export-json "$json/encode.json" \
  --prepare "rm -f $work/plain/*.trv $work/plain/*.gz" \
  -n "tarvinel-cli encode" "cd $work/plain && $cli encode -- *.dat" \
  -n "gzip -k --synchronous" "cd $work/plain && gzip -k --synchronous -- *.dat" \
  -n "gzip -k" "cd $work/plain && gzip -k -- *.dat"
hyperfine --warmup 1 --runs 10 --export-json "$json/decode.json" \
  --prepare "rm -f $work/texts/*.dat $work/gz/*.dat" \
  -n "tarvinel-cli decode" "cd $work/texts && $cli decode -- *.trv" \
  -n "gzip -d -k --synchronous" "cd $work/gz && gzip -d -k --synchronous -- *.gz" \
  -n "gzip -d -k" "cd $work/gz && gzip -d -k -- *.gz"
hyperfine -N --warmup 20 --runs 300 --export-json "$json/startup.json" \
  -n "tarvinel-cli encode -c" "$cli encode -c $work/one.dat" \
  -n "base64" "base64 $work/one.dat"

python3 - "$json" <<'EOF'
import json, os, sys
folder = sys.argv[1]
def means(name):
    with open(os.path.join(folder, name + ".json")) as f:
        return {r["command"]: r["mean"] for r in json.load(f)["results"]}
print()
for name, ours, theirs in (("encode", "tarvinel-cli encode", "gzip -k --synchronous"),
                           ("decode", "tarvinel-cli decode", "gzip -d -k --synchronous"),
                           ("startup", "tarvinel-cli encode -c", "base64")):
    m = means(name)
    print(f"{name}: {ours} {m[ours] * 1000:.2f} ms, {theirs} {m[theirs] * 1000:.2f} ms, "
          f"ratio {m[ours] / m[theirs]:.2f}")
EOF
