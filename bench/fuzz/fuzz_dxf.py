#!/usr/bin/env python3
"""Fuzz run of the drawing reader, writer and batch plot through gcadhost.

Mutates the public drawings with a fixed seed (mutant i depends only on the seed and i, so any one mutant can be
made again alone), writes the mutants to a temporary folder and, for each gcadhost build given:
  open   gcadhost --info --save saved.dxf mutant.dxf    (the counts after open; the drawing saved)
  reopen gcadhost --info saved.dxf                      (the counts after save and reopen)
  plot   gcadhost --load <plug-in> --script <batch plot to PDF> mutant.dxf
each with a timeout. A mutant is classified by its worst run:
  crash   a signal, a sanitizer report, or an exception that reached main
  hang    a run past the timeout: processor time past it, or wall-clock time past three times it (20 s by
          default; three times that for a sanitizer build, which runs that much slower)
  drop    silent drop: fewer entity records after open than the mutant holds readable (those of ENTITIES, and
          those between BLOCK and ENDBLK in BLOCKS, a section ending at its ENDSEC or at a SECTION or EOF where
          that is missing; text drawings) or a layout that shows no block record, with no transcript line
          naming the drawing; or counts after reopen
          differ from those after open (and no line says why), or the saved file is refused
  refused the open ends in one clear error (fine)
  opened  everything ran (fine)
The last line printed is the summary with the seed. Python 3 standard library only.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# KV_BatchPlot_2, Enter at the selection prompt, "模型+布局" in the picker, PDF, 打 印 (as samples/batch_plot_project.scr).
PLOT_SCRIPT = "KV_BatchPlot_2\n\n@lclick 50 73\n@set 863 0\n@click 1\n"

SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                   "unexpected failure", "terminate called", "Segmentation fault", "Aborted")

# ---------------------------------------------------------------------------------------------------------------
# Mutations. A text drawing is handled as a list of lines (line ends kept); pair k is lines 2k and 2k+1.


def is_binary(data):
    return data.startswith(b"AutoCAD Binary DXF")


def lines_of(data):
    return data.splitlines(keepends=True)


def eol_of(lines):
    return b"\r\n" if lines and lines[0].endswith(b"\r\n") else b"\n"


def pair_indices(lines, pred):
    """Pair indices k whose code line (stripped) satisfies pred(code, value)."""
    out = []
    for k in range(len(lines) // 2):
        code = lines[2 * k].strip()
        value = lines[2 * k + 1].rstrip(b"\r\n")
        if pred(code, value):
            out.append(k)
    return out


def set_value(lines, k, value):
    eol = eol_of(lines)
    lines[2 * k + 1] = value + eol


def code_in(codes):
    s = {str(c).encode() for c in codes}
    return lambda code, value: code in s


def int_code(code):
    try:
        return int(code)
    except ValueError:
        return None


def show(value):
    """A value for the log: quoted, cut to 30 bytes, undecodable bytes as escapes."""
    return repr(value[:30].decode("utf-8", "backslashreplace")) + ("..." if len(value) > 30 else "")


def m_byte_flips(rng, data):
    b = bytearray(data)
    n = rng.choice([1, 2, 4, 16, 64])
    for _ in range(n):
        i = rng.randrange(len(b))
        b[i] ^= 1 << rng.randrange(8) if rng.random() < 0.7 else rng.randrange(1, 256)
    return bytes(b), "byte flips x%d" % n


def m_truncate(rng, data):
    cut = rng.randrange(1, len(data))
    return data[:cut], "truncated at byte %d" % cut


def m_insert_bytes(rng, data):
    i = rng.randrange(len(data))
    junk = rng.choice([b"\0", b"\x1a", b"\xff\xfe", b"\r", b"\n", b"\t", b"\xe4\xb8", bytes(rng.randrange(256) for _ in range(8))])
    return data[:i] + junk + data[i:], "bytes inserted at %d" % i


def m_after_eof(rng, data):
    tail = rng.choice([b"\x1a", b"\n\n\n", b"\0" * 512, b"garbage after the end\n", b"  0\nLINE\n", b"\r\n\x1a\0\0"])
    head = b""
    if not is_binary(data) and rng.random() < 0.3:
        head = b"\xef\xbb\xbf"
    return head + data + tail, "bytes after EOF%s" % (" and a byte-order mark" if head else "")


def m_dup_pair(rng, lines):
    k = rng.randrange(len(lines) // 2)
    n = rng.choice([1, 1, 2, 50])
    lines[2 * k:2 * k] = lines[2 * k:2 * k + 2] * n
    return "pair %d duplicated x%d" % (k, n)


def m_remove_pair(rng, lines):
    k = rng.randrange(len(lines) // 2)
    n = rng.choice([1, 1, 2, 5])
    del lines[2 * k:2 * k + 2 * n]
    return "pairs %d..%d removed" % (k, k + n - 1)


def m_swap_pairs(rng, lines):
    n = len(lines) // 2
    k = rng.randrange(n)
    j = k + 1 if rng.random() < 0.6 and k + 1 < n else rng.randrange(n)
    a, b = lines[2 * k:2 * k + 2], lines[2 * j:2 * j + 2]
    lines[2 * k:2 * k + 2], lines[2 * j:2 * j + 2] = b, a
    return "pairs %d and %d swapped" % (k, j)


def m_split_line(rng, lines):
    # A pair cut in half: its value becomes the next code.
    k = rng.randrange(len(lines))
    del lines[k]
    return "line %d removed" % (k + 1)


def numeric_pred(code, value):
    c = int_code(code)
    return c is not None and (10 <= c <= 59 or 60 <= c <= 99 or 110 <= c <= 149 or 160 <= c <= 179 or
                              210 <= c <= 239 or 270 <= c <= 289 or 370 <= c <= 389 or 400 <= c <= 409 or
                              420 <= c <= 429 or 440 <= c <= 459 or 1010 <= c <= 1071)


def m_huge_number(rng, lines):
    ks = pair_indices(lines, numeric_pred)
    if not ks:
        return None
    k = rng.choice(ks)
    v = rng.choice([b"1e308", b"-1e308", b"2147483647", b"-2147483648", b"4294967295", b"9223372036854775807",
                    b"99999999999999999999999", b"32767", b"-32768", b"1e20", b"65536", b"1e-320"])
    set_value(lines, k, v)
    return "pair %d (code %s) = %s" % (k, lines[2 * k].strip().decode(errors="replace"), v.decode())


def m_nonfinite(rng, lines):
    def real(code, value):
        c = int_code(code)
        return c is not None and (10 <= c <= 59 or 110 <= c <= 149 or 210 <= c <= 239 or 460 <= c <= 469 or
                                  1010 <= c <= 1042)
    ks = pair_indices(lines, real)
    if not ks:
        return None
    k = rng.choice(ks)
    v = rng.choice([b"nan", b"inf", b"-inf", b"1e999", b"-1e999", b"NaN", b"1.#INF", b"0x1p2000"])
    set_value(lines, k, v)
    return "pair %d (code %s) = %s" % (k, lines[2 * k].strip().decode(errors="replace"), v.decode())


def m_negative_count(rng, lines):
    def count(code, value):
        c = int_code(code)
        return c is not None and (70 <= c <= 79 or 90 <= c <= 99 or 170 <= c <= 179 or 280 <= c <= 289 or
                                  c in (66, 450, 451, 452, 453))
    ks = pair_indices(lines, count)
    if not ks:
        return None
    k = rng.choice(ks)
    v = rng.choice([b"-1", b"-2", b"-32768", b"-2147483648", b"2147483647", b"32767", b"100000", b"65535"])
    set_value(lines, k, v)
    return "pair %d (code %s) = %s" % (k, lines[2 * k].strip().decode(errors="replace"), v.decode())


def handle_pred(code, value):
    c = int_code(code)
    return c is not None and (c == 5 or c == 105 or 320 <= c <= 369 or 390 <= c <= 399 or 480 <= c <= 481 or
                              c == 1005)


def m_huge_handle(rng, lines):
    ks = pair_indices(lines, handle_pred)
    if not ks:
        return None
    k = rng.choice(ks)
    handles = [lines[2 * j + 1].rstrip(b"\r\n") for j in ks[:2000]]
    v = rng.choice([b"FFFFFFFFFFFFFFFF", b"FFFFFFFFFFFFFFFE", b"10000000000000000", b"0", b"", b"ZZZ", b"-1",
                    b"7FFFFFFFFFFFFFFF", rng.choice(handles)])
    set_value(lines, k, v)
    return "pair %d (code %s) = %s" % (k, lines[2 * k].strip().decode(errors="replace"), v.decode(errors="replace"))


def m_handseed(rng, lines):
    ks = pair_indices(lines, lambda c, v: v.strip() == b"$HANDSEED")
    if not ks:
        return None
    v = rng.choice([b"FFFFFFFFFFFFFFFF", b"0", b"1", b"FFFFFFFFFFFFFFFE"])
    set_value(lines, ks[0] + 1, v)
    return "$HANDSEED = %s" % v.decode()


def m_damaged_name(rng, lines):
    def name(code, value):
        c = int_code(code)
        return c in (1, 2, 3, 6, 7, 8)
    ks = pair_indices(lines, name)
    if not ks:
        return None
    k = rng.choice(ks)
    names = [lines[2 * j + 1].rstrip(b"\r\n") for j in ks[:2000]]
    v = rng.choice([b"", b" ", b"*", b"|", b"A" * 5000, b"\xff\xfe\xfd", b"\xe4\xb8", b"a\x01b", b"\\U+D800",
                    b"\\M+1FFFF", b"%%", b"*Model_Space", b"*Paper_Space", b"0", rng.choice(names),
                    rng.choice(names).lower()])
    set_value(lines, k, v)
    return "pair %d (code %s) = %s" % (k, lines[2 * k].strip().decode(errors="replace"), show(v))


def m_acadver(rng, lines):
    ks = pair_indices(lines, lambda c, v: v.strip() == b"$ACADVER")
    if not ks:
        return None
    v = rng.choice([b"garbage", b"", b"AC1015X", b"AC9999", b"AC0000", b"AC1009", b"AC1032", b"ac1018"])
    set_value(lines, ks[0] + 1, v)
    return "$ACADVER = %s" % show(v)


# Hand-made hazards grafted onto a real drawing.

def section_span(lines, name):
    """(first pair index inside, pair index of ENDSEC) of a section, or None."""
    n = len(lines) // 2
    for k in range(n - 1):
        if lines[2 * k].strip() == b"0" and lines[2 * k + 1].strip() == b"SECTION" and \
                lines[2 * k + 2].strip() == b"2" and lines[2 * k + 3].strip() == name:
            for j in range(k + 2, n):
                if lines[2 * j].strip() == b"0" and lines[2 * j + 1].strip() == b"ENDSEC":
                    return k + 2, j
            return None
    return None


def records(lines, start, end, kind):
    """Pair indices of the records of a kind between two pair indices."""
    return [k for k in range(start, end) if lines[2 * k].strip() == b"0" and lines[2 * k + 1].strip() == kind]


def pairs_text(eol, pairs):
    return [x for code, value in pairs for x in (str(code).encode() + eol, value + eol)]


def insert_pairs(name, handle=None, x=b"0", y=b"0", extra=()):
    p = [(0, b"INSERT")]
    if handle:
        p.append((5, handle))
    p += [(8, b"0"), (2, name), (10, x), (20, y), (30, b"0")]
    p += list(extra)
    return p


def block_names(lines):
    span = section_span(lines, b"BLOCKS")
    if span is None:
        return [], None
    out = []
    for k in records(lines, span[0], span[1], b"BLOCK"):
        for j in range(k + 1, min(k + 40, span[1])):
            if lines[2 * j].strip() == b"2":
                name = lines[2 * j + 1].rstrip(b"\r\n")
                if not name.startswith(b"*"):
                    out.append((k, name))
                break
    return out, span


def next_record(lines, k, end):
    for j in range(k + 1, end):
        if lines[2 * j].strip() == b"0":
            return j
    return end


def m_self_insert(rng, lines):
    blocks, span = block_names(lines)
    if not blocks:
        return None
    eol = eol_of(lines)
    mutual = rng.random() < 0.4 and len(blocks) >= 2
    picks = rng.sample(blocks, 2) if mutual else [rng.choice(blocks)]
    targets = [picks[1][1], picks[0][1]] if mutual else [picks[0][1]]
    # Each picked block gets an INSERT (of itself, or of the other) just before its ENDBLK; later blocks first.
    for (k, name), target in sorted(zip(picks, targets), key=lambda t: -t[0][0]):
        endblk = records(lines, k, span[1] + 1, b"ENDBLK")
        if not endblk:
            return None
        at = 2 * endblk[0]
        lines[at:at] = pairs_text(eol, insert_pairs(target, b"FFFF0%X" % rng.randrange(4096)))
    ents = section_span(lines, b"ENTITIES")
    if ents:
        at = 2 * ents[1]
        lines[at:at] = pairs_text(eol, insert_pairs(picks[0][1], b"FFFF1%X" % rng.randrange(4096)))
    return ("mutual inserts of %s and %s" % (show(picks[0][1]), show(picks[1][1])) if mutual else
            "block %s inserts itself" % show(picks[0][1]))


def m_huge_minsert(rng, lines):
    ents = section_span(lines, b"ENTITIES")
    if not ents:
        return None
    ks = records(lines, ents[0], ents[1], b"INSERT")
    eol = eol_of(lines)
    cols, rows = rng.choice([(100000, 100000), (32767, 32767), (2147483647, 2), (-5, 3), (0, 0)])
    extra = [(70, str(cols).encode()), (71, str(rows).encode()), (44, b"10"), (45, b"10")]
    if ks:
        k = rng.choice(ks)
        # The counts go after the insertion point's 30 (or at the end of the record).
        end = next_record(lines, k, ents[1])
        at = end
        for j in range(k + 1, end):
            if lines[2 * j].strip() == b"30":
                at = j + 1
                break
        lines[2 * at:2 * at] = pairs_text(eol, extra)
        return "INSERT at pair %d made a %d x %d array" % (k, cols, rows)
    blocks, _ = block_names(lines)
    if not blocks:
        return None
    name = rng.choice(blocks)[1]
    at = 2 * ents[1]
    lines[at:at] = pairs_text(eol, insert_pairs(name, b"FFFF2A", extra=extra))
    return "a %d x %d array of %s" % (cols, rows, name.decode(errors="replace"))


HATCH_COUNTS = [b"2147483647", b"-1", b"1000000000", b"65535"]


def m_huge_hatch(rng, lines):
    ents = section_span(lines, b"ENTITIES")
    if not ents:
        return None
    eol = eol_of(lines)
    hatches = records(lines, ents[0], ents[1], b"HATCH")
    v = rng.choice(HATCH_COUNTS)
    if hatches and rng.random() < 0.6:
        k = rng.choice(hatches)
        end = next_record(lines, k, ents[1])
        counts = [j for j in range(k + 1, end) if lines[2 * j].strip() in (b"91", b"92", b"93", b"94", b"95", b"96",
                                                                          b"97", b"98", b"78", b"79", b"453")]
        if counts:
            j = rng.choice(counts)
            set_value(lines, j, v)
            return "HATCH at pair %d: code %s = %s" % (k, lines[2 * j].strip().decode(), v.decode())
    # A hatch of our own: one polyline loop (or one spline edge) whose count runs past its data.
    kind = rng.choice(["polyline", "spline", "sources"])
    p = [(0, b"HATCH"), (5, b"FFFF3B"), (100, b"AcDbEntity"), (8, b"0"), (100, b"AcDbHatch"), (10, b"0"),
         (20, b"0"), (30, b"0"), (210, b"0"), (220, b"0"), (230, b"1"), (2, b"SOLID"), (70, b"1"), (71, b"0"),
         (91, b"1")]
    if kind == "polyline":
        p += [(92, b"2"), (72, b"0"), (73, b"1"), (93, v), (10, b"0"), (20, b"0"), (10, b"10"), (20, b"0"),
              (10, b"10"), (20, b"10"), (97, b"0")]
    elif kind == "spline":
        p += [(92, b"1"), (93, b"1"), (72, b"4"), (94, b"3"), (73, b"0"), (74, b"0"), (95, v), (96, v),
              (40, b"0"), (40, b"0"), (40, b"1"), (10, b"0"), (20, b"0"), (10, b"5"), (20, b"5"), (97, b"0")]
    else:
        p += [(92, b"2"), (72, b"0"), (73, b"1"), (93, b"3"), (10, b"0"), (20, b"0"), (10, b"10"), (20, b"0"),
              (10, b"10"), (20, b"10"), (97, v), (330, b"1F")]
    p += [(75, b"0"), (76, b"1"), (98, b"0")]
    at = 2 * ents[1]
    lines[at:at] = pairs_text(eol, p)
    return "a HATCH (%s loop) with a count of %s" % (kind, v.decode())


def m_fan_out(rng, lines):
    blocks, span = block_names(lines)
    ents = section_span(lines, b"ENTITIES")
    if span is None or ents is None:
        return None
    eol = eol_of(lines)
    deep = rng.random() < 0.5
    out = []
    leaf = b"FZLEAF"
    line = [(0, b"LINE"), (8, b"0"), (10, b"0"), (20, b"0"), (30, b"0"), (11, b"1"), (21, b"1"), (31, b"0")]

    def block(name, body):
        return [(0, b"BLOCK"), (8, b"0"), (2, name), (70, b"0"), (10, b"0"), (20, b"0"), (30, b"0"), (3, name)] + \
            body + [(0, b"ENDBLK"), (8, b"0")]

    out += block(leaf, line)
    prev = leaf
    if deep:
        levels = rng.choice([200, 2000, 12000])
        for i in range(levels):
            name = b"FZCHAIN%d" % i
            out += block(name, insert_pairs(prev, x=b"1"))
            prev = name
        what = "a chain of %d nested blocks" % levels
    else:
        width, levels = rng.choice([(10, 6), (10, 9), (1000, 3)])
        for i in range(levels):
            name = b"FZFAN%d" % i
            body = []
            for j in range(width):
                body += insert_pairs(prev, x=str(j).encode())
            out += block(name, body)
            prev = name
        what = "a fan-out of %d^%d references" % (width, levels)
    at = 2 * span[1]
    lines[at:at] = pairs_text(eol, out)
    ents = section_span(lines, b"ENTITIES")
    at = 2 * ents[1]
    lines[at:at] = pairs_text(eol, insert_pairs(prev))
    return what


def m_table_name(rng, lines):
    tables = section_span(lines, b"TABLES")
    if tables is None:
        return None
    ks = [k for k in range(tables[0], tables[1]) if lines[2 * k].strip() == b"2"]
    if not ks:
        return None
    k = rng.choice(ks)
    v = rng.choice([b"", b" ", b"\xff\xfe", b"*Paper_Space", b"*Model_Space", b"*Paper_Space0", b"Layout1", b"0",
                    b"A" * 300])
    old = lines[2 * k + 1].rstrip(b"\r\n")
    set_value(lines, k, v)
    return "table name %s at pair %d became %s" % (show(old), k, show(v))


SECTION_NAMES = [b"HEADER", b"CLASSES", b"TABLES", b"BLOCKS", b"ENTITIES", b"OBJECTS"]


def m_delete_endsec(rng, lines):
    names = [n for n in SECTION_NAMES if section_span(lines, n)]
    if not names:
        return None
    name = rng.choice(names)
    end = section_span(lines, name)[1]
    del lines[2 * end:2 * end + 2]
    return "the ENDSEC of %s removed" % name.decode()


def m_delete_section(rng, lines):
    names = [n for n in SECTION_NAMES if section_span(lines, n)]
    if not names:
        return None
    name = rng.choice(names)
    first, end = section_span(lines, name)
    del lines[2 * (first - 2):2 * end + 2]
    return "the %s section removed" % name.decode()


def m_damage_handle(rng, lines):
    """Handles of records (group 5 after a group 0) that cannot be read or that collide, sometimes with the
    handle seed gone too, so a fresh handle could be one a later record carries."""
    ks = [k for k in range(1, len(lines) // 2) if lines[2 * k].strip() == b"5" and lines[2 * k - 2].strip() == b"0"]
    if not ks:
        return None
    n = rng.choice([1, 2, 3, 8])
    picked = sorted(rng.sample(ks, min(n, len(ks))))
    values = [b"FFFFFFFFFFFFFFFF", b"ZZZ", b"", b"0", b"G1", b"12X4", b"-5", b"1"]
    for k in picked:
        set_value(lines, k, rng.choice(values + [lines[2 * rng.choice(ks) + 1].rstrip(b"\r\n")]))
    what = "%d record handles damaged (first at pair %d)" % (len(picked), picked[0])
    seed = pair_indices(lines, lambda c, v: v.strip() == b"$HANDSEED")
    if seed and rng.random() < 0.5:
        del lines[2 * seed[0]:2 * seed[0] + 4]
        what += ", $HANDSEED removed"
    return what


def m_binary_damage(rng, data):
    """Two damaged bytes of a binary drawing, often in the last few hundred bytes of a section."""
    if not is_binary(data):
        return m_byte_flips(rng, data)
    ends = [m.start() for m in re.finditer(re.escape(b"\0ENDSEC\0"), data)]
    if ends and rng.random() < 0.7:
        end = rng.choice(ends)
        i = rng.randrange(max(22, end - 300), end)
    else:
        i = rng.randrange(22, len(data) - 1)
    b = bytearray(data)
    b[i] = rng.randrange(256)
    b[i + 1] = rng.randrange(256)
    return bytes(b), "bytes %d and %d damaged" % (i, i + 1)


BYTE_MUTATIONS = [(m_byte_flips, 4), (m_truncate, 3), (m_insert_bytes, 2), (m_after_eof, 2), (m_binary_damage, 4)]
PAIR_MUTATIONS = [(m_dup_pair, 3), (m_remove_pair, 3), (m_swap_pairs, 3), (m_split_line, 1), (m_huge_number, 4),
                  (m_nonfinite, 4), (m_negative_count, 4), (m_huge_handle, 4), (m_handseed, 1),
                  (m_damaged_name, 4), (m_acadver, 1), (m_self_insert, 2), (m_huge_minsert, 2), (m_huge_hatch, 2),
                  (m_fan_out, 1), (m_table_name, 3), (m_delete_endsec, 3), (m_delete_section, 3),
                  (m_damage_handle, 3)]


def weighted(rng, table):
    total = sum(w for _, w in table)
    x = rng.uniform(0, total)
    for f, w in table:
        x -= w
        if x <= 0:
            return f
    return table[-1][0]


def make_mutant(seed, index, sources):
    rng = random.Random("%d:%d" % (seed, index))
    name = rng.choice(sources)
    with open(name, "rb") as f:
        data = f.read()
    steps = []
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
        if is_binary(data) or rng.random() < 0.2:
            f = weighted(rng, BYTE_MUTATIONS)
            data, what = f(rng, data)
            steps.append(what)
            continue
        for _attempt in range(5):
            f = weighted(rng, PAIR_MUTATIONS)
            lines = lines_of(data)
            if len(lines) < 4:
                break
            what = f(rng, lines)
            if what is not None:
                data = b"".join(lines)
                steps.append(what)
                break
    return os.path.basename(name), data, steps


# ---------------------------------------------------------------------------------------------------------------
# Runs.

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """Processor time a process has used so far (all its threads)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS
    except (OSError, IndexError, ValueError):
        return 0.0


