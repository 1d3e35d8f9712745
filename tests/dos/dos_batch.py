"""What the DOS tests share, whichever emulator runs the batch: the count
of checks, a boot of DOSBox, the shared tail table as batch lines, the
expected bytes of a run, and reading back the files a boot leaves
(ERRORLEVEL kept as tag.RC)."""
import os
import re
import shutil
import subprocess
import sys


class Tally:
    """The checks of one test: each failure printed as it is found, the
    count at the end, and the test's exit status from it."""

    def __init__(self):
        self.passes = self.failures = 0

    def check(self, ok, what):
        if ok:
            self.passes += 1
        else:
            self.failures += 1
            print("FAIL:", what)

    def finish(self):
        print("%d passed, %d failed" % (self.passes, self.failures))
        sys.exit(1 if self.failures else 0)


def dosbox_or_skip():
    """DOSBox's path; without it the test ends as skipped (77), saying why."""
    dosbox = shutil.which("dosbox")
    if dosbox is None:
        print("SKIP: dosbox is not installed (Debian package dosbox)")
        sys.exit(77)
    return dosbox


def boot_dosbox(dosbox, folder, lines, tz):
    """Runs RUN.BAT (lines) in DOSBox with folder as drive C, the local
    time set by tz."""
    with open(os.path.join(folder, "RUN.BAT"), "wb") as f:
        f.write(b"@echo off\r\n" + b"".join(l.encode("latin-1") + b"\r\n" for l in lines))
    conf = os.path.join(folder, "..", "dosbox.conf")
    with open(conf, "w") as f:
        f.write("[sdl]\nfullscreen=false\n[dosbox]\nmachine=svga_s3\n"
                "[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\n"
                "pcspeaker=false\n")
    args = [dosbox, "-conf", conf, "-c", "mount c " + folder, "-c", "c:",
            "-c", "call RUN.BAT", "-c", "exit"]
    # DOSBox keeps its own settings under HOME: one of the test's own, since
    # the builder's may be unwritable and is not the test's to touch.
    home = os.path.join(folder, "..", "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, TZ=tz, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=home)
    try:
        subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120, check=False)
    except subprocess.TimeoutExpired:
        # A run that hangs: what the batch did not get to write is missing,
        # and the checks on it fail.
        print("DOSBox did not finish the batch within 120 s")


def tz_at(hour, minute, second=0):
    """A TZ that puts the local time of day at hh:mm:ss now, by the rule of
    tests/programs/tz_at.sh, which the tests of every platform share."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "programs", "tz_at.sh")
    return subprocess.run(["bash", script, str(hour), str(minute), str(second)],
                          check=True, capture_output=True, text=True).stdout.strip()


def load_usage(tests):
    """The usage text as the tests expect it (tests/data/usage.txt, shared by the
    end-to-end tests of every platform)."""
    with open(os.path.join(tests, "data", "usage.txt"), encoding="ascii") as f:
        return f.read().splitlines()


def expected_output(kind, usage):
    """The redirected bytes of a run of kind "-", "D0", "D1" or "E:text"."""
    if kind == "-":
        return b""
    if kind in ("D0", "D1"):
        return b"HOURGATE exit code = " + kind[1].encode() + b" \r\n"
    assert kind.startswith("E:")
    text = b"ERROR!!!  " + kind[2:].encode() + b"\r\n\r\n\a"
    return text + b"".join(line.encode() + b"\r\n" for line in usage)


def read(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def errorlevel_lines(tag):
    """Batch lines that leave the ERRORLEVEL in tag.RC (0 to 9, X above)."""
    lines = ["IF ERRORLEVEL 10 GOTO %sX" % tag]
    for n in range(9, 0, -1):
        lines.append("IF ERRORLEVEL %d GOTO %s%d" % (n, tag, n))
    lines += ["ECHO 0>%s.RC" % tag, "GOTO %sE" % tag]
    for n in list(range(1, 10)) + ["X"]:
        lines += [":%s%s" % (tag, n), "ECHO %s>%s.RC" % (n, tag), "GOTO %sE" % tag]
    lines.append(":%sE" % tag)
    return lines


def rc_of(folder, tag):
    data = read(folder, tag + ".RC")
    return None if data is None else data.strip().decode("latin-1")


def batch_text(tail):
    return tail.replace("%", "%%")


def table_rows(tests):
    """tests/data/tail_table.txt: (code, kind, tail) a row."""
    rows = []
    with open(os.path.join(tests, "data", "tail_table.txt"), encoding="latin-1") as f:
        for line in f:
            if line.startswith("#") or not line.strip("\n"):
                continue
            code, kind, tail = line.rstrip("\n").split("\t")
            rows.append((int(code), kind, tail))
    return rows


def table_lines(rows):
    """Batch lines that run every row, its output in Tnn.OUT, its
    ERRORLEVEL in Tnn.RC."""
    lines = []
    for i, (_, _, tail) in enumerate(rows):
        tag = "T%02d" % i
        lines.append(("HOURGATE %s>%s.OUT" % (batch_text(tail), tag)).replace("  >", " >"))
        lines += errorlevel_lines(tag)
    return lines


def memory_holes(build, folder):
    """The holes of memory (paragraphs, tail, kind) that MEMPROBE runs
    HOURGATE.COM in, from HOURGATE.map: the block needs the program, its
    data and 8 KB of stack; a smaller one (that still holds the file) gets
    "Not enough memory" and 0, a larger one the usual run. NOTHING.COM, the
    probe's control, goes into folder."""
    needed = program_needs(build)
    loaded = (os.path.getsize(os.path.join(build, "HOURGATE.COM")) + 0x100 + 15) // 16
    with open(os.path.join(folder, "NOTHING.COM"), "wb") as f:
        f.write(b"\xcd\x20")  # int 20h: what DOS writes in loading, and no more
    long_tail = " ".join("%02d:00 %02d:30" % (h, h) for h in range(12, 19)) + " /D"
    # DOS takes the copy of the environment from the hole first: up to 4 KB
    # (100h paragraphs) are left for it.
    return [(0x1040, "12:00 13:00 /D", "D1"), (0xFD0, "12:00 13:00 /D", "D1"),
            (0xF60, long_tail, "D1"), (needed + 0x100, "12:00 13:00 /D", "D1"),
            (needed - 0x20, "12:00 13:00 /D", "memory"), (loaded + 0x100, "", "memory")]


