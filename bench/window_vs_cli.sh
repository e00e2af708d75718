#!/usr/bin/env bash
# A run from the window against the same run of tarvinel-cli: both encode one
# file of SIZE MiB (and decode its text) with the default method and width,
# ROUNDS times, interleaved and in alternating order so that neither always
# finds the caches warmer. Prints each time and, per direction, the median of
# each and their ratios to the CLI's: the window's whole process (start-up
# included, as a run from the command line would cost) and the window's run
# alone, from the press of GO! to its end (what the user of an open window
# waits for). The CLI's whole process is timed, start-up included. Build with
# -DCMAKE_BUILD_TYPE=Release first.
#
#   bench/window_vs_cli.sh [SIZE_MIB [ROUNDS]]     (default: 1024 5)
#   BUILD=build-release bench/window_vs_cli.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$root/build}"
size="${1:-1024}"
rounds="${2:-5}"
cli="$build/cli/tarvinel-cli"
window="$build/bench/tarvinel_window_run"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvinel-window-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

head -c "$((size * 1024 * 1024))" /dev/urandom > "$work/input.bin"
"$cli" encode -f -o "$work/input.trv" "$work/input.bin"

run() {  # SIDE DIRECTION: one run, its output removed first; prints the
         # process's wall time in ms and, for the window, the run's own
  local side="$1" direction="$2" input output start end inside=""
  if [ "$direction" = encode ]; then input="$work/input.bin" output="$work/out.trv"
  else input="$work/input.trv" output="$work/out.bin"; fi
  rm -f "$output"
  start="$(date +%s%N)"
  if [ "$side" = cli ]; then "$cli" "$direction" -f -o "$output" "$input" > /dev/null
  else inside="$("$window" "$direction" "$input" "$output")"; fi
  end="$(date +%s%N)"
  echo "$(((end - start) / 1000000)) $inside"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for direction in encode decode; do
  : > "$work/cli.$direction"; : > "$work/window.$direction"; : > "$work/go.$direction"
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then order="cli window"; else order="window cli"; fi
    for side in $order; do
      read -r wall inside < <(run "$side" "$direction")
      echo "$wall" >> "$work/$side.$direction"
      if [ "$side" = window ]; then
        echo "$inside" >> "$work/go.$direction"
        echo "$direction round $round window: $wall ms (GO! to the end: $inside ms)"
      else
        echo "$direction round $round cli: $wall ms"
      fi
    done
  done
  c="$(median < "$work/cli.$direction")"
  w="$(median < "$work/window.$direction")"
  g="$(median < "$work/go.$direction")"
  awk -v d="$direction" -v c="$c" -v w="$w" -v g="$g" -v s="$size" 'BEGIN {
    printf "%s %d MiB, medians: CLI %d ms; window %d ms, GO! to the end %d ms; ", d, s, c, w, g
    printf "window/CLI %.3f, GO! to the end/CLI %.3f\n", w / c, g / c }'
done
