#!/usr/bin/env bash
# Installs what is missing, builds Tarvinel and starts it. Arguments go to the
# program (a .trv file opens on the decode tab).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/window/tarvinel ]; then
  exec build/window/tarvinel "$@"
fi
# Until the window is built: the command line's help and a round trip.
build/cli/tarvinel-cli --help
sample="$(mktemp -d)"
head -c 100000 /dev/urandom > "$sample/sample.bin"
build/cli/tarvinel-cli encode -f -o "$sample/sample.trv" "$sample/sample.bin"
build/cli/tarvinel-cli decode -f -o "$sample/back.bin" "$sample/sample.trv"
cmp "$sample/sample.bin" "$sample/back.bin" && echo "round trip OK: $sample"
