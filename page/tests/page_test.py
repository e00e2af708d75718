#!/usr/bin/env python3
"""The offline page in headless Chromium, opened from file:// and driven
through chromedriver (WebDriver, standard library only): what it encodes is
the command line's text byte for byte, what it decodes the original bytes,
for both methods and every width; a damaged or altered text gets its
Spanish message and nothing to save, then its recovery; a file of several
texts has its later texts offered; a header's name reaches the page as
text only; a page whose self-test fails refuses to run; Chromium runs the
codec's SIMD build, and a browser that does not compile it the other; its
Content-Security-Policy blocks a fetch; a large output without a save
dialog is asked for first. The save picker cannot be answered
from here: the page is opened without showSaveFilePicker and takes the
download path, whose files are compared."""
import argparse
import base64
import hashlib
import http.server
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

from webdriver_session import Driver, PeakMemory, wait_for


class PageTests:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.driver = Driver(args.chromedriver, args.chromium, os.path.join(work, "profile"))
        self.downloads = os.path.join(work, "downloads")
        self.failures = []
        # The save picker cannot be answered through the protocol: without it
        # the page offers its Blob as a download.
        self.driver.cdp("Page.addScriptToEvaluateOnNewDocument",
                        {"source": "delete window.showSaveFilePicker; delete Window.prototype.showSaveFilePicker;"})

    def load(self, page):
        self.driver.open("file://" + page)
        wait_for("the page's self-test", lambda: self.driver.js(
            "return document.getElementById('form').getAttribute('aria-busy') === 'false' ||"
            " document.getElementById('message').textContent !== ''"))

    def cli(self, *args):
        return subprocess.run([self.args.cli, *args], check=True, stdout=subprocess.PIPE).stdout

    def form_text(self, id_):
        return self.driver.js(f"return document.getElementById('{id_}').textContent")

    def select(self, id_, value):
        self.driver.js(f"const e = document.getElementById('{id_}'); e.value = arguments[0];"
                       " e.dispatchEvent(new Event('change'));", value)

    def choose(self, tab, path):
        """The file chosen by Buscar on `tab`, once the page has read it."""
        self.driver.click("#tab-" + tab)
        self.driver.choose_file(path)
        wait_for("the chosen file", lambda: self.driver.js(
            "return document.getElementById('form').getAttribute('aria-busy') === 'false' &&"
            " document.getElementById('input-name').textContent === arguments[0]", os.path.basename(path)))

    def run_and_save(self, clicked=False, digest=False):
        """GO! (unless `clicked` already), then the saved file's bytes (its
        SHA-256 when `digest`: a large file is removed once hashed), or the
        page's message."""
        if not clicked:
            self.driver.click("#go")
        outcome = wait_for("the run's end", lambda: self.driver.js(
            "if (!document.getElementById('save-row').hidden) return 'saved';"
            " const m = document.getElementById('message').textContent; return m ? 'message' : null"))
        if outcome == "message":
            return None, self.form_text("message")
        return self.download("#save", digest), ""

    def download(self, button, digest=False):
        """The name and bytes (SHA-256 when `digest`, the file removed) of
        the file saved by clicking `button`."""
        folder = tempfile.mkdtemp(dir=self.work)
        self.driver.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        self.driver.click(button)
        name = wait_for("the download", lambda: next(
            (n for n in os.listdir(folder) if not n.endswith(".crdownload")), None))
        path = os.path.join(folder, name)
        size = -1
        while os.path.getsize(path) != size:  # the browser may still be writing it
            size = os.path.getsize(path)
            time.sleep(0.05)
        if digest:
            hashed = file_sha256(path)
            os.remove(path)
            return name, hashed
        with open(path, "rb") as f:
            return name, f.read()

    def case(self, name, test):
        started = time.monotonic()
        try:
            test()
            print(f"ok    {name} ({time.monotonic() - started:.2f} s)")
        except Exception:
            self.failures.append(name)
            print(f"FAIL  {name}")
            traceback.print_exc()

    # --- the cases -------------------------------------------------------

    def test_round_trips(self):
        source = os.path.join(self.work, "informe final.dat")
        rng = random.Random(21)
        with open(source, "wb") as f:
            f.write(bytes(rng.getrandbits(8) for _ in range(40_003)))
        with open(source, "rb") as f:
            original = f.read()
        layouts = [("2.0", str(w)) for w in range(1, 6)] + [("1.2", None)]
        for method, width in layouts:
            label = f"Tarvinel {method}" + (f", width {width}" if width else "")

            def encode():
                expected = self.cli("encode", "-m", method, *(["-w", width] if width else []), "-c", "--", source)
                self.choose("encode", source)
                assert self.driver.js("return document.getElementById('output-name').value") == "informe final.trv"
                self.select("method", "1" if method == "1.2" else "0")
                if width:
                    self.select("width", width)
                saved, message = self.run_and_save()
                assert saved, message
                assert saved[0] == "informe final.trv", saved[0]
                assert saved[1] == expected, f"{len(saved[1])} bytes against the CLI's {len(expected)}"
                text = os.path.join(self.work, f"text-{method}-{width}.trv")
                with open(text, "wb") as f:
                    f.write(expected)

            def decode():
                text = os.path.join(self.work, f"text-{method}-{width}.trv")
                self.choose("decode", text)
                assert self.driver.js("return document.getElementById('method').selectedOptions[0].textContent") \
                    == "Tarvinel " + method
                if width:
                    assert self.driver.js("return document.getElementById('width').value") == width
                saved, message = self.run_and_save()
                assert saved, message
                assert saved[0] == "informe final.dat", saved[0]
                assert saved[1] == original

            self.case("encode, " + label, encode)
            self.case("decode, " + label, decode)

    def test_large_round_trip(self):
        """A file past the worker's read-ahead and output parts (16 MiB each),
        of a size that ends neither on a part nor on a group: every seam
        between the browser's slices, the module's blocks and the Blob's parts
        is crossed, in both directions."""
        source = os.path.join(self.work, "grande.bin")
        original = random.Random(16).randbytes((18 << 20) + 12_345)
        with open(source, "wb") as f:
            f.write(original)
        text = os.path.join(self.work, "grande.trv")
        expected = self.cli("encode", "-m", "2.0", "-w", "3", "-c", "--", source)
        with open(text, "wb") as f:
            f.write(expected)

        def encode():
            self.choose("encode", source)
            self.select("method", "0")
            self.select("width", "3")
            self.record_gauge()
            saved, message = self.run_and_save()
            assert saved, message
            assert saved[1] == expected, f"{len(saved[1])} bytes against the CLI's {len(expected)}"
            self.check_gauge_pace()

        def decode():
            self.choose("decode", text)
            saved, message = self.run_and_save()
            assert saved, message
            assert saved[1] == original, f"{len(saved[1])} bytes against {len(original)}"

        self.case("encode, past the read-ahead and the output's parts", encode)
        self.case("decode, past the read-ahead and the output's parts", decode)

    def test_memory_round_trip(self):
        """256 MiB encoded, and its text decoded, with the renderer's resident
        memory sampled throughout: the input is read in blocks and the output
        leaves the page's processes as it is made, so neither is ever held
        whole. The outputs are compared with the CLI's by hash."""
        source = os.path.join(self.work, "memoria.bin")
        rng = random.Random(256)
        with open(source, "wb") as f:
            for _ in range(16):
                f.write(rng.randbytes(16 << 20))
        text = os.path.join(self.work, "memoria.trv")
        subprocess.run([self.args.cli, "encode", "-m", "2.0", "-w", "4", "-o", text, "--", source], check=True,
                       stdout=subprocess.DEVNULL)
        limit = 300

        def within(tab, path, expected):
            def case():
                self.choose(tab, path)
                if tab == "encode":  # the form keeps the last run's choice
                    self.select("method", "0")
                    self.select("width", "4")
                with PeakMemory(self.driver) as memory:
                    saved, message = self.run_and_save(digest=True)
                assert saved, message
                assert saved[1] == expected, "the output differs from the CLI's"
                assert memory.peak < limit, f"the renderer held {memory.peak} MiB"
                print(f"      the renderer held at most {memory.peak} MiB")
            return case

        try:
            for tab, path, output in (("encode", source, text), ("decode", text, source)):
                self.case(f"{tab} 256 MiB, the renderer under {limit} MiB", within(tab, path, file_sha256(output)))
        finally:
            os.remove(source)
            os.remove(text)

    def record_gauge(self):
        """From here on the page keeps the time of each change of the gauge."""
        self.driver.js(
            "window.gaugeChanges = []; const gauge = document.getElementById('gauge');"
            " new MutationObserver(() => window.gaugeChanges.push([performance.now(),"
            "  gauge.getAttribute('aria-valuenow')])).observe(gauge, {attributes: true,"
            "  attributeFilter: ['aria-valuenow']});")

    def check_gauge_pace(self):
        """The gauge moved at least 4 times a second over the run, counted
        from its first change to its last (the whole run, not one interval,
        so that a loaded machine's pause does not fail it)."""
        changes = self.driver.js("return window.gaugeChanges")
        moving = [t for t, value in changes if value != "0"]
        assert len(moving) >= 2, changes
        seconds = (moving[-1] - moving[0]) / 1000
        assert len(moving) - 1 >= 4 * seconds, f"{len(moving)} changes in {seconds:.2f} s"

    def test_damaged_texts(self):
        source = os.path.join(self.work, "datos.bin")
        with open(source, "wb") as f:
            f.write(bytes(range(256)) * 8)
        text = self.cli("encode", "-w", "2", "-c", "--", source).split(b"\r\n")

        def bad_character():
            damaged = list(text)
            damaged[3] = damaged[3][:4] + b" " + damaged[3][5:]
            path = os.path.join(self.work, "danado.trv")
            with open(path, "wb") as f:
                f.write(b"\r\n".join(damaged))
            self.choose("decode", path)
            saved, message = self.run_and_save()
            assert not saved
            assert message == ("El texto «danado.trv» está dañado en la línea 4: hay un carácter que no es del código"
                               " en la columna 5"), message
            assert self.form_text("status").startswith("Detenido: ")

        def altered_checksum():
            signed = self.cli("encode", "--checksum", "-c", "--", source)
            path = os.path.join(self.work, "firmado.trv")
            with open(path, "wb") as f:
                f.write(signed)
            self.choose("decode", path)
            saved, message = self.run_and_save()
            assert saved and saved[1] == open(source, "rb").read(), message
            lines = signed.split(b"\r\n")
            line = lines[2]
            lines[2] = line[:10] + (b"A" if line[10:11] != b"A" else b"B") + line[11:]
            with open(path, "wb") as f:
                f.write(b"\r\n".join(lines))
            self.choose("decode", path)
            saved, message = self.run_and_save()
            assert not saved
            assert message.startswith("El texto «firmado.trv» fue alterado"), message

        def no_text():
            path = os.path.join(self.work, "carta.txt")
            with open(path, "wb") as f:
                f.write(b"Hola,\r\nno hay nada codificado aqu\xed.\r\n")
            self.choose("decode", path)
            assert self.form_text("message").startswith("«carta.txt» no es un texto de Tarvinel"), \
                self.form_text("message")

        self.case("a damaged text's message", bad_character)
        self.case("a checksum that holds, then one that does not", altered_checksum)
        self.case("a file that holds no text", no_text)

    def test_changed_input(self):
        """The browser refuses to read a file changed since it was chosen:
        the run stops with the input's message and offers nothing, for a
        file read in one block and for one changed past the first blocks."""
        def changed(size):
            def case():
                path = os.path.join(self.work, f"cambiado-{size}.bin")
                with open(path, "wb") as f:
                    f.write(random.Random(size).randbytes(size))
                self.choose("encode", path)
                with open(path, "r+b") as f:
                    f.seek(size // 2)
                    f.write(b"otro")
                os.utime(path, (time.time() + 5, time.time() + 5))
                saved, message = self.run_and_save()
                assert not saved
                assert message.startswith(f"Error de entrada/salida con «cambiado-{size}.bin»"), message
                assert self.form_text("status").startswith("Detenido: ")
            return case

        for size in (1000, 18 << 20):
            self.case(f"a file changed after it was chosen ({size} bytes)", changed(size))

    def test_several_texts(self):
        """A file of four texts: the first is decoded and saved, the others
        offered; a repeat of the first (its name and bytes) is skipped, one
        under the first's name with other bytes is not offered in its
        place, and the new one is saved under its header's name."""
        made = {}
        for name, content, header in (("a.bin", b"primero" * 50, None), ("b.bin", b"segundo" * 70, None),
                                      ("c.bin", b"otro contenido", "a.bin")):
            path = os.path.join(self.work, name)
            with open(path, "wb") as f:
                f.write(content)
            made[name] = (content, self.cli("encode", *(["--name", header] if header else []), "-c", "--", path))
        texts = [made["a.bin"][1], made["b.bin"][1], made["a.bin"][1], made["c.bin"][1]]
        mail = b"Hola, van los archivos:\r\n"
        line_of = []
        for t in texts:
            line_of.append(mail.count(b"\r\n") + 1)
            mail += t
        path = os.path.join(self.work, "correo.trv")
        with open(path, "wb") as f:
            f.write(mail)

        def several():
            self.choose("decode", path)
            saved, message = self.run_and_save()
            assert saved == ("a.bin", made["a.bin"][0]), (saved and saved[0], message)
            assert self.form_text("later-question") == \
                "«correo.trv» contiene 4 textos: se ha decodificado el primero. ¿Decodificar los otros 3?", \
                self.form_text("later-question")
            self.driver.click("#later")
            wait_for("the later texts", lambda: self.driver.js(
                "return !document.getElementById('later-saves').hidden"))
            assert self.form_text("status") == "Hecho: b.bin; 2 textos no se han escrito", self.form_text("status")
            assert self.form_text("message") == (
                f"El texto de la línea {line_of[2]} repite «a.bin», ya decodificado: se ha omitido.\n"
                f"El texto de la línea {line_of[3]} se llama «a.bin», como otro anterior, pero su contenido es"
                " distinto: no se ha escrito sobre aquel."), self.form_text("message")
            buttons = self.driver.js("return [...document.querySelectorAll('#later-saves button')]"
                                     ".map((b) => b.textContent)")
            assert buttons == ["Guardar «b.bin»"], buttons
            assert self.download("#later-saves button") == ("b.bin", made["b.bin"][0])
            # The first text's output is still the one its button saves.
            assert self.download("#save") == ("a.bin", made["a.bin"][0])

        def one():
            self.choose("decode", os.path.join(self.work, "text-2.0-4.trv"))
            saved, message = self.run_and_save()
            assert saved, message
            assert self.driver.js("return document.getElementById('later-row').hidden") is True

        self.case("a file of several texts: the first saved, the others offered, repeats told", several)
        self.case("a file of one text offers no others", one)

    def test_recovery(self):
        """A text strict decoding refuses is offered for recovery: with a
        checksum line that confirms the bytes it is saved as it was; damaged,
        what was lost is told and the output's name marks it; cut before its
        footer, GO! itself offers it."""
        source = os.path.join(self.work, "datos.bin")
        original = bytes(range(256)) * 8
        with open(source, "wb") as f:
            f.write(original)

        def text_with(lines_of, *options):
            lines = self.cli("encode", "-w", "2", *options, "-c", "--", source).split(b"\r\n")
            path = os.path.join(self.work, "recuperar.trv")
            with open(path, "wb") as f:
                f.write(b"\r\n".join(lines_of(lines)))
            return path

        def recovered(path, refused):
            self.choose("decode", path)
            if refused:
                saved, message = self.run_and_save()
                assert not saved and message.startswith(refused), message
            else:
                self.driver.click("#go")
                assert self.form_text("message") == (
                    "El texto «recuperar.trv» termina antes de su pie, la última línea, que dice con qué método se"
                    " codificó: parece cortado."), self.form_text("message")
            wait_for("the offer to recover", lambda: self.driver.js(
                "return !document.getElementById('recover-row').hidden"))
            assert self.form_text("recover-question").startswith("¿Recuperar lo que el texto aún contiene?")
            self.driver.click("#recover")
            wait_for("the recovery", lambda: self.driver.js(
                "return !document.getElementById('save-row').hidden"))
            return self.form_text("message"), self.download("#save")

        def spaced(lines):
            lines[3] = lines[3][:20] + b"  " + lines[3][20:]
            return lines

        def confirmed():
            message, saved = recovered(text_with(spaced, "--checksum"), "El texto «recuperar.trv» está dañado")
            assert message.startswith("Se ha recuperado «datos.bin»: la suma de comprobación SHA-256 confirma que"
                                      " sus 2048 bytes son exactos"), message
            assert saved == ("datos.bin", original), saved[0]

        def hit(lines):
            lines[4] = lines[4][:7] + b"\x01" + lines[4][8:]
            return lines

        def damaged():
            message, saved = recovered(text_with(hit), "El texto «recuperar.trv» está dañado en la línea 5")
            assert message.startswith("Se han recuperado 2048 de 2048 bytes en «datos.bin», que queda marcado como"
                                      " recuperado"), message
            assert "\n- grupos dañados, con caracteres que no son del código (línea 5)" in message, message
            assert saved[0] == "datos (recuperado).bin", saved[0]
            wrong = [i for i in range(len(original)) if saved[1][i] != original[i]]
            assert len(saved[1]) == len(original) and wrong and wrong[-1] - wrong[0] < 13, wrong

        def cut(lines):
            return lines[:12]

        def cut_short():
            message, saved = recovered(text_with(cut), None)
            assert message.startswith("Se han recuperado "), message
            assert "el texto termina antes de tiempo" in message, message
            assert saved[0] == "datos (recuperado).bin", saved[0]
            assert 0 < len(saved[1]) < len(original) and original.startswith(saved[1]), len(saved[1])

        self.case("a recovery the checksum line confirms", confirmed)
        self.case("a damaged text recovered: the damage told, the output marked", damaged)
        self.case("a text cut before its footer: GO! offers its recovery", cut_short)

    def test_hostile_name(self):
        def hostile():
            source = os.path.join(self.work, "x.bin")
            with open(source, "wb") as f:
                f.write(b"contenido")
            name = "<img src=x onerror=\"document.title='owned'\">\u202egpj.exe"
            text = self.cli("encode", "--name", name, "-c", "--", source)
            path = os.path.join(self.work, "nombre.trv")
            with open(path, "wb") as f:
                f.write(text)
            self.choose("decode", path)
            assert self.driver.js("return document.querySelectorAll('img').length") == 0
            output = self.driver.js("return document.getElementById('output-name').value")
            assert "\u202e" not in output and output.endswith("gpj.exe"), output
            saved, message = self.run_and_save()
            assert saved and saved[1] == b"contenido", message
            assert self.driver.js("return document.querySelectorAll('img').length") == 0
            assert self.driver.js("return document.title") != "owned"

        self.case("a header's name is text, never markup", hostile)

    def test_cancel(self):
        def cancelled():
            big = os.path.join(self.work, "grande.bin")
            # A run may outrun the click on a fast machine (or one the test
            # polls slowly): then a larger file, until the click comes first.
            for size in (32 << 20, 256 << 20, 2 << 30):
                with open(big, "wb") as f:
                    f.truncate(size)  # sparse: written at once
                self.choose("encode", big)
                self.driver.click("#go")
                wait_for("the gauge to move", lambda: self.driver.js(
                    "return document.getElementById('gauge').getAttribute('aria-valuenow') !== '0'"))
                self.driver.js(
                    "if (window.cancelObserver) window.cancelObserver.disconnect(); window.cancelAnswer = null;"
                    " window.addEventListener('click', (event) => { if (event.target.id !== 'cancel') return;"
                    "  const clicked = performance.now();"
                    "  window.cancelObserver = new MutationObserver((changes, observer) => { observer.disconnect();"
                    "   window.cancelAnswer = [performance.now() - clicked]; });"
                    "  window.cancelObserver.observe(document.getElementById('status'), {childList: true,"
                    "   characterData: true, subtree: true}); }, {capture: true, once: true});")
                self.driver.click("#cancel")
                if not self.form_text("status").startswith("Hecho"):
                    break
            assert self.form_text("status") == "Cancelado: no se ha escrito nada en grande.trv", self.form_text("status")
            assert self.driver.js("return document.getElementById('save-row').hidden") is True
            # The page's answer, timed inside the page from the click to the
            # status that says so.
            answer = wait_for("the cancel's answer", lambda: self.driver.js("return window.cancelAnswer"))[0]
            assert answer < 500, f"Cancelar answered after {answer:.0f} ms"
            # The run is over, not just hidden: its gauge stays still.
            time.sleep(0.5)
            assert self.driver.js("return document.getElementById('gauge').getAttribute('aria-valuenow')") == "0"
            # A new worker, checked again, runs the next GO!.
            small = os.path.join(self.work, "pequeno.bin")
            with open(small, "wb") as f:
                f.write(b"tras cancelar")
            wait_for("the page to be ready again", lambda: self.driver.js(
                "return document.getElementById('form').getAttribute('aria-busy') === 'false'"))
            self.choose("encode", small)
            self.select("method", "0")
            self.select("width", "4")
            saved, message = self.run_and_save()
            assert saved and saved[1] == self.cli("encode", "-c", "--", small), message

        self.case("Cancelar ends a run, offers nothing, and the next run works", cancelled)

    def test_large_output_warning(self):
        """Without a save dialog a large output is asked for before GO! runs:
        "No" leaves no run and nothing to save, "Sí" runs as usual. The limit
        is lowered through the page's test hook; a file of 512 MiB is not."""
        source = os.path.join(self.work, "mediano.bin")
        with open(source, "wb") as f:
            f.write(random.Random(5).randbytes(3000))

        def asked():
            self.driver.js("window.tarvinelTest.setLargeOutputBytes(2000)")
            self.choose("encode", source)
            status = self.form_text("status")
            self.driver.click("#go")
            question = wait_for("the question", lambda: self.alert_text())
            assert question.startswith("La salida ocupará más de lo que este navegador"), question
            self.driver.call("POST", self.driver.session + "/alert/dismiss", {})
            time.sleep(0.3)
            # No run started: the last run's status stays, and nothing is offered.
            assert self.form_text("status") == status, self.form_text("status")
            assert self.driver.js("return document.getElementById('save-row').hidden") is True
            assert self.driver.js("return document.getElementById('go').disabled") is False

            self.driver.click("#go")
            wait_for("the question", lambda: self.alert_text())
            self.driver.call("POST", self.driver.session + "/alert/accept", {})
            saved, message = self.run_and_save(clicked=True)
            assert saved and saved[1] == self.cli("encode", "-c", "--", source), message

        try:
            self.case("a large output in memory is asked for first, and No runs nothing", asked)
        finally:
            self.driver.js("window.tarvinelTest.setLargeOutputBytes(512 * 1024 * 1024)")

    FAKE_PICKER = (
        "const fake = window.fakeFile = {chunks: [], closes: 0, aborts: 0, hold: arguments[0], release: null};"
        " window.showSaveFilePicker = async () => ({ createWritable: async () => ({"
        "  write: async (chunk) => { fake.chunks.push(new Uint8Array(chunk));"
        "   if (fake.hold && fake.chunks.length === 1) await new Promise((go) => { fake.release = go; }); },"
        "  close: async () => { fake.closes += 1; }, abort: async () => { fake.aborts += 1; } }) });")

    def test_save_dialog_writer(self):
        """The save dialog's path, with a fake file handle whose writable
        records its calls: the bytes written are the CLI's text and the file
        is closed once; Cancelar while it writes aborts it and never closes."""
        source = os.path.join(self.work, "dialogo.bin")
        with open(source, "wb") as f:
            f.write(random.Random(9).randbytes(300_001))
        expected = self.cli("encode", "-c", "--", source)

        def offered():
            self.choose("encode", source)
            self.select("method", "0")
            self.select("width", "4")
            self.driver.click("#go")
            wait_for("the offer to save", lambda: self.driver.js(
                "return !document.getElementById('save-row').hidden"))

        def written():
            offered()
            self.driver.js(self.FAKE_PICKER, False)
            self.driver.click("#save")
            wait_for("the close", lambda: self.driver.js("return window.fakeFile.closes > 0"))
            time.sleep(0.2)
            fake = self.driver.js(
                "const f = window.fakeFile; let s = ''; for (const c of f.chunks) for (const b of c)"
                " s += String.fromCharCode(b); return {bytes: btoa(s), writes: f.chunks.length,"
                " closes: f.closes, aborts: f.aborts}")
            assert base64.b64decode(fake["bytes"]) == expected, "the written bytes differ from the CLI's"
            assert (fake["closes"], fake["aborts"]) == (1, 0), fake

        def aborted():
            offered()
            self.driver.js(self.FAKE_PICKER, True)
            self.driver.click("#save")
            wait_for("the first write", lambda: self.driver.js("return window.fakeFile.release !== null"))
            self.driver.click("#cancel")
            self.driver.js("window.fakeFile.release()")
            wait_for("the abort", lambda: self.driver.js("return window.fakeFile.aborts > 0"))
            time.sleep(0.2)
            fake = self.driver.js("const f = window.fakeFile; return [f.chunks.length, f.closes, f.aborts]")
            assert fake == [1, 0, 1], fake

        try:
            self.case("the save dialog's file gets the CLI's bytes and one close", written)
            self.case("Cancelar while the save dialog's file is written aborts it", aborted)
        finally:
            self.driver.js("delete window.showSaveFilePicker")

    def alert_text(self):
        try:
            return self.driver.call("GET", self.driver.session + "/alert/text")
        except RuntimeError:
            return None

    def test_csp_blocks_fetch(self):
        hits = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                hits.append(self.path)
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                self.wfile.write(b"leaked")

            def log_message(self, *args):
                pass

        server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = f"http://127.0.0.1:{server.server_address[1]}/probe"

        def blocked():
            answer = self.driver.js_async(
                "const done = arguments[arguments.length - 1];"
                " let violated = ''; document.addEventListener('securitypolicyviolation',"
                " (e) => { violated = e.violatedDirective; });"
                " fetch(arguments[0]).then((r) => r.text()).then((t) => done('fetched ' + t),"
                "  (e) => setTimeout(() => done('refused ' + violated), 50));", url)
            assert answer == "refused connect-src", answer
            assert not hits, hits

        try:
            self.case("the Content-Security-Policy blocks a fetch", blocked)
        finally:
            server.shutdown()

    def codec_build(self):
        return self.driver.js("return document.getElementById('form').dataset.codec || null")

    def tampered_page(self):
        """The page with one character of an expected text changed: neither
        build of the module gives the known result any more."""
        with open(self.args.page, encoding="utf-8") as f:
            page = f.read()
        start = page.index('"text": "') + len('"text": "') + 20
        page = page[:start] + ("A" if page[start] != "A" else "B") + page[start + 1:]
        tampered = os.path.join(self.work, "tarvinel-alterado.html")
        with open(tampered, "w", encoding="utf-8") as f:
            f.write(page)
        return tampered

    def assert_refused(self):
        assert self.form_text("message").startswith("Esta copia de la página de Tarvinel está dañada"), \
            self.form_text("message")
        assert self.driver.js("return document.getElementById('go').disabled") is True
        assert self.codec_build() is None

    def test_simd_chosen(self):
        def chosen():
            assert self.codec_build() == "simd", self.codec_build()

        self.case("Chromium runs the codec's SIMD build", chosen)

    def test_self_test_refuses(self):
        def refuses():
            self.load(self.tampered_page())
            self.assert_refused()

        self.case("a self-test that fails refuses the page", refuses)

    def test_without_simd(self):
        """A browser that does not compile WebAssembly's SIMD: here one whose
        WebAssembly.validate refuses the SIMD build's bytes, as such a
        browser's does."""
        refuse_simd = (
            "const validate = WebAssembly.validate;"
            " WebAssembly.validate = function (bytes) {"
            "  const simd = document.getElementById('simd-module');"
            "  if (simd && bytes.length === atob(simd.textContent).length) return false;"
            "  return validate.apply(this, arguments); };")
        script = self.driver.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": refuse_simd})
        source = os.path.join(self.work, "sin simd.dat")
        with open(source, "wb") as f:
            f.write(random.Random(7).randbytes(30_011))

        def falls_back():
            self.load(self.args.page)
            assert self.form_text("message") == "", self.form_text("message")
            assert self.codec_build() == "scalar", self.codec_build()
            for method, option, width in (("2.0", "0", "3"), ("1.2", "1", None)):
                expected = self.cli("encode", "-m", method, *(["-w", width] if width else []), "-c", "--", source)
                self.choose("encode", source)
                self.select("method", option)
                if width:
                    self.select("width", width)
                saved, message = self.run_and_save()
                assert saved, message
                assert saved[1] == expected, f"Tarvinel {method}: {len(saved[1])} bytes against the CLI's"

        def refuses():
            self.load(self.tampered_page())
            self.assert_refused()

        try:
            self.case("without SIMD the page runs the other build, which encodes the CLI's bytes", falls_back)
            self.case("without SIMD a self-test that fails refuses the page", refuses)
        finally:
            self.driver.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})

    def run(self):
        try:
            self.load(self.args.page)
            message = self.form_text("message")
            if message:
                raise AssertionError("the page did not start: " + message)
            self.test_simd_chosen()
            self.test_round_trips()
            self.test_large_round_trip()
            self.test_memory_round_trip()
            self.test_damaged_texts()
            self.test_changed_input()
            self.test_several_texts()
            self.test_recovery()
            self.test_hostile_name()
            self.test_cancel()
            self.test_large_output_warning()
            self.test_save_dialog_writer()
            self.test_csp_blocks_fetch()
            self.test_self_test_refuses()
            self.test_without_simd()
        finally:
            self.driver.quit()
        return not self.failures


def file_sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    for name in ("page", "cli", "chromium", "chromedriver"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    args.page = os.path.abspath(args.page)
    work = tempfile.mkdtemp(prefix="tarvinel-page-")
    try:
        ok = PageTests(args, work).run()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