def run(cmd, cwd, limit):
    """Runs gcadhost; a run is hung once it has used `limit` seconds of processor time, or three times that
    in wall-clock time (the machine is shared, so the wall clock alone says little)."""
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    start = time.monotonic()
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                         start_new_session=True, env=env)
    hung = False
    cpu = 0.0
    while True:
        try:
            out, err = p.communicate(timeout=0.5)
            break
        except subprocess.TimeoutExpired:
            cpu = cpu_seconds(p.pid)
            if cpu > limit or time.monotonic() - start > 3 * limit:
                os.killpg(p.pid, signal.SIGKILL)
                out, err = p.communicate()
                hung = True
                break
    return {"rc": p.returncode, "out": out.decode("utf-8", "replace"), "err": err.decode("utf-8", "replace"),
            "hung": hung, "secs": round(time.monotonic() - start, 2), "cpu": round(cpu, 1)}


def crashed(r):
    if r["hung"]:
        return None
    if r["rc"] < 0:
        return "signal %d" % -r["rc"]
    for mark in SANITIZER_MARKS:
        if mark in r["err"] or mark in r["out"]:
            line = next((l for l in (r["err"] + r["out"]).splitlines() if mark in l), mark)
            return line.strip()[:300]
    return None


COUNT_LINES = ("ENTITIES section:", "BLOCKS section:", "Blocks:", "Named objects:")


