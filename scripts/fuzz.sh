#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, ASan + UBSan) in build-fuzz and runs
# each from its saved corpus for as long as asked.
#
#   scripts/fuzz.sh [-t SECONDS] [-r RUNS] [-j JOBS] [-n] [HARNESS...]
#
#   -t SECONDS  run time of each fuzzer (default 60 unless -r is given)
#   -r RUNS     executions of each fuzzer (with -t: whichever comes first)
#   -j JOBS     fuzzers run at the same time (default 1)
#   -n          without AddressSanitizer, in build-fuzz-fast: about 30 times
#               more runs per second, for campaigns of millions of runs
#   HARNESS     names from fuzz/harnesses.cmake (default: all)
#
# New inputs go to build-fuzz/corpus/HARNESS (the saved corpus in
# fuzz/corpus is only read), crashes to build-fuzz/artifacts/HARNESS/, the
# output of each run to build-fuzz/logs/HARNESS.log. Exits 1 when a fuzzer
# found a crash or a broken property. Afterwards, keep what widened coverage:
#   build-fuzz/fuzz/HARNESS -merge=1 fuzz/corpus/HARNESS build-fuzz/corpus/HARNESS
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

limit=()
jobs=1
asan=ON
while getopts "t:r:j:n" opt; do
  case "$opt" in
    t) limit+=(-max_total_time="$OPTARG") ;;
    r) limit+=(-runs="$OPTARG") ;;
    j) jobs="$OPTARG" ;;
    n) asan=OFF; build="$root/build-fuzz-fast" ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ ${#limit[@]} -gt 0 ] || limit=(-max_total_time=60)

all="$(sed -n '/set(TARVINEL_FUZZ_HARNESSES/,/)/p' "$root/fuzz/harnesses.cmake" | grep -o 'fuzz_[a-z_0-9]*')"
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || mapfile -t harnesses <<<"$all"

echo "== fuzz build (clang, AddressSanitizer $asan, UBSan) in $build =="
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVINEL_BUILD_FUZZERS=ON -DTARVINEL_FUZZ_ASAN="$asan" -DTARVINEL_BUILD_WINDOW=OFF -DTARVINEL_BUILD_BENCH=OFF \
  -DTARVINEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

dictionary_for() {
  case "$1" in
    fuzz_str_to_int) echo "$root/fuzz/str_to_int.dict" ;;
    fuzz_round_trip) echo "" ;;
    *) echo "$root/fuzz/envelope.dict" ;;
  esac
}

run_one() {
  local h="$1" dict
  dict="$(dictionary_for "$h")"
  mkdir -p "$build/corpus/$h" "$build/artifacts/$h" "$build/logs"
  "$build/fuzz/$h" "${limit[@]}" -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    ${dict:+-dict="$dict"} -artifact_prefix="$build/artifacts/$h/" \
    "$build/corpus/$h" "$root/fuzz/corpus/$h" >"$build/logs/$h.log" 2>&1
}

summary() {
  local h="$1" log="$build/logs/$1.log" runs cov crashes
  runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  cov="$(grep -E '^#[0-9]+.*(DONE|INITED|pulse|NEW|REDUCE)' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)"
  crashes="$(find "$build/artifacts/$h" -type f | wc -l)"
  printf '%-18s runs: %-10s %-22s crashes: %s\n' "$h" "${runs:-?}" "${cov:-cov: ?}" "$crashes"
}

failed=0
running=0
for h in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzzing $h (${limit[*]})"
  ( run_one "$h" || { echo "FAILED: $h (see $build/logs/$h.log)"; touch "$build/logs/$h.failed"; } ) &
  rm -f "$build/logs/$h.failed"
  running=$((running + 1))
done
wait
for h in "${harnesses[@]}"; do [ ! -e "$build/logs/$h.failed" ] || failed=1; done

echo "== fuzz summary =="
for h in "${harnesses[@]}"; do summary "$h"; done
exit "$failed"
