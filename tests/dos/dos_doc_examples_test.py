#!/usr/bin/env python3
"""The DOS batch example of the man page (which the DOS zip's texts
print too, and the README if it does), run in DOSBox exactly as printed, with
HOURGATE.COM in C:\\UTIL: "open" and "closed" at times inside and outside
its windows, "missing" without C:\\UTIL\\HOURGATE.COM even right after
a program that left ERRORLEVEL 1 (the shell sets none for a program it
cannot find, which the example's IF NOT EXIST is there for), and "could
not run" after a program in its place that ends with a code above 1.

  dos_doc_examples_test.py DOS_BUILD_DIR SOURCE_DIR

Exits 77 (skipped) when dosbox is not installed.
"""
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
import dos_batch  # noqa: E402
from dos_batch import tz_at  # noqa: E402

build, source = sys.argv[1:3]
DOSBOX = dos_batch.dosbox_or_skip()
tally = dos_batch.Tally()
check = tally.check


def readme_example(name):
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        text = f.read()
    found = re.search(r"<!-- example: %s -->\n```bat\n(.*?)\n```\n" % name, text, re.S)
    return found.group(1) if found else None


def manual_example(name):
    with open(os.path.join(source, "doc", "hourgate.1"), encoding="utf-8") as f:
        text = f.read()
    found = re.search(r'\.\\" example: %s bat\n(?:\.in \+4n\n)?\.EX\n(.*?)\n\.EE\n' % name, text, re.S)
    if not found:
        return None
    return found.group(1).replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")


def boot(folder, lines, tz):
    dos_batch.boot_dosbox(DOSBOX, folder, lines, tz)


def output(folder, name):
    data = dos_batch.read(folder, name)
    return None if data is None else data.decode("ascii", "replace").replace("\r", "")


# The man page holds the DOS recipe; a README that prints one too prints
# the same.
example = manual_example("dos")
check(example is not None, "the man page has no DOS example")
in_readme = readme_example("dos")
if in_readme is not None:
    check(in_readme == example, "the README and the man page differ: %r" % [in_readme, example])
example = example or ""

work = tempfile.mkdtemp(prefix="hourgate-dos-doc-")
try:
    c = os.path.join(work, "c")
    os.makedirs(os.path.join(c, "UTIL"))
    shutil.copy(os.path.join(build, "HOURGATE.COM"), os.path.join(c, "UTIL"))
    shutil.copy(os.path.join(build, "HOURGATE.COM"), os.path.join(c, "SPARE.COM"))
    with open(os.path.join(c, "EXAMPLE.BAT"), "wb") as f:
        f.write(example.replace("\n", "\r\n").encode("ascii") + b"\r\n")
    for hour, minute, expected in ((10, 0, "open"), (13, 0, "open"), (12, 30, "closed"),
                                   (17, 1, "closed")):
        boot(c, ["COMMAND /C EXAMPLE.BAT > EX.OUT"], tz_at(hour, minute))
        got = output(c, "EX.OUT")
        check(got == expected + "\n", "at %02d:%02d the example printed %r" % (hour, minute, got))
    # Missing, right after a program that left ERRORLEVEL 1; and the shell
    # itself leaves that ERRORLEVEL after a program it cannot find.
    os.remove(os.path.join(c, "UTIL", "HOURGATE.COM"))
    boot(c, ["SPARE 00:00 23:59", "COMMAND /C EXAMPLE.BAT > EX.OUT",
             "SPARE 00:00 23:59", "C:\\UTIL\\HOURGATE 00:00 00:00",
             "IF ERRORLEVEL 1 ECHO still>LEVEL.OUT"], tz_at(12, 30))
    got = output(c, "EX.OUT")
    check(got == "C:\\UTIL\\HOURGATE.COM is missing\n", "without HOURGATE.COM: %r" % got)
    check(output(c, "LEVEL.OUT") == "still\n",
          "a program not found changed the ERRORLEVEL: %r" % output(c, "LEVEL.OUT"))
    # A program in HOURGATE.COM's place that ends with a code HOURGATE never
    # gives (MOV AH,4Ch; MOV AL,code; INT 21h): the "could not run" branch,
    # never "open". One boot runs them all, each output to a file.
    codes = (2, 9, 255)
    lines = []
    for code in codes:
        stand_in = "STAND%d.COM" % code
        with open(os.path.join(c, "UTIL", stand_in), "wb") as f:
            f.write(bytes([0xB4, 0x4C, 0xB0, code, 0xCD, 0x21]))
        lines += ["COPY C:\\UTIL\\%s C:\\UTIL\\HOURGATE.COM > NUL" % stand_in,
                  "COMMAND /C EXAMPLE.BAT > CODE%d.OUT" % code]
    boot(c, lines, tz_at(10, 0))
    for code in codes:
        got = output(c, "CODE%d.OUT" % code)
        check(got == "C:\\UTIL\\HOURGATE.COM could not run\n",
              "after a program that ended with %d the example printed %r" % (code, got))
finally:
    shutil.rmtree(work, ignore_errors=True)
tally.finish()
