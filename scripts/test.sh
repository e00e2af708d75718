#!/usr/bin/env bash
# Installs what is missing, builds Tarvinel with warnings as errors and runs
# every test. Stages can be skipped with TARVINEL_SKIP_SANITIZE=1 and
# TARVINEL_SKIP_FUZZ=1 for a quicker local loop.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/install-deps.sh

jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

# Each stage says what it took, and the run ends with the list: the figures
# the README quotes for the whole command come from here.
timings=()
stage_started=$SECONDS
stage() {
  if [ -n "${stage_name:-}" ]; then
    timings+=("$(printf '%5d s  %s' $((SECONDS - stage_started)) "$stage_name")")
  fi
  stage_name="$1"
  stage_started=$SECONDS
  [ -n "$stage_name" ] && echo "== $stage_name =="
  return 0
}

stage "build and test (release)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVINEL_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" -LE page

# The offline page in headless Chromium, a stage of its own so that the
# list at the end tells its time apart.
if [ -f build/page/tarvinel.html ]; then
  stage "offline page in a browser"
  ctest --test-dir build --output-on-failure -L page
fi

stage "installed desktop integration and Debian package"
bash build/packaging/desktop_checks.sh

if [ "${TARVINEL_SKIP_SANITIZE:-0}" != 1 ]; then
  stage "build and test (AddressSanitizer + UndefinedBehaviorSanitizer)"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVINEL_SANITIZE=ON \
    -DTARVINEL_WERROR=ON -DTARVINEL_BUILD_BENCH=OFF
  cmake --build build-asan -j "$jobs"
  # Any report ends the test that made it. Leaks inside the system's own
  # libraries (fonts, GL) are suppressed by name; ours are reported.
  ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi

if [ "${TARVINEL_SKIP_FUZZ:-0}" != 1 ]; then
  stage "fuzz (each fuzzer about 60 s from the saved corpus)"
  ./scripts/fuzz.sh -t 60 -j "$jobs"
fi

stage ""
echo "== time per stage =="
printf '%s\n' "${timings[@]}"
printf '%5d s  in all\n' "$SECONDS"
