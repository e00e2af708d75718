#!/usr/bin/env bash
# End-to-end speed of tarvinel-cli against coreutils base64 on one 1 GiB file.
#
# What it measures
#   encode: tarvinel-cli encode -w 4 -c FILE  vs  base64 -w 76 FILE
#   decode: tarvinel-cli decode -c TEXT       vs  base64 -d B64
#   Every command writes to /dev/null, so the figures are the programs' own
#   work plus reading a file from the page cache (the inputs are read once
#   before timing). The four commands run interleaved, round after round,
#   so that a burst of load from elsewhere on the machine hits both sides of
#   a comparison alike; each figure is the median of the rounds (the best
#   wall time is shown too). The ratios are base64 time / tarvinel-cli time:
#   above 1 means tarvinel-cli is faster. They are given for wall time and
#   for CPU time (user + system), which a machine shared with other work
#   disturbs less. Peak resident memory of the tarvinel-cli runs and the CPU
#   times come from /usr/bin/time (or, without it, from wait4 in python3).
#   Before timing, the decoded text is compared with the file once.
#
#   The checksum's cost, side by side in the same rounds: encode --checksum
#   beside encode, and decode of a text that carries the checksum line
#   (verified) beside decode of one without, to /dev/null and to files on
#   disk; and the SHA-256 of the file alone (openssl dgst, the libcrypto the
#   program hashes with) to /dev/null. The ratios are the time with the
#   checksum over the time without (1.15: 15% more).
#
#   To files on disk (in DIR), the same runs are timed once more beside cp
#   of the same bytes (the text for encoding, the file for decoding):
#   tarvinel-cli as it is (it flushes its output to the disk before renaming
#   it into place), tarvinel-cli under eatmydata (Debian package eatmydata:
#   the flush becomes a no-op; the row is left out without it), cp (which
#   never flushes) and cp followed by sync of the copy. Each output is
#   removed after its run.
#
# How to run
#   bench/e2e.sh [-n ROUNDS] [-d DIR] [CLI]
#     CLI     the tarvinel-cli binary (default: build/cli/tarvinel-cli under
#             the project root); build it in Release for meaningful figures
#     -d DIR  where the 1 GiB random file, its .trv texts (with and without
#             the checksum line) and its base64 text live (default:
#             ${TMPDIR:-/tmp}/tarvinel-e2e); existing files are reused, so
#             later runs skip the set-up; needs ~5 GiB
#     -n N    rounds (default 5)
#     -D      skip the runs to files on disk
#   Example:
#     cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#     cmake --build build-release --target tarvinel-cli
#     bench/e2e.sh build-release/cli/tarvinel-cli
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds=5
dir="${TMPDIR:-/tmp}/tarvinel-e2e"
disk=1
while getopts "n:d:Dh" opt; do
    case "$opt" in
        n) rounds="$OPTARG" ;;
        d) dir="$OPTARG" ;;
        D) disk=0 ;;
        *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
cli="${1:-$root/build/cli/tarvinel-cli}"
[[ -x "$cli" ]] || { echo "e2e.sh: no tarvinel-cli at $cli (give its path)" >&2; exit 2; }
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "e2e.sh: -n needs a positive number" >&2; exit 2; }

file="$dir/random-1GiB.bin"
text="$dir/random-1GiB.trv"
summed="$dir/random-1GiB-checksum.trv"
b64="$dir/random-1GiB.b64"
size=$((1024 * 1024 * 1024))

# ---- set-up ----------------------------------------------------------------

mkdir -p "$dir"
if [[ ! -f "$file" || "$(stat -c %s "$file")" -ne "$size" ]]; then
    echo "creating $file ..."
    head -c "$size" /dev/urandom > "$file.part" && mv "$file.part" "$file"
fi
if [[ ! -s "$text" || "$text" -ot "$file" ]]; then
    echo "encoding $text ..."
    "$cli" encode -f -w 4 -o "$text" "$file"
fi
if [[ ! -s "$summed" || "$summed" -ot "$file" ]]; then
    echo "encoding $summed ..."
    "$cli" encode -f --checksum -w 4 -o "$summed" "$file"