def counts_of(out):
    """What --info lists but the version line: section counts, layouts with what they hold, blocks, named objects."""
    text = out[out.rfind("Version: "):] if "Version: " in out else ""
    keep = []
    in_layouts = False
    for line in text.splitlines():
        if line.startswith("Layouts:"):
            in_layouts = True
            continue
        if line.startswith(COUNT_LINES):
            in_layouts = False
            keep.append(line)
        elif in_layouts and line.startswith("  "):
            keep.append(line)
    return keep


def explained(out):
    # A save that leaves something out says so in the transcript.
    return "left out:" in out


SECTION_ENDS = (b"ENDSEC", b"SECTION", b"EOF")


def readable_entities(data):
    """Entity records a reader can place, counted in the drawing's own text: those of an ENTITIES section and those
    between a BLOCK and its ENDBLK (or the next BLOCK) in a BLOCKS section; a section ends at its ENDSEC, or at a
    SECTION or EOF where its ENDSEC is missing. None for a binary drawing."""
    if is_binary(data):
        return None
    lines = lines_of(data)
    if lines and lines[0].startswith(b"\xef\xbb\xbf"):
        lines[0] = lines[0][3:]
    count = 0
    section = None
    in_block = False
    for k in range(len(lines) // 2):
        if lines[2 * k].strip() != b"0":
            if section == b"?" and lines[2 * k].strip() == b"2":
                section = lines[2 * k + 1].strip()
            elif section == b"?":
                section = None
            continue
        name = lines[2 * k + 1].strip()
        if name == b"EOF":
            break
        if name in SECTION_ENDS:
            section = b"?" if name == b"SECTION" else None
            in_block = False
            continue
        if section == b"?":
            section = None
        if section == b"BLOCKS":
            if name in (b"BLOCK", b"ENDBLK"):
                in_block = name == b"BLOCK"
            elif in_block:
                count += 1
        elif section == b"ENTITIES":
            count += 1
    return count


def info_entities(out):
    """Entity records --info counts in the ENTITIES and BLOCKS sections (BLOCK and ENDBLK aside)."""
    total = 0
    for line in out.splitlines():
        if not line.startswith(("ENTITIES section: ", "BLOCKS section: ")):
            continue
        for part in line.split(": ", 1)[1].split(", "):
            name, _, n = part.rpartition(" ")
            if name not in ("BLOCK", "ENDBLK") and n.isdigit():
                total += int(n)
    return total


def said_by_reader(out, drawing_name):
    """Transcript lines that name the drawing: what the reader mended or left out, said."""
    return [line for line in out.splitlines() if drawing_name + ": " in line]


def check_mutant(job):
    index, seed, sources, mutants_dir, builds, work_root, timeout, plot = job
    source, data, steps = make_mutant(seed, index, sources)
    mutant = os.path.join(mutants_dir, "mutant-%04d-%s" % (index, source))
    with open(mutant, "wb") as f:
        f.write(data)
    result = {"index": index, "source": source, "steps": steps, "path": mutant, "builds": {}}
    for build_name, build, factor in builds:
        host = os.path.join(build, "bin", "gcadhost")
        module = os.path.join(build, "bin", "KV_RizorArur2023.grx")
        work = tempfile.mkdtemp(prefix="m%d-" % index, dir=work_root)
        try:
            outcome, detail, secs = classify(host, module, mutant, work, timeout * factor, plot)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        result["builds"][build_name] = {"outcome": outcome, "detail": detail, "secs": round(secs, 2)}
    return result


def classify(host, module, mutant, work, timeout, plot):
    drawing = os.path.join(work, "mutant.dxf")
    shutil.copyfile(mutant, drawing)
    saved = os.path.join(work, "saved.dxf")
    secs = 0.0
    opened = run([host, "--prefix", os.path.join(work, "p1"), "--info", "--save", saved, drawing], work, timeout)
    secs += opened["secs"]
    if opened["hung"]:
        return "hang", "open and save ran past %g s" % timeout, secs
    why = crashed(opened)
    if why:
        return "crash", "open: " + why, secs
    refused = None
    if opened["rc"] != 0:
        refused = (opened["err"].strip().splitlines() or ["exit %d" % opened["rc"]])[-1][:300]
    else:
        reopened = run([host, "--prefix", os.path.join(work, "p2"), "--info", saved], work, timeout)
        secs += reopened["secs"]
        if reopened["hung"]:
            return "hang", "reopen ran past %g s" % timeout, secs
        why = crashed(reopened)
        if why:
            return "crash", "reopen: " + why, secs
        if reopened["rc"] != 0:
            return "drop", "the saved drawing is refused: " + reopened["err"].strip()[:300], secs
        readable = readable_entities(open(drawing, "rb").read())
        found = info_entities(opened["out"])
        said = said_by_reader(opened["out"], "mutant.dxf")
        if readable is not None and found < readable and not said:
            return "drop", "%d entity records readable, %d after open, and no line says why" % (readable, found), secs
        lost = [line.strip() for line in counts_of(opened["out"]) if " ?: " in line]
        if lost and not said:
            return "drop", "a layout shows no block record: %s" % lost[0][:200], secs
        before, after = counts_of(opened["out"]), counts_of(reopened["out"])
        if before != after and not explained(opened["out"]):
            diff = [("- " + a, "+ " + b) for a, b in zip(before, after) if a != b]
            if len(before) != len(after):
                diff.append(("%d lines" % len(before), "%d lines" % len(after)))
            return "drop", "counts differ after save and reopen: %s" % diff[:3], secs
    if plot:
        # A refused drawing is refused by the plot's open the same way: only drawings that open are plotted.
        if refused is None:
            os.remove(saved)
            script = os.path.join(work, "plot.scr")
            with open(script, "w", encoding="utf-8") as f:
                f.write(PLOT_SCRIPT)
            plotted = run([host, "--prefix", os.path.join(work, "p3"), "--host-version", "2025", "--load", module,
                           "--script", script, drawing], work, timeout)
            secs += plotted["secs"]
            if plotted["hung"]:
                return "hang", "batch plot ran past %g s" % timeout, secs
            why = crashed(plotted)
            if why:
                return "crash", "batch plot: " + why, secs
    if refused is not None:
        return "refused", refused, secs
    return "opened", "", secs


def sanitized(build):
    """Whether the build's gcadhost was made with AddressSanitizer."""
    try:
        with open(os.path.join(build, "bin", "gcadhost"), "rb") as f:
            return b"__asan_init" in f.read()
    except OSError:
        return False


def fixtures_of(build):
    """The public drawings the build's tests read (its cache names them), else those beside the repository."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("KV_FIXTURES_DIR:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return os.path.join(ROOT, "..", "shared", "fixtures", "public-dxf")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=19)
    ap.add_argument("--count", type=int, default=500, help="number of mutants")
    ap.add_argument("--first", type=int, default=0, help="index of the first mutant (to repeat one: --first I --count 1)")
    ap.add_argument("--build", action="append", default=[],
                    help="build folder holding bin/gcadhost (default: build and build-release of the repository)")
    ap.add_argument("--fixtures", default="",
                    help="the public drawings (default: KV_FIXTURES_DIR, else the first build's, else ../shared)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=20.0,
                    help="processor seconds a gcadhost run may take (three times that in wall-clock time)")
    ap.add_argument("--sanitizer-factor", type=float, default=3.0,
                    help="the timeout is this many times longer for a sanitizer build, which runs that much slower")
    ap.add_argument("--no-plot", action="store_true", help="open, save and reopen only")
    ap.add_argument("--keep", default="", help="folder to keep the mutants that failed (and the log) in")
    ap.add_argument("--write", default="", help="only write the mutants to this folder")
    args = ap.parse_args()

    builds = args.build or [os.path.join(ROOT, "build"), os.path.join(ROOT, "build-release")]
    builds = [(os.path.basename(os.path.normpath(b)), os.path.abspath(b)) for b in builds]
    builds = [(name, b, args.sanitizer_factor if sanitized(b) else 1.0) for name, b in builds]
    for _, b, _ in builds if not args.write else []:
        for f in ("gcadhost", "KV_RizorArur2023.grx"):
            if not os.path.exists(os.path.join(b, "bin", f)):
                sys.exit("fuzz_dxf: %s/bin/%s is missing; build it first (scripts/build [release])" % (b, f))
    if not args.fixtures:
        args.fixtures = os.environ.get("KV_FIXTURES_DIR") or fixtures_of(builds[0][1])
    sources = sorted(os.path.join(args.fixtures, f) for f in os.listdir(args.fixtures) if f.lower().endswith(".dxf"))
    if not sources:
        sys.exit("fuzz_dxf: no drawings in %s" % args.fixtures)

    root = tempfile.mkdtemp(prefix="fuzz_dxf-")
    mutants_dir = args.write or os.path.join(root, "mutants")
    os.makedirs(mutants_dir, exist_ok=True)
    indices = range(args.first, args.first + args.count)
    if args.write:
        for i in indices:
            source, data, steps = make_mutant(args.seed, i, sources)
            with open(os.path.join(mutants_dir, "mutant-%04d-%s" % (i, source)), "wb") as f:
                f.write(data)
            print("mutant %d (%s): %s" % (i, source, "; ".join(steps)))
        shutil.rmtree(root, ignore_errors=True)
        return 0
    jobs = [(i, args.seed, sources, mutants_dir, builds, root, args.timeout, not args.no_plot) for i in indices]

    tally = {b: {"refused": 0, "opened": 0, "crash": 0, "hang": 0, "drop": 0} for b, _, _ in builds}
    factors = {b: f for b, _, f in builds}
    failures = []
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    log = open(os.path.join(args.keep, "fuzz_dxf.log"), "w") if args.keep else None
    start = time.monotonic()
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for r in pool.map(check_mutant, jobs):
                bad = False
                for b, res in r["builds"].items():
                    tally[b][res["outcome"]] += 1
                    if res["outcome"] in ("crash", "hang", "drop"):
                        bad = True
                        print("%s mutant %d (%s; %s): %s: %s" % (b, r["index"], r["source"], "; ".join(r["steps"]),
                                                                res["outcome"], res["detail"]), flush=True)
                if log:
                    log.write(json.dumps(r, ensure_ascii=False) + "\n")
                    log.flush()
                if bad:
                    failures.append(r)
                    if args.keep:
                        shutil.copy(r["path"], args.keep)
                os.remove(r["path"])
    finally:
        if log:
            log.close()
        shutil.rmtree(root, ignore_errors=True)
    minutes = (time.monotonic() - start) / 60
    for b, t in tally.items():
        print("fuzz_dxf: seed %d, %d mutants, %s: %d crashes, %d hangs over %g s, %d silent drops "
              "(%d refused with an error, %d opened; %.1f min for all builds)"
              % (args.seed, len(jobs), b, t["crash"], t["hang"], args.timeout * factors[b], t["drop"], t["refused"],
                 t["opened"], minutes))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
