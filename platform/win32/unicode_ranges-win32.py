#!/usr/bin/env python3
"""Writes unicode_ranges-win32.h, the console's character classes, from
Unicode's own data files (Debian package unicode-data):

  - the wide characters: East_Asian_Width W or F (EastAsianWidth.txt),
    U+0000 to U+FFFF only, since the console gives every character above
    U+FFFF two cells whatever its width;
  - the combining marks: General_Category Mn or Me (UnicodeData.txt),
    which stay on the row of the character before them.

  unicode_ranges-win32.py [--data DIR] [--check]

writes the header beside this script from DIR (default /usr/share/unicode);
--check writes nothing and compares instead: 0 when the header is what the
data give, 1 (with the difference) when not, 77 when the data files are
missing.
"""

import argparse
import difflib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.path.join(HERE, "unicode_ranges-win32.h")
BMP_LAST = 0xFFFF


def code_points(field):
    """The first and last code point of "0041" or "0041..005A"."""
    first, _, last = field.strip().partition("..")
    return int(first, 16), int(last or first, 16)


def merged(ranges):
    """Sorted ranges with touching and overlapping ones joined."""
    out = []
    for first, last in sorted(ranges):
        if out and first <= out[-1][1] + 1:
            out[-1][1] = max(out[-1][1], last)
        else:
            out.append([first, last])
    return [tuple(r) for r in out]


def read_wide(path):
    """The ranges of East_Asian_Width W and F, and the file's version.

    A code point the file does not list takes the value of the last
    "@missing" line that covers it, as the file's own format says; the
    lines that list code points then override those defaults."""
    version = None
    width = {}  # code point -> value, for every code point given one

    def assign(field, value):
        first, last = code_points(field)
        for cp in range(first, min(last, BMP_LAST) + 1):
            width[cp] = value

    listed = []
    with open(path, encoding="utf-8") as data:
        for line in data:
            if version is None and line.startswith("# EastAsianWidth-"):
                version = line[len("# EastAsianWidth-"):].strip().removesuffix(".txt")
            if line.startswith("# @missing:"):
                field, value = line[len("# @missing:"):].split(";")
                assign(field, value.strip())
                continue
            line = line.split("#", 1)[0].strip()
            if line:
                listed.append(line.split(";"))
    for field, value in listed:
        assign(field, value.strip())
    if version is None:
        sys.exit(f"{path}: no version line")
    wide = [(cp, cp) for cp, value in width.items() if value in ("W", "F")]
    return merged(wide), version


def read_marks(path):
    """The ranges of General_Category Mn and Me, "<..., First>" and
    "<..., Last>" pairs read as the ranges they stand for."""
    marks = []
    first = None
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.split(";")
            if len(fields) < 3:
                continue
            cp = int(fields[0], 16)
            if fields[1].endswith(", First>"):
                first = cp
                continue
            start = first if fields[1].endswith(", Last>") else cp
            first = None
            if fields[2] in ("Mn", "Me"):
                marks.append((start, cp))
    return merged(marks)


def table(name, ranges):
    rows = []
    for i in range(0, len(ranges), 4):
        rows.append("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in ranges[i:i + 4]))
    return f"inline constexpr CodePointRange {name}[] = {{\n" + "\n".join(rows) + "\n};\n"


def header(wide, marks, version):
    return f"""\
// The console's character classes, from Unicode {version}'s data files:
// written by unicode_ranges-win32.py beside this file, never by hand.
// Regenerate with `python3 platform/win32/unicode_ranges-win32.py` (Debian
// package unicode-data); the test suite checks this file against the data.
#ifndef HOURGATE_PLATFORM_UNICODE_RANGES_WIN32_H_
#define HOURGATE_PLATFORM_UNICODE_RANGES_WIN32_H_

#include <cstdint>

namespace hourgate {{

struct CodePointRange {{
  uint32_t first, last;
}};

// East_Asian_Width W and F up to U+FFFF ({len(wide)} ranges); above it the
// console gives every character two cells.
{table("kWideRanges", wide)}
// General_Category Mn and Me ({len(marks)} ranges).
{table("kMarkRanges", marks)}
}}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_UNICODE_RANGES_WIN32_H_
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default="/usr/share/unicode")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    files = [os.path.join(args.data, name) for name in ("EastAsianWidth.txt", "UnicodeData.txt")]
    missing = [f for f in files if not os.path.isfile(f)]
    if missing:
        print(f"SKIP: {', '.join(missing)} missing (Debian package unicode-data)")
        return 77 if args.check else 1
    wide, version = read_wide(files[0])
    text = header(wide, read_marks(files[1]), version)
    if not args.check:
        with open(HEADER, "w", encoding="utf-8") as out:
            out.write(text)
        return 0
    with open(HEADER, encoding="utf-8") as committed:
        old = committed.read()
    if old == text:
        print(f"{os.path.basename(HEADER)} is what Unicode {version}'s data give")
        return 0
    sys.stdout.writelines(difflib.unified_diff(
        old.splitlines(True), text.splitlines(True), "committed", f"from Unicode {version}"))
    print(f"FAIL: {HEADER} is not what the data give: regenerate it with"
          f" python3 {os.path.relpath(__file__)}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
