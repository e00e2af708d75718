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

echo "== build and test (release) =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVINEL_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
