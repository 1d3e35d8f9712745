#!/usr/bin/env python3
"""The DOS batch example of the README and the man page (which the DOS
zip's texts print too), run in DOSBox exactly as printed, with
HOURGATE.COM in C:\\UTIL: "open" and "closed" at times inside and outside
its windows, and "missing" without C:\\UTIL\\HOURGATE.COM even right after
a program that left ERRORLEVEL 1 (the shell sets none for a program it
cannot find, which the example's IF NOT EXIST is there for).

  dos_doc_examples_test.py DOS_BUILD_DIR SOURCE_DIR

Exits 77 (skipped) when dosbox is not installed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

build, source = sys.argv[1:3]
DOSBOX = shutil.which("dosbox")
if DOSBOX is None:
    print("SKIP: dosbox is not installed (Debian package dosbox)")
    sys.exit(77)
passes = failures = 0


def check(ok, what):
    global passes, failures
    if ok:
        passes += 1
    else:
        failures += 1
        print("FAIL:", what)


def tz_at(hour, minute):
    """A TZ that puts the local time of day at hh:mm:00 now, by the rule of
    tests/tz_at.sh, which the tests of every platform share."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tz_at.sh")
    return subprocess.run(["bash", script, str(hour), str(minute)],
                          check=True, capture_output=True, text=True).stdout.strip()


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
    """Runs RUN.BAT (lines) in DOSBox with folder as drive C."""
    with open(os.path.join(folder, "RUN.BAT"), "wb") as f:
        f.write(b"@echo off\r\n" + b"".join(l.encode("ascii") + b"\r\n" for l in lines))
    conf = os.path.join(folder, "..", "dosbox.conf")
    with open(conf, "w") as f:
        f.write("[sdl]\nfullscreen=false\n[dosbox]\nmachine=svga_s3\n"
                "[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\n"
                "pcspeaker=false\n")
    args = [DOSBOX, "-conf", conf, "-c", "mount c " + folder, "-c", "c:",
            "-c", "call RUN.BAT", "-c", "exit"]
    # DOSBox keeps its own settings under HOME: one of the test's own.
    home = os.path.join(folder, "..", "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, TZ=tz, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=home)
    subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120, check=False)


def output(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read().decode("ascii", "replace").replace("\r", "")


examples = {"README": readme_example("dos"), "man page": manual_example("dos")}
for where, example in examples.items():
    check(example is not None, "the %s has no DOS example" % where)
check(examples["README"] == examples["man page"], "the README and the man page differ: %r" %
      examples)
example = examples["README"] or ""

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
finally:
    shutil.rmtree(work, ignore_errors=True)
print("%d passed, %d failed" % (passes, failures))
sys.exit(1 if failures else 0)
