#!/usr/bin/env python3
"""HOURGATE.COM in DOSBox, in a few boots:

- the tail table: every row's redirected bytes and ERRORLEVEL, against the
  table and against the Linux binary run on the same tail at the same time;
- batch idioms: IF ERRORLEVEL, %1 parameters, CALL, output to NUL and to a
  file, a batch file in another folder;
- the interrupt 21h vector before and after runs with and without
  SETERRLEVEL and after a Ctrl-C with the interceptor in place, and the
  interceptor substituting the recorded code for the one a terminate
  request asks for;
- the screen, read back from video memory: 80 and 40 columns, a run that
  starts in the middle of a row, and one that starts on the last row;
- the graphics modes 04h, 06h, 12h and 13h, from the first and the last
  row: the pixels read back as the text's glyphs in one colour on a black
  background;
- DOS 2.00, 2.01 and 2.09, refused, and 2.10;
- standard output on a drive that is not ready and on a full one (made so
  by OUTPROBE): the critical-error handler's answer, and the run's end and
  code;
- a clock past a day (the BIOS tick count set beyond midnight's, so DOS
  reads hour 24 and hour 100): the clock's error, never a verdict;
- memory: runs in holes of several sizes made by a parent (MEMPROBE),
  which then checks the memory-block chain, the bytes after the hole, and
  that its blocks free and the free memory is what it was.

  dos_test.py DOS_BUILD_DIR TESTS_DIR NATIVE_HOURGATE

Exits 77 (skipped) when dosbox is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
import dos_batch  # noqa: E402
from dos_batch import errorlevel_lines, rc_of, read, table_lines, table_rows, tz_at  # noqa: E402

build, tests, native = sys.argv[1:4]
DOSBOX = dos_batch.dosbox_or_skip()
USAGE = dos_batch.load_usage(tests)
tally = dos_batch.Tally()
check = tally.check


def expected_output(kind):
    return dos_batch.expected_output(kind, USAGE)


def boot(folder, lines, tz):
    dos_batch.boot_dosbox(DOSBOX, folder, lines, tz)


work = tempfile.mkdtemp(prefix="hourgate-dos-")
try:
    c = os.path.join(work, "c")
    os.mkdir(c)
    for program in ("HOURGATE.COM", "HGPROBE.COM", "DOSTOOL.COM", "BRKTEST.COM", "MEMPROBE.COM",
                    "OUTPROBE.COM"):
        shutil.copy(os.path.join(build, program), c)

    # 1. The tail table, in one boot at 12:30:10.
    rows = table_rows(tests)
    lines = table_lines(rows)
    tz = tz_at(12, 30, 10)
    boot(c, lines, tz)
    for i, (code, kind, tail) in enumerate(rows):
        tag = "T%02d" % i
        out, rc = read(c, tag + ".OUT"), rc_of(c, tag)
        reference = subprocess.run([native, tail], env={"TZ": tz}, stdout=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, check=False)
        check(rc == str(code) and out == expected_output(kind),
              "tail %r: ERRORLEVEL %s, output %r" % (tail, rc, out))
        check(out == reference.stdout and rc == str(reference.returncode),
              "tail %r: DOS and Linux differ: %r/%s and %r/%d" %
              (tail, out, rc, reference.stdout, reference.returncode))

    # 2. Batch idioms, the vector, and the interceptor.
    sub = os.path.join(c, "SUB")
    os.mkdir(sub)
    with open(os.path.join(sub, "WINDOW.BAT"), "wb") as f:
        f.write(b"@echo off\r\nC:\\HOURGATE %1 %2 > NUL\r\n"
                b"IF ERRORLEVEL 1 GOTO open\r\nECHO closed>>C:\\IDIOMS.TXT\r\nGOTO end\r\n"
                b":open\r\nECHO open>>C:\\IDIOMS.TXT\r\n:end\r\n")
    lines = [
        "DOSTOOL VEC V0.BIN",
        "CALL SUB\\WINDOW.BAT 12:00 13:00",
        "CALL SUB\\WINDOW.BAT 13:00 14:00",
        "CALL SUB\\WINDOW.BAT 8:00 13:00",
        "DOSTOOL VEC V1.BIN",
        "HOURGATE 12:00 13:00 /D > NUL",
    ] + errorlevel_lines("TONUL") + [
        "DOSTOOL VEC V2.BIN",
        "HOURGATE 8:00 > NUL",
        "DOSTOOL VEC V3.BIN",
        "HGPROBE 1 ASK5",
    ] + errorlevel_lines("P1") + [
        "DOSTOOL VEC V4.BIN",
        "HGPROBE ASK5",
    ] + errorlevel_lines("P2") + [
        "HGPROBE 257 -1",
    ] + errorlevel_lines("P3") + [
        "HGPROBE 1 0",
    ] + errorlevel_lines("P4") + [
        "DOSTOOL VEC V5.BIN",
        "BRKTEST",
    ] + errorlevel_lines("BRK") + [
        "DOSTOOL VEC V6.BIN",
    ]
    boot(c, lines, tz_at(12, 30, 10))
    check(read(c, "IDIOMS.TXT") == b"open\r\nclosed\r\nclosed\r\n",
          "batch idioms gave %r" % read(c, "IDIOMS.TXT"))
    check(rc_of(c, "TONUL") == "1", "output to NUL: ERRORLEVEL %s" % rc_of(c, "TONUL"))
    vectors = [read(c, "V%d.BIN" % n) for n in range(7)]
    check(vectors[0] is not None and len(vectors[0]) == 4, "the vector was read")
    check(all(v == vectors[0] for v in vectors), "the vector changed: %r" % vectors)
    check(rc_of(c, "P1") == "1", "the interceptor gave %s for a request of 5" % rc_of(c, "P1"))
    check(rc_of(c, "P2") == "5", "without SETERRLEVEL, a request of 5 gave %s" % rc_of(c, "P2"))
    check(rc_of(c, "P3") == "X", "SETERRLEVEL -1 gave %s (255 expected)" % rc_of(c, "P3"))
    check(rc_of(c, "P4") == "0", "SETERRLEVEL 1 then 0 gave %s" % rc_of(c, "P4"))
    check(rc_of(c, "BRK") == "0", "Ctrl-C with the hook in place gave %s" % rc_of(c, "BRK"))

    # 4. DOS 1 gets no output and code 0, DOS 2.00 its line and code 0;
    # 2.10 runs. Each inside its window, so a verdict would show as 1.
    # DOS 2.01 and 2.09 too are refused, as 2.00 is.
    lines = ["ver set 1 0", "HOURGATE 12:00 13:00 /D > V100.TXT"] + errorlevel_lines("V100")
    for minor in (0, 1, 9):
        tag = "V20%d" % minor
        lines += ["ver set 2 %d" % minor, "HOURGATE 12:00 13:00 /D > %s.TXT" % tag]
        lines += errorlevel_lines(tag)
    lines += ["ver set 2 10", "HOURGATE 12:00 13:00 /D > V210.TXT"] + errorlevel_lines("V210")
    boot(c, lines, tz_at(12, 30, 10))
    check(read(c, "V100.TXT") == b"" and rc_of(c, "V100") == "0",
          "DOS 1.0: %r, ERRORLEVEL %s" % (read(c, "V100.TXT"), rc_of(c, "V100")))
    for minor in (0, 1, 9):
        tag = "V20%d" % minor
        check(read(c, tag + ".TXT") == b"\r\nRequires DOS 2.10 or later\r\n" and
              rc_of(c, tag) == "0",
              "DOS 2.0%d: %r, ERRORLEVEL %s" % (minor, read(c, tag + ".TXT"), rc_of(c, tag)))
    check(read(c, "V210.TXT") == expected_output("D1") and rc_of(c, "V210") == "1",
          "DOS 2.10: %r, ERRORLEVEL %s" % (read(c, "V210.TXT"), rc_of(c, "V210")))

    # 4b. A clock that reads no time of day: the BIOS tick count past a
    # day's 1800B0h, held there with the timer masked. DOS then reads
    # 24:30:00 and 100:00:30, which give the clock's error and code 0, never
    # a verdict on the clock text's two digits (100 would read as 00, inside
    # 00:00 to 23:59).
    ticks_per_second = 1193180 / 65536
    lines = []
    for tag, seconds in (("CLK24", 24 * 3600 + 30 * 60), ("CLK100", 100 * 3600 + 30)):
        lines += ["DOSTOOL TICKS %d" % round(seconds * ticks_per_second),
                  "HOURGATE 00:00 23:59 /D > %s.TXT" % tag] + errorlevel_lines(tag)
    lines.append("DOSTOOL TICKS")
    boot(c, lines, tz_at(12, 30, 10))
    for tag in ("CLK24", "CLK100"):
        check(read(c, tag + ".TXT") == expected_output("E:The time of day could not be read...")
              and rc_of(c, tag) == "0",
              "a clock past a day (%s): %r, ERRORLEVEL %s" % (tag, read(c, tag + ".TXT"), rc_of(c, tag)))

    # 4c. Standard output on a drive that fails, which OUTPROBE makes of
    # every write to it: not ready, where the critical-error handler must
    # answer "ignore" at once, each write asked about once, and the run go
    # on to its code, never leaving it to its parent's handler (which
    # COMMAND.COM's would ask the user and wait); and full,
    # where each write takes nothing and the run must still end, each
    # write tried once, with its code unchanged.
    runs = [("NOTREADY", "I", "12:00 13:00 /D", "1"), ("NOTREADY", "E", "8:00", "0"),
            ("FULL", "I", "12:00 13:00 /D", "1"), ("FULL", "E", "8:00", "0")]
    lines = ["OUTPROBE %s %s%s.TXT %s > %s%s.OUT" % (mode, mode[0], tag, tail, mode[0], tag)
             for mode, tag, tail, _ in runs]
    boot(c, lines, tz_at(12, 30, 10))
    reports = {}
    for mode, tag, tail, code in runs:
        name = mode[0] + tag
        report = dict(line.split(" ", 1) for line in
                      (read(c, name + ".TXT") or b"").decode("latin-1").splitlines())
        reports[name] = report
        answers = [line for line in (read(c, name + ".TXT") or b"").decode("latin-1").splitlines()
                   if line.startswith("ANSWER ")]
        writes, asked = int(report.get("WRITES", "0")), int(report.get("ASKED", "-1"))
        out = (read(c, name + ".OUT") or b"").replace(b"\a", b"")
        what = "%s drive, tail %r: %r, output %r" % (mode, tail, report, out)
        check(report.get("EXEC") == "ok" and report.get("RC") == code and writes > 0 and out == b"",
              what)
        if mode == "NOTREADY":
            check(asked == writes and report.get("PARENT") == "0" and
                  answers == ["ANSWER 0 %d" % writes] +
                  ["ANSWER %d 0" % a for a in range(1, 5)], what)
        else:
            check(asked == 0 and writes == int(reports["N" + tag].get("WRITES", "-1")), what)

    # 5. Memory: HOURGATE.COM in holes of several sizes, with a block of
    # the parent's right after each: no run writes outside its block,
    # whatever SP DOS started it with (DOSBox starts a .COM at FFFEh even
    # in a block of less than 64 KB).
    holes = dos_batch.memory_holes(build, c)
    boot(c, dos_batch.memory_lines(holes), tz_at(12, 30, 10))
    for ok, what in dos_batch.memory_findings(c, holes, USAGE):
        check(ok, what)
    # 5b. Blocks of exactly a size, made from what DOS took from the first
    # hole besides the program's block (for the copy of the environment):
    # exactly 0FFFh paragraphs, exactly what the program needs, and a
    # paragraph less.
    block = dos_batch.memory_block(c, 0)
    check(block is not None, "MEMPROBE found no program block: %r" % read(c, "M0.TXT"))
    if block is not None:
        overhead = holes[0][0] - block
        exact = dos_batch.exact_block_holes(build, overhead)
        boot(c, dos_batch.memory_lines(exact), tz_at(12, 30, 10))
        for i, (hole, tail, kind, wanted) in enumerate(exact):
            got = dos_batch.memory_block(c, i)
            check(got == wanted,
                  "a hole of %Xh paragraphs gave the program %r, not %Xh" % (hole, got, wanted))
        for ok, what in dos_batch.memory_findings(c, exact, USAGE):
            check(ok, what)
        print("DOS took %d paragraphs of the hole besides the program's block, which needs %Xh"
              % (overhead, dos_batch.program_needs(build)))
    # 5c. The manual's allowance for the copy of the environment, tried
    # with the fullest environment this DOS takes.
    boot(c, dos_batch.environment_lines(holes[0][0]), tz_at(12, 30, 10))
    ok, what = dos_batch.environment_finding(c, holes[0][0], dos_batch.documented_allowance(tests))
    check(ok, what)
    print(what)

    # 3. The screen as a person sees it.
    lines = [
        "DOSTOOL MODE 3", "DOSTOOL CLS", "HOURGATE", "DOSTOOL DUMP S80.BIN",
        "DOSTOOL CLS", "DOSTOOL CUR 5 30", "HOURGATE 12:00 13:00 /D", "DOSTOOL DUMP SMID.BIN",
        "DOSTOOL CLS", "DOSTOOL CUR 5 60", "HOURGATE 12:00 13:00 /D", "DOSTOOL DUMP SFIT.BIN",
        "DOSTOOL CLS", "DOSTOOL CUR 5 65", "HOURGATE 12:00 13:00 /D", "DOSTOOL DUMP SNEW.BIN",
        "DOSTOOL FILL", "HOURGATE", "DOSTOOL DUMP SBOT.BIN",
        "DOSTOOL FILL", "DOSTOOL CUR 23 0", "HOURGATE", "DOSTOOL DUMP S2ND.BIN",
        "DOSTOOL MODE 1", "HOURGATE", "DOSTOOL DUMP S40.BIN",
        "DOSTOOL MODE 3", "DOSTOOL CLS", "HOURGATE 12:00 13:00", "DOSTOOL DUMP SNONE.BIN",
        "DOSTOOL CLS", "HGPROBE BLINK", "DOSTOOL DUMP SBLINK.BIN",
        "DOSTOOL MODE 3",
    ]
    boot(c, lines, tz_at(12, 30, 10))

    def screen(name):
        data = read(c, name)
        if data is None or len(data) < 4:
            return None
        columns, rows_ = data[2], data[3]
        cells = data[4:]
        text = [bytes(cells[2 * (r * columns + k)] for k in range(columns)).decode("latin-1")
                for r in range(rows_)]
        attrs = [[cells[2 * (r * columns + k) + 1] for k in range(columns)] for r in range(rows_)]
        return {"cursor": (data[1], data[0]), "columns": columns, "rows": rows_,
                "text": text, "attrs": attrs}

    # Colour 16 is the first of the blinking colours: black with the blink
    # bit, attribute 80h, in the cell written.
    blink = screen("SBLINK.BIN")
    cells = [] if blink is None else [
        blink["attrs"][r][k] for r in range(blink["rows"]) for k in range(blink["columns"])
        if blink["text"][r][k] == "B"]
    check(cells == [0x80], "colour 16 wrote its B in the attributes %r" % cells)

    def laid_out(width, lines_, start_column=0):
        """The rows a run writes from the top: items wrapped at the width."""
        rows_, row = [], " " * start_column
        for line in lines_:
            while len(row) + len(line) > width:
                room = width - len(row)
                rows_.append(row + line[:room])
                line, row = line[room:], ""
            rows_.append(row + line)
            row = ""
        return rows_

    def error_rows(width):
        first = "ERROR!!!  No times were entered..."
        return laid_out(width, [first, ""] + USAGE)

    for name, width in (("S80.BIN", 80), ("S40.BIN", 40)):
        s = screen(name)
        if s is None:
            check(False, "%s was not written" % name)
            continue
        want = error_rows(width)
        got = [t.rstrip(" \0") for t in s["text"][:len(want)]]
        check(s["columns"] == width, "%s: %d columns" % (name, s["columns"]))
        check(got == [w.rstrip() for w in want], "%s rows:\n%s" % (name, "\n".join(got)))
        check(s["cursor"] == (len(want), 0), "%s: cursor at %r" % (name, s["cursor"]))
        check(all(a == 0x0F for r in range(len(want)) for a in s["attrs"][r][:len(want[r])]),
              "%s: the text is not all attribute 0Fh" % name)
    s = screen("SMID.BIN")
    check(s is not None and s["text"][5][30:53] == "HOURGATE exit code = 1 " and
          s["text"][5][:30].strip() == "" and s["cursor"] == (6, 0) and
          s["attrs"][5][30] == 0x0F and s["attrs"][5][29] == 0x07,
          "a run from column 31: %r" % ((s and (s["text"][5], s["cursor"])),))
    # The fit rule on the true column: from column 61 the label fills the
    # row exactly and the number takes the next; from column 66 the label
    # itself does not fit and starts a row.
    s = screen("SFIT.BIN")
    check(s is not None and s["text"][5] == " " * 60 + "HOURGATE exit code =" and
          s["text"][6].startswith(" 1 ") and s["text"][6][3:].strip() == "" and
          s["cursor"] == (7, 0),
          "a run from column 61: %r" % ((s and (s["text"][5:7], s["cursor"])),))
    s = screen("SNEW.BIN")
    check(s is not None and s["text"][5].strip() == "" and
          s["text"][6].startswith("HOURGATE exit code = 1 ") and s["cursor"] == (7, 0),
          "a run from column 66 takes a new row: %r" % ((s and (s["text"][5:7], s["cursor"])),))
    s = screen("SBOT.BIN")
    if s is not None:
        want = error_rows(80)
        bottom = s["rows"] - 2  # the last row of the text area
        # Every line ended scrolls the text area, so the output ends just
        # above its bottom row, where the cursor stands.
        top = bottom - len(want)
        got = [t.rstrip() for t in s["text"][top:bottom + 1]]
        check(got == [w.rstrip() for w in want] + [""] and
              s["text"][top - 1] == chr(ord("A") + s["rows"] - 2) * 80,
              "a run from the last row:\n%s" % "\n".join(s["text"]))
        check(s["text"][-1] == chr(ord("A") + s["rows"] - 1) * 80 and
              all(a == 0x1E for a in s["attrs"][-1]),
              "the last row was written: %r" % s["text"][-1])
        check(s["cursor"] == (bottom, 0), "cursor after a run from the last row: %r" % (s["cursor"],))
        check(all(a == 0x0F for a in s["attrs"][bottom]), "a scrolled-in row is not 0Fh")
    else:
        check(False, "SBOT.BIN was not written")
    # From the text area's own bottom row (the second-to-last) the run
    # starts where the cursor stands, over that row's own bytes, with no
    # scroll first: only its line ends scroll.
    s = screen("S2ND.BIN")
    if s is not None and s["rows"] == 25:
        want = error_rows(80)
        bottom = s["rows"] - 2
        top = bottom - len(want)
        got = [t.rstrip() for t in s["text"][top:bottom + 1]]
        first = want[0] + "X" * (80 - len(want[0]))
        check(got == [first] + [w.rstrip() for w in want[1:]] + [""] and
              s["text"][top - 1] == "W" * 80 and s["cursor"] == (bottom, 0),
              "a run from the second-to-last row:\n%s" % "\n".join(s["text"]))
    else:
        check(False, "S2ND.BIN was not written, or not of 25 rows")
    s = screen("SNONE.BIN")
    check(s is not None and all(t.strip() == "" for t in s["text"]) and s["cursor"] == (0, 0),
          "a silent run wrote to the screen: %r" % ((s and s["cursor"]),))

    # 6. Graphics modes: the text is drawn in a colour of the mode on the
    # black background, and a scroll brings in black rows. The pixels are
    # read back and matched cell by cell with the BIOS font's glyphs.
    graphics = [(0x04, 40, 25, 3), (0x06, 80, 25, 1), (0x12, 80, 30, 15), (0x13, 40, 25, 15)]
    lines = []
    for mode, _, rows_, _ in graphics:
        lines += ["DOSTOOL MODE %d" % mode, "HOURGATE", "DOSTOOL GDUMP G%02XTOP.BIN" % mode,
                  "DOSTOOL MODE %d" % mode, "DOSTOOL CUR %d 0" % (rows_ - 1), "HOURGATE",
                  "DOSTOOL GDUMP G%02XBOT.BIN" % mode]
    lines.append("DOSTOOL MODE 3")
    boot(c, lines, tz_at(12, 30, 10))

    def graphics_screen(name):
        data = read(c, name)
        if data is None or len(data) < 10:
            return None
        mode, columns, rows_, height = data[0], data[1], data[2], data[3]
        cursor = (data[5], data[4])
        width, lines_ = data[6] | data[7] << 8, data[8] | data[9] << 8
        font = data[10:10 + 128 * height]
        pixels = data[10 + 128 * height:]
        if len(pixels) != width * lines_:
            return None
        glyphs = {bytes(height): " "}
        for code in range(33, 127):
            glyphs.setdefault(font[code * height:(code + 1) * height], chr(code))
        text = []
        for r in range(rows_):
            row = ""
            for k in range(columns):
                bits = bytes(sum(1 << (7 - x) for x in range(8)
                                 if pixels[(r * height + y) * width + k * 8 + x] != 0)
                             for y in range(height))
                row += glyphs.get(bits, "?")
            text.append(row)
        return {"mode": mode, "columns": columns, "rows": rows_, "cursor": cursor,
                "text": text, "colours": set(pixels)}

    for mode, width, rows_, colour in graphics:
        want = [w.rstrip() for w in error_rows(width)]
        for where in ("TOP", "BOT"):
            name = "G%02X%s.BIN" % (mode, where)
            s = graphics_screen(name)
            if s is None:
                check(False, "%s was not written" % name)
                continue
            got = [t.rstrip() for t in s["text"]]
            if where == "TOP":
                expected = want + [""] * (rows_ - len(want))
                cursor = (len(want), 0)
            else:
                bottom = rows_ - 2
                top = bottom - len(want)
                expected = [""] * top + want + ["", ""]
                cursor = (bottom, 0)
            check(s["columns"] == width and s["rows"] == rows_ and got == expected,
                  "mode %02Xh from the %s row reads:\n%s" %
                  (mode, "first" if where == "TOP" else "last", "\n".join(s["text"])))
            check(s["colours"] == {0, colour},
                  "mode %02Xh from the %s row: colours %r (0 and %d expected)" %
                  (mode, where, sorted(s["colours"]), colour))
            check(s["cursor"] == cursor, "mode %02Xh: cursor at %r" % (mode, s["cursor"]))
finally:
    if tally.failures == 0:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print("left for a look:", work)
tally.finish()
