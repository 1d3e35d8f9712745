"""What the DOS tests share, whichever emulator runs the batch: the shared
tail table as batch lines, the expected bytes of a run, and reading back
the files a boot leaves (ERRORLEVEL kept as tag.RC)."""
import os
import subprocess


def tz_at(hour, minute, second):
    """A TZ that puts the local time of day at hh:mm:ss now, by the rule of
    tests/tz_at.sh, which the tests of every platform share."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tz_at.sh")
    return subprocess.run(["bash", script, str(hour), str(minute), str(second)],
                          check=True, capture_output=True, text=True).stdout.strip()


def load_usage(tests):
    """The usage text as the tests expect it (tests/usage.txt, shared by the
    end-to-end tests of every platform)."""
    with open(os.path.join(tests, "usage.txt"), encoding="ascii") as f:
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
    """tests/tail_table.txt: (code, kind, tail) a row."""
    rows = []
    with open(os.path.join(tests, "tail_table.txt"), encoding="latin-1") as f:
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
