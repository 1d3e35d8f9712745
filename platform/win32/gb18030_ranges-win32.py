#!/usr/bin/env python3
"""Writes gb18030_ranges-win32.h, where GB18030's (code page 54936)
four-byte sequences of the Basic Multilingual Plane lead: the sequences
from 81 30 81 30 to 84 31 A4 39, counted from 0 (the lead byte's step is
12600, the first digit's 1260, the third byte's 10, the last digit's 1),
map to the code points that the code page's two-byte part leaves out, in
runs of consecutive code points. Each run is its first index and first
code point. The mapping is the code page's published one, as Python's
own gb18030 codec holds it. Above the Plane, from 90 30 81 30, the
sequences map to U+10000 onwards with no table.

  gb18030_ranges-win32.py [--check]

writes the header beside this script; --check writes nothing and compares
instead: 0 when the header is what the codec gives, 1 (with the
difference) when not.
"""

import argparse
import difflib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.path.join(HERE, "gb18030_ranges-win32.h")
BMP_SEQUENCES = 39420  # 81 30 81 30 to 84 31 A4 39


def sequence(index):
    """The four bytes of the index-th sequence."""
    return bytes([0x81 + index // 12600, 0x30 + index // 1260 % 10,
                  0x81 + index // 10 % 126, 0x30 + index % 10])


def runs():
    out = []
    previous = None
    for index in range(BMP_SEQUENCES):
        code_point = ord(sequence(index).decode("gb18030"))
        if previous is None or code_point != previous + 1:
            out.append((index, code_point))
        previous = code_point
    return out


def header():
    table = runs()
    rows = []
    line = "   "
    for index, code_point in table:
        item = " {%d, 0x%04X}," % (index, code_point)
        if len(line) + len(item) > 80:
            rows.append(line)
            line = "   "
        line += item
    rows.append(line)
    return """\
// GB18030's four-byte sequences of the Basic Multilingual Plane: written
// by gb18030_ranges-win32.py beside this file from Python's gb18030 codec,
// never by hand. The test suite checks this file against the codec.
#ifndef HOURGATE_PLATFORM_GB18030_RANGES_WIN32_H_
#define HOURGATE_PLATFORM_GB18030_RANGES_WIN32_H_

#include <cstdint>

namespace hourgate {

// A run of sequences that map to consecutive code points: the index of
// its first sequence (81 30 81 30 is 0) and that sequence's code point.
struct Gb18030Run {
  uint16_t index, code_point;
};

// The sequences 81 30 81 30 to 84 31 A4 39: %d of them, in %d runs.
inline constexpr uint32_t kGb18030BmpSequences = %d;
inline constexpr Gb18030Run kGb18030Runs[] = {
%s
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_GB18030_RANGES_WIN32_H_
""" % (BMP_SEQUENCES, len(table), BMP_SEQUENCES, "\n".join(rows))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    text = header()
    if args.check:
        with open(HEADER, encoding="utf-8") as f:
            committed = f.read()
        if committed == text:
            print("gb18030_ranges-win32.h is what the codec gives")
            return 0
        sys.stdout.writelines(difflib.unified_diff(
            committed.splitlines(True), text.splitlines(True), "committed", "codec"))
        return 1
    with open(HEADER, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
