#!/usr/bin/env python3
"""The page's codec in memory, each build of it (with and without
WebAssembly's SIMD) beside tarvinel-cli on the same file, in one run: what
the codec itself reaches in headless Chromium, without reading a File or
gathering a Blob.

One random file of SIZE MiB is chosen in the page. A worker made from the
page's own worker, with both builds, reads it whole into memory, then per
build and method encodes it and decodes its text ROUNDS times, each run's
input in memory and its output counted and dropped, timed inside the
worker. The CLI reads the same file from the page cache (warmed) and writes
to /dev/null, whole process timed. Prints the median MB/s (of the file's
bytes) of each and the page's ratio to the CLI's: the machine is shared,
so compare ratios, not seconds.

  bench/page_codec_speed.py --cli build/cli/tarvinel-cli \\
      --page build/page/tarvinel.html [--size 128] [--rounds 3]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "page", "tests"))
from webdriver_session import Driver, wait_for  # noqa: E402

METHODS = (("2.0", 0, 4), ("1.2", 1, 0))

# Appended to the page's worker: its codec, sources and calls, with a sink
# that only counts, answering one measurement per message.
HARNESS = r"""
const counted = { size: 0, result: null, open() { this.size = 0; }, write(bytes) { this.size += bytes.length; },
  commit() { this.result = this.size; }, drop() {}, room() { return null; } };
class Kept {
  constructor() { this.parts = []; this.result = null; }
  open() { this.parts = []; }
  write(bytes) { this.parts.push(bytes.slice()); }
  commit() {
    const size = this.parts.reduce((n, p) => n + p.length, 0);
    this.result = new Uint8Array(size);
    let at = 0;
    for (const p of this.parts) { this.result.set(p, at); at += p.length; }
    this.parts = [];
  }
  drop() { this.parts = []; }
  room() { return null; }
}
// Both builds in this worker, measured in turn, round after round, after
// one round that lets the engine compile their hot code fully.
onmessage = async (event) => {
  const m = event.data;
  try {
    const input = new Uint8Array(new FileReaderSync().readAsArrayBuffer(m.file));
    const builds = {
      scalar: await createTarvinelModule({ host: host, wasmBinary: m.wasm.scalar }),
      simd: await createTarvinelSimdModule({ host: host, wasmBinary: m.wasm.simd }),
    };
    const encode = (sink) => {
      host.sink = sink;
      return runOn(new BytesSource(input), QUIET_GAUGE, () =>
        call('tv_encode', ['string', 'number', 'number'], ['bench.bin', m.method, m.width]));
    };
    const decode = (text) => {
      host.sink = counted;
      return runOn(new BytesSource(text), QUIET_GAUGE, () => call('tv_decode', ['number', 'number'], [-1, 0]));
    };
    codec = builds.scalar;
    const text = await encode(new Kept());
    const times = { scalar: { encode: [], decode: [] }, simd: { encode: [], decode: [] } };
    const sizes = {};
    for (let r = 0; r <= m.rounds; ++r) {
      for (const build of r % 2 ? ['simd', 'scalar'] : ['scalar', 'simd']) {
        codec = builds[build];
        let start = performance.now();
        sizes.encoded = await encode(counted);
        const encoded = performance.now() - start;
        start = performance.now();
        sizes.decoded = await decode(text);
        const decoded = performance.now() - start;
        if (r === 0) continue;
        times[build].encode.push(encoded);
        times[build].decode.push(decoded);
      }
    }
    postMessage({ times: times, encoded: sizes.encoded, decoded: sizes.decoded });
  } catch (error) {
    postMessage({ failed: String(error) });
  }
};
"""

# Runs in the page: one worker per method.
MEASURE = r"""
const done = arguments[arguments.length - 1];
const [harness, method, width, rounds] = arguments;
const source = document.getElementById('worker-source').textContent + harness;
const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
const bytes = (id) => Uint8Array.from(atob(document.getElementById(id).textContent), (c) => c.charCodeAt(0));
const wasm = { scalar: bytes('module'), simd: bytes('simd-module') };
worker.onmessage = (event) => {
  if (event.data.type === 'progress') return;
  worker.terminate();
  done(event.data);
};
worker.onerror = (event) => { worker.terminate(); done({ failed: event.message }); };
worker.postMessage({ file: document.getElementById('bench-file').files[0], method, width, rounds, wasm });
"""


def cli_seconds(cli, args):
    start = time.monotonic()
    subprocess.run([cli, *args], check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--size", type=int, default=128, help="MiB")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--chromium", default=shutil.which("chromium"))
    parser.add_argument("--chromedriver", default=shutil.which("chromedriver"))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tarvinel-codec-bench.")
    driver = None
    try:
        plain = os.path.join(work, "input.bin")
        with open(plain, "wb") as f:
            f.write(os.urandom(args.size << 20))
        megabytes = (args.size << 20) / 1e6
        driver = Driver(args.chromedriver, args.chromium, os.path.join(work, "profile"))
        driver.open("file://" + os.path.abspath(args.page))
        wait_for("the self-test", lambda: driver.js(
            "return document.getElementById('form').getAttribute('aria-busy') === 'false'"))
        # A file input of the benchmark's own: the form's forgets its file.
        driver.js("const input = document.createElement('input'); input.type = 'file'; input.id = 'bench-file';"
                  " document.body.append(input);")
        driver.call("POST", f"{driver.session}/element/{driver.element('#bench-file')}/value", {"text": plain})
        for label, method, width in METHODS:
            text = os.path.join(work, f"input-{label}.trv")
            layout = ["-m", label] + (["-w", str(width)] if width else [])
            subprocess.run([args.cli, "encode", *layout, "-f", "-o", text, plain], check=True)
            cli = {"encode": [], "decode": []}
            for _ in range(args.rounds):
                cli["encode"].append(cli_seconds(args.cli, ["encode", *layout, "-c", "--", plain]))
                cli["decode"].append(cli_seconds(args.cli, ["decode", "-c", "--", text]))
            answer = driver.js_async(MEASURE, HARNESS, method, width, args.rounds)
            if "failed" in answer:
                raise RuntimeError(f"Tarvinel {label}: {answer['failed']}")
            if answer["decoded"] != args.size << 20 or answer["encoded"] != os.path.getsize(text):
                raise RuntimeError(f"Tarvinel {label}: sizes {answer} differ from the CLI's")
            page = answer["times"]
            for direction in ("encode", "decode"):
                cli_speed = megabytes / statistics.median(cli[direction])
                line = f"Tarvinel {label} {direction} ({args.size} MiB, median of {args.rounds}):"
                line += f" cli {cli_speed:.0f} MB/s"
                for build in ("scalar", "simd"):
                    speed = megabytes / (statistics.median(page[build][direction]) / 1000)
                    line += f"; {build} {speed:.0f} MB/s = {speed / cli_speed:.2f} of the CLI's"
                print(line, flush=True)
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
