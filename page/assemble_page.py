"""Puts the page together: the form, its style and script, the worker with
the JavaScript of the codec's two modules (with and without WebAssembly's
SIMD), each module's WebAssembly in base64, and the self-test's vectors,
which the native build of the codec's core encodes here so that the page
checks its module against the other build of the same codec. The
Content-Security-Policy allows only the page's own script and style (by
their hashes), the worker made from the page itself, and compiling the
module: nothing is fetched."""
import argparse
import base64
import hashlib
import json
import os
import subprocess
import sys
import tempfile

# The self-test's input: every byte value, in an order no run of the
# encoder's takes for granted, and a length that fills no line.
VECTOR_NAME = "prueba.bin"
VECTOR_INPUT = bytes((i * 37 + 11) % 256 for i in range(301))
VECTOR_CASES = [("2.0", 0, w) for w in range(1, 6)] + [("1.2", 1, 0)]


def encoded_natively(encoder, folder):
    source = os.path.join(folder, VECTOR_NAME)
    with open(source, "wb") as f:
        f.write(VECTOR_INPUT)
    cases = []
    for label, method, width in VECTOR_CASES:
        args = [encoder, label, str(width), VECTOR_NAME, source]
        text = subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout
        name = "Tarvinel " + label + (f", ancho {width}" if width else "")
        cases.append({"label": name, "method": method, "width": width, "text": base64.b64encode(text).decode()})
    return {"name": VECTOR_NAME, "input": base64.b64encode(VECTOR_INPUT).decode(), "cases": cases}


def inline(text, what):
    # Inside a script element only its end tag ends it.
    if "</script" in text.lower():
        sys.exit(f"assemble_page: {what} holds '</script', which would end its element")
    return text


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    parser = argparse.ArgumentParser()
    for name in ("template", "style", "script", "worker", "module", "module-wasm", "simd-module", "simd-module-wasm",
                 "encoder", "version", "output"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    read = lambda path: open(path, encoding="utf-8").read()
    in_base64 = lambda path: base64.b64encode(open(path, "rb").read()).decode()
    style = read(args.style)
    script = inline(read(args.script), args.script)
    worker = inline("\n".join(read(path) for path in (args.module, args.simd_module, args.worker)), "the worker")
    with tempfile.TemporaryDirectory() as folder:
        vectors = inline(json.dumps(encoded_natively(args.encoder, folder)), "the self-test")
    csp = "; ".join([
        "default-src 'none'",
        f"script-src {digest(script)} 'wasm-unsafe-eval'",
        f"style-src {digest(style)}",
        "worker-src blob:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    page = read(args.template)
    for key, value in (("@CSP@", csp), ("@VERSION@", args.version), ("@STYLE@", style), ("@WORKER@", worker),
                       ("@MODULE@", in_base64(args.module_wasm)), ("@SIMD_MODULE@", in_base64(args.simd_module_wasm)),
                       ("@SELFTEST@", vectors), ("@SCRIPT@", script)):
        page = page.replace(key, value, 1)
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(temporary, args.output)


if __name__ == "__main__":
    main()
