#!/usr/bin/python3
"""What a screen reader learns of the window, read through AT-SPI.

The window runs on an X server with the accessibility bus of a desktop
session, and this script listens as a screen reader does: it finds the
controls by their roles and names, presses GO! through the button's
action, and records the events the run sends. The in-process tests see
Qt's accessibility interfaces; only this one sees what leaves the process.

Run it inside a private session bus and X server:
    dbus-run-session -- xvfb-run -a screen_reader_test.py WINDOW CLI
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WINDOW = CLI = None
# A run, its events and a dialog take well under a second; the margin is for
# a loaded machine.
PATIENCE_SECONDS = 30


def start_accessibility_bus():
    """The bus a desktop session starts for assistive technologies."""
    launcher = "/usr/libexec/at-spi-bus-launcher"
    process = subprocess.Popen([launcher, "--launch-immediately"])
    time.sleep(0.5)
    return process


class ScreenReader:
    """Records events and walks the tree as an assistive program does."""

    EVENTS = ("object:property-change:accessible-name", "object:state-changed:showing",
              "window:activate")

    def __init__(self, pyatspi):
        self.atspi = pyatspi
        self.events = []
        for kind in self.EVENTS:
            pyatspi.Registry.registerEventListener(self._record, kind)

    def _record(self, event):
        try:
            source = event.source
            self.events.append((event.type, source.getRoleName(), source.name or "", self.top_level_role(source)))
        except Exception:  # the source may be gone by the time it is read
            pass

    @staticmethod
    def top_level_role(node):
        """The role of the window that holds node: 'alert' for a message box."""
        role = ""
        while node is not None and node.getRoleName() != "application":
            role = node.getRoleName()
            node = node.parent
        return role

    def wait(self, condition):
        """Runs the event loop until condition() holds; False on timeout."""
        from gi.repository import GLib
        deadline = time.monotonic() + PATIENCE_SECONDS
        result = {"met": False}

        def check():
            if condition():
                result["met"] = True
            elif time.monotonic() < deadline:
                return True
            self.atspi.Registry.stop()
            return False

        GLib.timeout_add(100, check)
        self.atspi.Registry.start()
        return result["met"]

    def application(self, name="Tarvinel"):
        desktop = self.atspi.Registry.getDesktop(0)
        return next((app for app in desktop if app is not None and app.name == name), None)

    @staticmethod
    def find(node, role, name_test=lambda name: True, depth=0):
        if node is None or depth > 40:
            return None
        if node.getRoleName() == role and name_test(node.name or ""):
            return node
        for child in node:
            found = ScreenReader.find(child, role, name_test, depth + 1)
            if found is not None:
                return found
        return None

    def heard(self, role, name_test, window="main"):
        """The name changes heard in the main window, or in a message box."""
        return [e for e in self.events
                if e[0] == "object:property-change:accessible-name" and e[1] == role and name_test(e[2])
                and (e[3] == "alert") == (window == "alert")]


class WindowUnderScreenReader(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.bus = start_accessibility_bus()
        import pyatspi
        cls.reader = ScreenReader(pyatspi)

    @classmethod
    def tearDownClass(cls):
        cls.bus.terminate()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarvinel-reader-")
        self.window = None
        self.reader.events.clear()

    def tearDown(self):
        if self.window is not None:
            self.window.terminate()
            self.window.wait(10)
        shutil.rmtree(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def encoded_sample(self):
        """A text of 5,000 bytes in a folder of its own, its original aside."""
        original = self.path("original.bin")
        with open(original, "wb") as f:
            f.write(bytes((i * 37 + 11) % 256 for i in range(5000)))
        subprocess.run([CLI, "encode", "--name", "doc.bin", "-o", self.path("doc.trv"), original], check=True)
        return original

    def open_window(self, *arguments):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.window = subprocess.Popen([WINDOW, *arguments], env=environment)
        self.assertTrue(self.reader.wait(lambda: self.go_button() is not None), "the window never showed GO!")

    def go_button(self):
        app = self.reader.application()
        return ScreenReader.find(app, "push button", lambda name: name.startswith("GO"))

    def test_controls_are_named_as_a_reader_announces_them(self):
        self.encoded_sample()
        self.open_window(self.path("doc.trv"))
        app = self.reader.application()
        tabs = ScreenReader.find(app, "page tab list")
        self.assertEqual(tabs.name, "Codificar o Decodificar")
        for label in ("Método de Codificación:", "Ancho de Codificación:"):
            self.assertIsNotNone(ScreenReader.find(app, "combo box", lambda name, l=label: name == label),
                                 f"no combo box named {label!r}")
        gauge = ScreenReader.find(app, "progress bar")
        self.assertIsNotNone(gauge)
        actions = gauge.queryAction() if "Action" in gauge.get_interfaces() else None
        names = [actions.getName(i) for i in range(actions.nActions)] if actions else []
        self.assertFalse({"increase", "decrease"} & {n.lower() for n in names}, names)

    def test_the_end_of_a_run_is_heard(self):
        original = self.encoded_sample()
        self.open_window(self.path("doc.trv"))
        self.go_button().queryAction().doAction(0)
        done = lambda name: name.startswith("Hecho: doc.bin")
        self.assertTrue(self.reader.wait(lambda: self.reader.heard("label", done)),
                        f"no label told the end; heard {self.reader.events}")
        self.assertTrue(filecmp.cmp(original, self.path("doc.bin"), shallow=False))

    def damaged_sample(self, damage):
        self.encoded_sample()
        with open(self.path("doc.trv"), "rb") as f:
            lines = f.read().splitlines(keepends=True)
        with open(self.path("doc.trv"), "wb") as f:
            f.write(b"".join(damage(lines)))

    def press(self, role, name):
        button = ScreenReader.find(self.reader.application(), role, lambda n: n == name)
        self.assertIsNotNone(button, f"no {role} {name!r}")
        button.queryAction().doAction(0)

    def alert_shown(self):
        return any(e[0] == "window:activate" and e[1] == "alert" for e in self.reader.events)

    def test_a_text_cut_off_is_told_in_an_alert(self):
        self.damaged_sample(lambda lines: lines[: len(lines) // 2])
        self.open_window(self.path("doc.trv"))
        self.press("push button", "GO!")
        self.assertTrue(self.reader.wait(self.alert_shown), f"no alert shown; heard {self.reader.events}")
        cut_off = lambda name: "doc.trv" in name and "termina antes de su pie" in name
        self.assertTrue(self.reader.heard("label", cut_off, window="alert"), self.reader.events)
        self.assertFalse(os.path.exists(self.path("doc.bin")))

    def test_a_run_that_fails_is_told_in_an_alert_and_on_the_status_line(self):
        # A data line lost in transit: the header and footer are sound, so
        # the run starts and stops at the gap.
        self.damaged_sample(lambda lines: lines[:20] + lines[21:])
        self.open_window(self.path("doc.trv"))
        self.press("push button", "GO!")
        self.assertTrue(self.reader.wait(self.alert_shown), f"no alert shown; heard {self.reader.events}")
        self.press("push button", "Aceptar")
        # The whole reason, with the file's name: the line shows it cut to fit.
        stopped = lambda name: name.startswith("Detenido") and "doc.trv" in name and "…" not in name
        self.assertTrue(self.reader.wait(lambda: self.reader.heard("label", stopped)),
                        f"the status line told nothing; heard {self.reader.events}")
        self.assertFalse(os.path.exists(self.path("doc.bin")))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: screen_reader_test.py WINDOW CLI")
    WINDOW, CLI = sys.argv[1], sys.argv[2]
    # Qt and the bus launcher want a private runtime folder, as a session has.
    os.environ.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="tarvinel-runtime-"))
    unittest.main(argv=[sys.argv[0], "-v"])
