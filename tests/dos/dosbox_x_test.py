#!/usr/bin/env python3
"""HOURGATE.COM in a second DOS: DOSBox-X, headless in node (the emulators
package, pinned in tests/dos/dosbox-x/package-lock.json), through
tests/dos/dosbox-x/run.js:

- the tail table on a 386 without a coprocessor (fpu=false): every row's
  redirected bytes and ERRORLEVEL, against the table and against the Linux
  binary run on the same tail at the same time of day;
- on an 8086 and on a 286: "Requires a 386 or later" and ERRORLEVEL 0;
- memory: runs in holes of several sizes made by a parent (MEMPROBE), as
  in DOSBox, and the manual's allowance for DOS's copy of the
  environment, which DOSBox-X makes about 1 KB larger than DOSBox does,
  tried with the fullest environment a COMMAND /E:4096 takes.

  dosbox_x_test.py DOS_BUILD_DIR TESTS_DIR NATIVE_HOURGATE

Exits 77 (skipped), saying why, when node or the package is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
import dos_batch  # noqa: E402
from dos_batch import errorlevel_lines, rc_of, read, table_lines, table_rows, tz_at  # noqa: E402

build, tests, native = sys.argv[1:4]
NODE = shutil.which("node")
if NODE is None:
    print("SKIP: node is not installed (Debian packages nodejs and npm, then "
          "npm ci --prefix tests/dos/dosbox-x)")
    sys.exit(77)
RUNNER = os.path.join(tests, "dos", "dosbox-x", "run.js")
USAGE = dos_batch.load_usage(tests)
tally = dos_batch.Tally()
check = tally.check


# DOSBox-X's WebAssembly fails now and then, at random and more often on a
# busy machine, in its own code (run.js says where; a program of a few
# bytes that writes a file brings it down too): a boot that ends in the
# emulator's own failure (run.js's exit code 3) is booted again, up to
# BOOT_TRIES times, and never read as an answer; the failures are counted
# in the output. Even at one failure in two boots, 16 tries all fail once
# in 65536. A boot that fails every time is a failure of the test that
# says so, never a pass.
BOOT_TRIES = 16
emulator_faults = 0


def boot(folder, lines, cpu, fpu, local_time):
    """Runs RUN.BAT (lines) in DOSBox-X on the given processor, with folder
    as drive C and the guest's clock starting at local_time."""
    global emulator_faults
    with open(os.path.join(folder, "RUN.BAT"), "wb") as f:
        body = ["@echo off"] + lines + ["ECHO HOURGATE-BATCH-FINISHED"]
        f.write(b"".join(l.encode("latin-1") + b"\r\n" for l in body))
    conf = folder + ".conf"
    with open(conf, "w") as f:
        f.write("[cpu]\ncputype=%s\nfpu=%s\ncycles=max\n[mixer]\nnosound=true\n"
                "[autoexec]\nmount c .\nc:\ncall RUN.BAT\n" % (cpu, "true" if fpu else "false"))
    for _ in range(BOOT_TRIES):
        result = subprocess.run([NODE, RUNNER, folder, conf, local_time],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=300, check=False)
        output = result.stdout.decode("utf-8", "replace")
        if result.returncode == 77:
            print(output.strip().splitlines()[-1])
            sys.exit(77)
        if result.returncode != 3:
            break
        emulator_faults += 1
    if result.returncode == 3:
        check(False, "DOSBox-X on a %s failed by itself in each of %d boots, so this batch has "
              "no answer:\n%s" % (cpu, BOOT_TRIES, output[-2000:]))
    else:
        check(result.returncode == 0, "DOSBox-X on a %s: the batch did not finish:\n%s" %
              (cpu, output[-2000:]))


work = tempfile.mkdtemp(prefix="hourgate-dosbox-x-")
try:
    # 1. The tail table on a 386 without a coprocessor, a few rows a boot,
    # each boot from 12:30:10. The Linux binary reads the same time of day:
    # the guest's clock started at 12:30:10 as many seconds ago as the boot
    # took.
    rows = table_rows(tests)
    chunk = 4  # rows a boot: a fault costs a short boot, not the whole table
    for first in range(0, len(rows), chunk):
        c = os.path.join(work, "table%02d" % first)
        os.mkdir(c)
        shutil.copy(os.path.join(build, "HOURGATE.COM"), c)
        part = rows[first:first + chunk]
        started = time.time()
        boot(c, table_lines(part), "386", False, "12:30:10")
        tz = tz_at(12, 30, 10 + int(time.time() - started))
        for i, (code, kind, tail) in enumerate(part):
            tag = "T%02d" % i
            out, rc = read(c, tag + ".OUT"), rc_of(c, tag)
            reference = subprocess.run([native, tail], env={"TZ": tz}, stdout=subprocess.PIPE,
                                       stdin=subprocess.DEVNULL, check=False)
            check(rc == str(code) and out == dos_batch.expected_output(kind, USAGE),
                  "tail %r: ERRORLEVEL %s, output %r" % (tail, rc, out))
            check(out == reference.stdout and rc == str(reference.returncode),
                  "tail %r: DOS and Linux differ: %r/%s and %r/%d" %
                  (tail, out, rc, reference.stdout, reference.returncode))

    # 2. An 8086 and a 286: the start-up refuses, with code 0.
    for cpu in ("8086", "286"):
        c = os.path.join(work, "cpu" + cpu)
        os.mkdir(c)
        shutil.copy(os.path.join(build, "HOURGATE.COM"), c)
        boot(c, ["HOURGATE 12:00 13:00 /D > CPU.OUT"] + errorlevel_lines("CPU"), cpu, False,
             "12:30:10")
        check(read(c, "CPU.OUT") == b"\r\nRequires a 386 or later\r\n" and rc_of(c, "CPU") == "0",
              "on a %s: %r, ERRORLEVEL %s" % (cpu, read(c, "CPU.OUT"), rc_of(c, "CPU")))

    # 3. Memory, as in DOSBox: HOURGATE.COM in holes of several sizes made
    # by a parent, and no byte outside its block touched.
    c = os.path.join(work, "memory")
    os.mkdir(c)
    for program in ("HOURGATE.COM", "MEMPROBE.COM"):
        shutil.copy(os.path.join(build, program), c)
    holes = dos_batch.memory_holes(build, c)
    boot(c, dos_batch.memory_lines(holes), "386", False, "12:30:10")
    for ok, what in dos_batch.memory_findings(c, holes, USAGE):
        check(ok, what)

    # 4. The manual's allowance for the copy of the environment, with the
    # fullest environment a COMMAND /E:4096 takes here.
    with open(os.path.join(c, "ENV.BAT"), "wb") as f:
        f.write(b"".join(l.encode("latin-1") + b"\r\n"
                         for l in ["@echo off"] + dos_batch.environment_lines(holes[0][0])))
    boot(c, ["COMMAND /E:4096 /C ENV.BAT"], "386", False, "12:30:10")
    ok, what = dos_batch.environment_finding(c, holes[0][0], dos_batch.documented_allowance(tests))
    check(ok, what)
    print(what)
finally:
    if tally.failures == 0:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print("left for a look:", work)

if emulator_faults:
    print("DOSBox-X faulted %d times; those boots were run again" % emulator_faults)
tally.finish()