fi
if [[ ! -s "$b64" || "$b64" -ot "$file" ]]; then
    echo "encoding $b64 ..."
    base64 -w 76 "$file" > "$b64.part" && mv "$b64.part" "$b64"
fi
echo "checking that the text decodes to the file ..."
"$cli" decode -c "$text" | cmp -s - "$file" || { echo "e2e.sh: decoded text differs from $file" >&2; exit 1; }
"$cli" decode -c "$summed" | cmp -s - "$file" || { echo "e2e.sh: decoded text differs from $file" >&2; exit 1; }
cat "$file" "$text" "$summed" "$b64" > /dev/null  # into the page cache

# ---- timing ----------------------------------------------------------------

# run_timed NAME COMMAND...: runs COMMAND with stdout to /dev/null and
# appends "wall_s peak_kib user_s system_s" to $results/NAME.
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
if [[ -x /usr/bin/time ]]; then
    run_timed() {
        local name="$1"; shift
        /usr/bin/time -f "%e %M %U %S" -o "$results/$name.last" "$@" > /dev/null
        cat "$results/$name.last" >> "$results/$name"
    }
else
    run_timed() {
        local name="$1"; shift
        python3 - "$@" >> "$results/$name" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
with open(os.devnull, "wb") as null:
    proc = subprocess.Popen(sys.argv[1:], stdout=null)
    _, status, usage = os.wait4(proc.pid, 0)
if status != 0:
    sys.exit("command failed: " + " ".join(sys.argv[1:]))
print(f"{time.monotonic() - start:.3f} {usage.ru_maxrss} {usage.ru_utime:.3f} {usage.ru_stime:.3f}")
PY
    }
fi

# run_to_disk NAME OUTPUT COMMAND...: run_timed with OUTPUT removed before
# and after, so that every run writes a new file.
run_to_disk() {
    local name="$1" out="$2"; shift 2
    rm -f "$out"
    sync  # what earlier runs left to write back is not this run's cost
    run_timed "$name" "$@"
    rm -f "$out"
}
nosync=()
command -v eatmydata > /dev/null && nosync=(eatmydata)
copy_and_sync() { cp "$1" "$2" && sync "$2"; }
export -f copy_and_sync
out="$dir/out.tmp"

