#!/usr/bin/env python3
"""The offline page against tarvinel-cli on the same file: one random file
of SIZE MiB is encoded, and its text decoded, by the CLI and by each page
given (e.g. the page as built now and an earlier copy of it, side by side in
one run), ROUNDS times, interleaved. The page runs in headless Chromium from
file://, timed from the press of GO! to the offer to save (read, codec and
the Blob it offers); the CLI's whole process is timed, writing a file.
Prints per direction the median MB/s of each and its ratio to the CLI's,
and the renderer's largest resident memory seen during the page's runs: the
machine is shared, so compare ratios, not seconds.

  bench/page_vs_cli.py --cli build/cli/tarvinel-cli \\
      --page build/page/tarvinel.html [--page OTHER.html] [--size 128] [--rounds 3]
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
from webdriver_session import Driver, PeakMemory, wait_for  # noqa: E402


class PageRunner:
    def __init__(self, args, work, page):
        self.driver = Driver(args.chromedriver, args.chromium, tempfile.mkdtemp(dir=work))
        # The save picker would wait for a person: the page offers a Blob.
        self.driver.cdp("Page.addScriptToEvaluateOnNewDocument",
                        {"source": "delete window.showSaveFilePicker; delete Window.prototype.showSaveFilePicker;"})
        self.page = page

    def run(self, tab, path):
        """Seconds from GO! to the offer to save, the renderer's peak MiB
        and its MiB at rest before GO!."""
        d = self.driver
        d.open("file://" + self.page)  # a fresh page: no earlier run's Blob held
        wait_for("the self-test", lambda: d.js(
            "return document.getElementById('form').getAttribute('aria-busy') === 'false'"))
        d.click("#tab-" + tab)
        d.choose_file(path)
        wait_for("the chosen file", lambda: d.js(
            "return document.getElementById('form').getAttribute('aria-busy') === 'false' &&"
            " document.getElementById('input-name').textContent === arguments[0]", os.path.basename(path)))
        rest = d.renderer_rss_mib()
        with PeakMemory(d) as memory:
            start = time.monotonic()
            d.click("#go")
            self.accept_large_output()
            outcome = wait_for("the run's end", lambda: d.js(
                "if (!document.getElementById('save-row').hidden) return 'saved';"
                " return document.getElementById('message').textContent || null"), 1200)
            seconds = time.monotonic() - start
        if outcome != "saved":
            raise RuntimeError(f"{self.page}: {tab} failed: {outcome}")
        return seconds, memory.peak, rest

    def accept_large_output(self):
        """Says yes to going on with an output of more than 512 MiB, which
        the page asks about when it gathers the output in the Blob store."""
        try:
            self.driver.call("POST", self.driver.session + "/alert/accept", {})
        except RuntimeError:
            pass  # no question asked

    def quit(self):
        self.driver.quit()


def cli_run(cli, direction, source, output):
    start = time.monotonic()
    subprocess.run([cli, direction, "-f", "-o", output, source], check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--page", action="append", required=True)
    parser.add_argument("--size", type=int, default=128, help="MiB")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--chromium", default=shutil.which("chromium"))
    parser.add_argument("--chromedriver", default=shutil.which("chromedriver"))
    args = parser.parse_args()
    pages = [os.path.abspath(p) for p in args.page]
    work = tempfile.mkdtemp(prefix="tarvinel-page-bench.")
    try:
        plain = os.path.join(work, "input.bin")
        with open(plain, "wb") as f:
            f.write(os.urandom(args.size << 20))
        text = os.path.join(work, "input.trv")
        subprocess.run([args.cli, "encode", "-f", "-o", text, plain], check=True, stdout=subprocess.DEVNULL)
        runners = [PageRunner(args, work, page) for page in pages]
        try:
            report(args, work, plain, text, runners)
        finally:
            for runner in runners:
                runner.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(args, work, plain, text, runners):
    megabytes = (args.size << 20) / 1e6
    for direction, source in (("encode", plain), ("decode", text)):
        tab = "encode" if direction == "encode" else "decode"
        times = {"cli": []}
        peaks = {}
        rests = {}
        for round_ in range(args.rounds):
            sides = ["cli"] + list(range(len(runners)))
            if round_ % 2:
                sides.reverse()
            for side in sides:
                if side == "cli":
                    seconds = cli_run(args.cli, direction, source, os.path.join(work, "out"))
                    times["cli"].append(seconds)
                else:
                    seconds, peak, rest = runners[side].run(tab, source)
                    times.setdefault(side, []).append(seconds)
                    peaks[side] = max(peaks.get(side, 0), peak)
                    rests[side] = max(rests.get(side, 0), rest)
                print(f"{direction} round {round_ + 1} {side if side == 'cli' else 'page ' + str(side + 1)}:"
                      f" {megabytes / seconds:.1f} MB/s", flush=True)
        cli_speed = megabytes / statistics.median(times["cli"])
        print(f"{direction} ({args.size} MiB, median of {args.rounds}): cli {cli_speed:.0f} MB/s")
        for side, runner in enumerate(runners):
            speed = megabytes / statistics.median(times[side])
            print(f"  page {side + 1} {speed:.1f} MB/s = {speed / cli_speed:.3f} of the CLI's,"
                  f" renderer at most {peaks[side]} MiB ({rests[side]} at rest)  ({runner.page})")


if __name__ == "__main__":
    main()
