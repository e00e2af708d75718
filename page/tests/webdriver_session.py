"""A headless Chromium driven through chromedriver's WebDriver protocol,
with the standard library alone: what the page's tests and its screenshot
need of it."""
import base64
import json
import os
import socket
import subprocess
import threading
import time
import urllib.error
import urllib.request


class Driver:
    """One chromedriver and one headless Chromium session."""

    def __init__(self, chromedriver, chromium, profile):
        self.port = free_port()
        self.process = subprocess.Popen([chromedriver, f"--port={self.port}"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        deadline = time.monotonic() + 20
        while True:
            try:
                self.call("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        options = {"binary": chromium,
                   "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                            f"--user-data-dir={profile}", "--window-size=900,700"]}
        answer = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {"goog:chromeOptions": options}}})
        self.session = f"/session/{answer['sessionId']}"

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            raise RuntimeError(f"{method} {path}: {error.read().decode(errors='replace')[:500]}") from None

    def cdp(self, command, params):
        return self.call("POST", self.session + "/goog/cdp/execute", {"cmd": command, "params": params})

    def js(self, script, *args):
        return self.call("POST", self.session + "/execute/sync", {"script": script, "args": list(args)})

    def js_async(self, script, *args):
        return self.call("POST", self.session + "/execute/async", {"script": script, "args": list(args)})

    def open(self, url):
        self.call("POST", self.session + "/url", {"url": url})

    def element(self, css):
        answer = self.call("POST", self.session + "/element", {"using": "css selector", "value": css})
        return next(iter(answer.values()))

    def click(self, css):
        self.call("POST", f"{self.session}/element/{self.element(css)}/click", {})

    def choose_file(self, path):
        self.call("POST", f"{self.session}/element/{self.element('#input-file')}/value", {"text": path})

    def screenshot(self, css, path):
        """A PNG of the element `css` matches."""
        picture = self.call("GET", f"{self.session}/element/{self.element(css)}/screenshot")
        with open(path, "wb") as f:
            f.write(base64.b64decode(picture))

    def renderer_rss_mib(self):
        """The largest resident set of this browser's renderer processes (the
        page and its workers), in MiB: the machine may run other browsers."""
        parents = {}
        renderers = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as f:
                    parents[int(pid)] = int(f.read().rsplit(")", 1)[1].split()[1])
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if b"--type=renderer" in f.read():
                        renderers.append(int(pid))
            except (OSError, IndexError, ValueError):
                continue
        largest = 0
        for pid in renderers:
            ancestor = pid
            while ancestor > 1 and ancestor != self.process.pid:
                ancestor = parents.get(ancestor, 0)
            if ancestor != self.process.pid:
                continue
            try:
                with open(f"/proc/{pid}/status") as f:
                    for line in f:
                        if line.startswith("VmRSS:"):
                            largest = max(largest, int(line.split()[1]) // 1024)
            except OSError:
                continue
        return largest

    def quit(self):
        try:
            self.call("DELETE", self.session)
        finally:
            self.process.terminate()
            self.process.wait()


class PeakMemory:
    """Samples a browser's renderer memory while a `with` block lasts."""

    def __init__(self, driver):
        self.driver = driver
        self.peak = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.sample, daemon=True)

    def sample(self):
        while not self.stop.is_set():
            self.peak = max(self.peak, self.driver.renderer_rss_mib())
            time.sleep(0.05)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, probe, seconds=60):
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)