disk_round() {
    run_to_disk cli-encode-disk "$out" "$cli" encode -f -w 4 -o "$out" "$file"
    ((${#nosync[@]})) && run_to_disk cli-encode-noflush "$out" "${nosync[@]}" "$cli" encode -f -w 4 -o "$out" "$file"
    run_to_disk cli-encode-disk-checksum "$out" "$cli" encode -f --checksum -w 4 -o "$out" "$file"
    run_to_disk cp-text "$out" cp "$text" "$out"
    run_to_disk cp-text-sync "$out" bash -c 'copy_and_sync "$@"' - "$text" "$out"
    run_to_disk cli-decode-disk "$out" "$cli" decode -f -o "$out" "$text"
    ((${#nosync[@]})) && run_to_disk cli-decode-noflush "$out" "${nosync[@]}" "$cli" decode -f -o "$out" "$text"
    run_to_disk cli-decode-disk-checksum "$out" "$cli" decode -f -o "$out" "$summed"
    run_to_disk cp-file "$out" cp "$file" "$out"
    run_to_disk cp-file-sync "$out" bash -c 'copy_and_sync "$@"' - "$file" "$out"
}

for ((round = 1; round <= rounds; round++)); do
    echo "round $round of $rounds ..."
    # Alternate which side goes first.
    if ((round % 2)); then
        run_timed cli-encode "$cli" encode -w 4 -c "$file"
        run_timed base64-encode base64 -w 76 "$file"
        run_timed cli-decode "$cli" decode -c "$text"
        run_timed base64-decode base64 -d "$b64"
    else
        run_timed base64-encode base64 -w 76 "$file"
        run_timed cli-encode "$cli" encode -w 4 -c "$file"
        run_timed base64-decode base64 -d "$b64"
        run_timed cli-decode "$cli" decode -c "$text"
    fi
    run_timed cli-encode-checksum "$cli" encode --checksum -w 4 -c "$file"
    run_timed cli-decode-checksum "$cli" decode -c "$summed"
    run_timed sha256-alone openssl dgst -sha256 "$file"
    if ((disk)); then disk_round; fi
done

# ---- report ----------------------------------------------------------------

python3 - "$results" "$size" <<'PY'
import os, statistics, sys
results, size = sys.argv[1], int(sys.argv[2])

def load(name):
    rows = [line.split() for line in open(f"{results}/{name}") if line.strip()]
    wall = [float(r[0]) for r in rows]
    cpu = [float(r[2]) + float(r[3]) for r in rows]
    return wall, cpu, [int(r[1]) for r in rows]

print(f"\n{'command':<16}{'wall s':>8}{'best s':>8}{'cpu s':>8}{'MB/s':>7}{'peak RSS':>11}")
wall, cpu = {}, {}
for name in ["cli-encode", "base64-encode", "cli-decode", "base64-decode"]:
    times, cpus, rss = load(name)
    wall[name], cpu[name] = statistics.median(times), statistics.median(cpus)
    peak = f"{max(rss) / 1024:.1f} MiB" if name.startswith("cli") else ""
    print(f"{name:<16}{wall[name]:>8.2f}{min(times):>8.2f}{cpu[name]:>8.2f}"
          f"{size / wall[name] / 1e6:>7.0f}{peak:>11}")
print("(medians of the rounds; MB/s: binary-side bytes per wall second)")

print()
for what, goal in [("encode", 6.0), ("decode", 10.0)]:
    by_wall = wall[f"base64-{what}"] / max(wall[f"cli-{what}"], 1e-9)
    by_cpu = cpu[f"base64-{what}"] / max(cpu[f"cli-{what}"], 1e-9)
    print(f"{what}: tarvinel-cli is {by_wall:.2f}x as fast as base64 by wall time, "
          f"{by_cpu:.2f}x by CPU time (goal {goal}x)")

print(f"\n{'the checksum':<27}{'wall s':>8}{'best s':>8}{'cpu s':>8}{'MB/s':>7}")
for name in ["cli-encode-checksum", "cli-decode-checksum", "sha256-alone"]:
    times, cpus, _ = load(name)
    wall[name], cpu[name] = statistics.median(times), statistics.median(cpus)
    print(f"{name:<27}{wall[name]:>8.2f}{min(times):>8.2f}{cpu[name]:>8.2f}{size / wall[name] / 1e6:>7.0f}")
for what in ["encode", "decode"]:
    print(f"{what} --checksum to /dev/null: {wall[f'cli-{what}-checksum'] / wall[f'cli-{what}']:.2f}x the time "
          f"without it by wall time, {cpu[f'cli-{what}-checksum'] / cpu[f'cli-{what}']:.2f}x by CPU time")

names = ["cli-encode-disk", "cli-encode-disk-checksum", "cli-encode-noflush", "cp-text", "cp-text-sync",
         "cli-decode-disk", "cli-decode-disk-checksum", "cli-decode-noflush", "cp-file", "cp-file-sync"]
names = [n for n in names if os.path.exists(f"{results}/{n}")]
if names:
    print(f"\nto a file on disk{'':<10}{'wall s':>8}{'best s':>8}{'cpu s':>8}")
    for name in names:
        times, cpus, _ = load(name)
        wall[name], cpu[name] = statistics.median(times), statistics.median(cpus)
        print(f"{name:<27}{wall[name]:>8.2f}{min(times):>8.2f}{cpu[name]:>8.2f}")
    print("(cp-text: cp of the text encode writes; cp-file: of the file decode writes;")
    print(" -sync: followed by sync of the copy; -noflush: under eatmydata)")
    for what, same in [("encode", "text"), ("decode", "file")]:
        print(f"{what} to disk: {wall[f'cli-{what}-disk'] / wall[f'cp-{same}-sync']:.2f}x the time of cp + sync", end="")
        if f"cli-{what}-noflush" in wall:
            print(f"; without the flush {wall[f'cli-{what}-noflush'] / wall[f'cp-{same}']:.2f}x the time of cp", end="")
        print()
    for what in ["encode", "decode"]:
        if f"cli-{what}-disk-checksum" in wall:
            print(f"{what} to disk with the checksum: "
                  f"{wall[f'cli-{what}-disk-checksum'] / wall[f'cli-{what}-disk']:.2f}x the time without it (goal 1.15x)")
PY
