#!/usr/bin/env python3
"""Takes the README's picture of the offline page: the decode tab after a
run, in headless Chromium, of the page the build made.

    page/screenshot.py [BUILD_DIR]      (default: build)

Writes docs/screenshots/page-decode.png."""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "page", "tests"))
from webdriver_session import Driver, wait_for  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    work = tempfile.mkdtemp(prefix="tarvinel-page-shot-")
    driver = Driver(shutil.which("chromedriver"), shutil.which("chromium"), os.path.join(work, "profile"))
    try:
        source = os.path.join(work, "informe.pdf")
        with open(source, "wb") as f:
            f.write(os.urandom(1_234_567))
        text = os.path.join(work, "informe.trv")
        subprocess.run([os.path.join(build, "cli", "tarvinel-cli"), "encode", "-w", "3", "-o", text, "--", source],
                       check=True)
        driver.open("file://" + os.path.join(build, "page", "tarvinel.html"))
        busy = "return document.getElementById('form').getAttribute('aria-busy') === 'false'"
        wait_for("the page's self-test", lambda: driver.js(busy))
        driver.click("#tab-decode")
        driver.choose_file(text)
        wait_for("the text's header", lambda: driver.js(busy + " && document.getElementById('output-name').value"))
        driver.click("#go")
        wait_for("the run's end", lambda: driver.js("return !document.getElementById('save-row').hidden"))
        picture = os.path.join(root, "docs", "screenshots", "page-decode.png")
        driver.screenshot("main", picture)
        print("wrote", os.path.relpath(picture, root))
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