def program_needs(build):
    """The paragraphs HOURGATE.COM's own block needs, from the program
    segment prefix on: everything up to _end (HOURGATE.map) and 8 KB of
    stack, which is what its start-up asks of the block."""
    with open(os.path.join(build, "HOURGATE.map"), encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 3 and fields[1] == "_end" and fields[2] == "=":
                return (int(fields[0], 16) + 0x2000 + 15) // 16
    raise ValueError("no _end in HOURGATE.map")


def memory_block(folder, i):
    """The block DOS gave HOURGATE.COM in MEMPROBE's i-th hole, in
    paragraphs, or None."""
    report = (read(folder, "M%d.TXT" % i) or b"").decode("latin-1").splitlines()
    for line in report:
        fields = line.split()
        if len(fields) == 2 and fields[0] == "BLOCK":
            return int(fields[1])
    return None


def exact_block_holes(build, overhead):
    """Holes that give HOURGATE.COM's own block exactly a size (overhead:
    the paragraphs DOS takes from the hole besides, for the copy of the
    environment and its header, if it puts the copy there): 0FFFh paragraphs, the largest block below
    64 KB, where the stack goes at the block's end; exactly what the
    program needs, which runs; and a paragraph less, which gets "Not
    enough memory". Each is (hole, tail, kind, program block)."""
    needs = program_needs(build)
    return [(block + overhead, "12:00 13:00 /D", kind, block)
            for block, kind in ((0xFFF, "D1"), (needs, "D1"), (needs - 1, "memory"))]


def memory_lines(holes):
    return ["MEMPROBE %X M%d.TXT %s > M%d.OUT" % (hole[0], i, hole[1], i)
            for i, hole in enumerate(holes)]


def memory_findings(folder, holes, usage):
    """(ok, what) twice a hole: the run's answer, then the memory around it:
    the chain intact, no byte after the hole changed but what DOS's own
    loading writes, the probe's blocks freed and the free memory as it was."""
    findings = []
    for i, (hole, tail, kind) in enumerate(hole[:3] for hole in holes):
        report = (read(folder, "M%d.TXT" % i) or b"").decode("latin-1").splitlines()
        out = read(folder, "M%d.OUT" % i)
        want_code = "1" if kind == "D1" else "0"
        want_out = (b"\r\nNot enough memory\r\n" if kind == "memory"
                    else expected_output(kind, usage))
        what = "a hole of %Xh paragraphs (%r): %r, output %r" % (hole, tail, report, out)
        findings.append(("EXEC ok" in report and "RC " + want_code in report and
                         out == want_out, what))
        findings.append((all(line in report for line in ("CHAIN ok", "PATTERN ok", "FREE ok",
                                                         "MEMORY same")), what))
    return findings


def documented_allowance(tests):
    """The bytes the DOS manual allows besides the environment's own size
    for DOS's copy of it ("add your environment's size and N bytes")."""
    with open(os.path.join(tests, "..", "packaging", "dos", "HOURGATE.TXT"),
              encoding="ascii") as f:
        text = " ".join(f.read().split())
    found = re.search(r"add your environment's size and (\d+) bytes", text)
    if found is None:
        raise ValueError("HOURGATE.TXT gives no allowance for the environment")
    return int(found.group(1))


def environment_lines(hole):
    """Batch lines that fill the environment as full as this DOS takes it
    (SETs past its room are dropped), list it in ENV.TXT, then run
    HOURGATE.COM in a hole of that size through MEMPROBE (M0.TXT)."""
    return (["SET V%02d=%s" % (i, "X" * 95) for i in range(40)] +
            ["SET > ENV.TXT", "MEMPROBE %X M0.TXT 12:00 13:00 /D > M0.OUT" % hole])


def environment_finding(folder, hole, allowance):
    """(ok, what, taken): what DOS took of the hole besides the program's
    block, against the environment's size and the allowance; fails when
    nothing could be measured."""
    listing = read(folder, "ENV.TXT") or b""
    environment = len(listing) - listing.count(b"\r\n") + 1  # a NUL after each, and one more
    block = memory_block(folder, 0)
    taken = None if block is None else (hole - block) * 16
    return (environment > 1000 and taken is not None and taken <= environment + allowance,
            "an environment of %d bytes took %r bytes of the hole (allowed: %d more)"
            % (environment, taken, allowance))

