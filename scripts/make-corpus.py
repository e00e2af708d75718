#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses: small valid and damaged
encoded texts of both methods, made here from the text format itself (not by
the program under test), each in the input layout of its harness.

    scripts/make-corpus.py [CORPUS_ROOT]     (default: fuzz/corpus)

Seeds are named seed-*; other files in the folders (inputs saved by fuzzing
runs) are left alone.
"""
import hashlib
import pathlib
import random
import sys

CRLF = b"\r\n"


def pad(data: bytes, group: int) -> bytes:
    n = group - len(data) % group
    return data + bytes(range(1, n + 1))


def groups20(data: bytes) -> list:
    out = []
    padded = pad(data, 13)
    for i in range(0, len(padded), 13):
        n = int.from_bytes(padded[i:i + 13], "big")
        chars = bytearray()
        for k in range(8):
            v = (n >> (13 * (7 - k))) & 8191
            chars += bytes([33 + v // 94, 33 + v % 94])
        out.append(bytes(chars))
    return out


def groups12(data: bytes) -> list:
    out = []
    padded = pad(data, 7)
    for i in range(0, len(padded), 7):
        n = int.from_bytes(padded[i:i + 7], "big")
        out.append(bytes(33 + ((n >> (7 * (7 - k))) & 127) for k in range(8)))
    return out


def lines_of(groups: list, per_line: int) -> list:
    return [b"".join(groups[i:i + per_line]) for i in range(0, len(groups), per_line)]


def header20(name: bytes, count, width) -> bytes:
    return b"*** INICIO *** " + name + b" *** " + str(count).encode() + b" Bytes *** " + str(width).encode() + b" De Ancho ***"


def header12(name: bytes, count) -> bytes:
    return b"*** INICIO *** " + name + b" *** " + str(count).encode() + b" Bytes *** "


def footer(name: bytes, method: str) -> bytes:
    return b"*** FINAL *** " + name + b" *** Codificado en Tarvinel " + method.encode() + b" ***"


def text20(data: bytes, width=4, name=b"abc.txt") -> list:
    return [header20(name, len(data), width)] + lines_of(groups20(data), width) + [footer(name, "2.0")]


def text12(data: bytes, name=b"abc.txt") -> list:
    return [header12(name, len(data))] + lines_of(groups12(data), 9) + [footer(name, "1.2")]


def join(lines: list, end=CRLF) -> bytes:
    return b"".join(line + end for line in lines)


def self_check():
    # The worked examples of the format.
    assert list(groups20(b"abc")[0]) == [66, 47, 59, 33, 34, 68, 33, 81, 54, 117, 37, 42, 99, 37, 57, 91]
    assert groups12(b"abc") == [b"QymQ))'%"]
    assert groups20(b"\xff" * 13)[0] == b"x." * 8
    assert header20(b"abc.txt", 3, 4) == b"*** INICIO *** abc.txt *** 3 Bytes *** 4 De Ancho ***"


def damaged(lines: list, rng: random.Random) -> list:
    """A few one-fault variants of an encoded text."""
    out = []
    data = lines[1]
    for bad in (b" ", b"\t", b"\x7f", b"\xa1", b"\x00", b"\xff"):
        col = rng.randrange(len(data))
        out.append(lines[:1] + [data[:col] + bad + data[col + 1:]] + lines[2:])
    out.append(lines[:1] + [data[:-1]] + lines[2:])             # a short line
    out.append(lines[:1] + [data + b"!"] + lines[2:])           # a long line
    out.append(lines[:1] + [data + b"   \t"] + lines[2:])       # trailing blanks, harmless
    out.append(lines[:-1])                                      # no footer
    out.append(lines[:1] + lines[-1:])                          # no data line
    out.append(lines[:1] + [b""] + lines[1:])                   # empty line first
    out.append([b"From: someone", b"", b"paste below"] + lines)  # text before the header
    out.append(lines + [b"after the footer", b"*** INICIO *** x"])
    out.append(lines[:1])                                       # header is the last line
    out.append([lines[0] + b"   "] + lines[1:])                 # header with trailing blanks
    return out


def hostile_headers() -> list:
    body = lines_of(groups20(b"abc"), 4)
    foot = [footer(b"abc.txt", "2.0")]
    heads = [
        b"*** INICIO *** ../../etc/passwd *** 3 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** ..\\..\\boot.ini *** 3 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** .. *** 3 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** a\x01b\x1bc *** 3 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** caf\xe9 \x80 *** 3 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** noasterisk",
        b"*** INICIO ***",
        b"*** INICIO *** x ***3",
        b"*** INICIO *** abc.txt *** 99999999999 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** abc.txt *** 2147483648 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** abc.txt *** -3 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** abc.txt *** $3 Bytes *** 4 De Ancho ***",
        b"*** INICIO *** abc.txt ***  Bytes *** 4 De Ancho ***",
        b"*** INICIO *** abc.txt *** 3 Bytes *** x De Ancho ***",
        b"*** INICIO *** abc.txt *** 3 Bytes *** 9 De Ancho ***",
        b"*** INICIO *** abc.txt *** 3 Bytes *** 0 De Ancho ***",
    ]
    return [[h] + body + foot for h in heads]


def texts() -> list:
    rng = random.Random(20240611)
    out = []
    samples = [b"", b"a", b"abc", bytes(range(12)), bytes(range(13)), bytes(rng.randrange(256) for _ in range(51)),
               bytes(rng.randrange(256) for _ in range(52)), b"\xff" * 63, bytes(rng.randrange(256) for _ in range(130))]
    for data in samples:
        for width in (1, 2, 3, 4, 5):
            out.append(join(text20(data, width)))
        out.append(join(text12(data)))
    for lines in (text20(b"abc"), text12(b"abc"), text20(bytes(range(60)), 2), text12(bytes(range(70)))):
        out.extend(join(v) for v in damaged(lines, rng))
        out.append(join(lines, b"\n"))                      # LF line ends
        out.append(join(lines, b"\r"))                      # CR alone
        out.append(join(lines) + b"\x1a" + b"garbage")      # Ctrl-Z after the footer
        out.append(join(lines[:2]) + b"\x1a" + join(lines[2:]))
        out.append(join(lines) + join(lines))               # two envelopes
    out.extend(join(v) for v in hostile_headers())
    out += [b"", b"\r\n", b"\n\r", b"*** INICIO ***\r\n", b"*** FINAL ***\r\n", b"\x1a"]
    return out


INTEGERS = [b"0", b"3", b"-3", b"+7", b"  42", b"2147483647", b"2147483648", b"-2147483648", b"-2147483649",
            b"$7FFFFFFF", b"$80000000", b"-$80000000", b"0x1f", b"0XAbC", b"x10", b"X10", b"", b" ", b"-", b"$",
            b"0x", b"12a", b"1 ", b"\t1", b"99999999999", b"00000000000000000001", b"--1", b"+-1", b"1e3"]


def seeds(root: pathlib.Path):
    all_texts = texts()
    yield "fuzz_envelope", all_texts
    yield "fuzz_byte_count", all_texts
    yield "fuzz_decode", [bytes([c0, c1, 3, 0]) + t for t in all_texts
                          for c0, c1 in ((0, 0), (1, 0x10))]
    yield "fuzz_line_reader", [bytes([sel, pattern]) + t for t in all_texts[::3]
                               for sel, pattern in ((0, 0), (1, 0xFF), (4, 0x88))]
    yield "fuzz_str_to_int", INTEGERS
    rng = random.Random(7)
    blobs = [b"", b"abc", bytes(range(256)), bytes(rng.randrange(256) for _ in range(200))]
    yield "fuzz_round_trip", [bytes([c0, c1]) + b for b in blobs for c0 in range(16) for c1 in (0, 0x35)]


def main():
    self_check()
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "fuzz" / "corpus"
    for harness, inputs in seeds(root):
        folder = root / harness
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed-*"):
            old.unlink()
        for data in inputs:
            (folder / ("seed-" + hashlib.sha1(data).hexdigest()[:16])).write_bytes(data)
        print(f"{harness}: {len(set(inputs))} seeds in {folder}")


if __name__ == "__main__":
    main()
