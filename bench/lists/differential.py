#!/usr/bin/env python3
"""Differential check of two builds of qx741-cli on generated channel lists.

    bench/lists/differential.py OLD/qx741-cli NEW/qx741-cli [--lists N] [--seed S]
                                [--max-per-reason K] [--keep DIR]

Each list is imported by both tools in every mode (Replace, Replace over a base,
--merge, --from 3, --from 120, --merge --from 1), with the channels all open and
with channels 100-128 locked: the data file, stderr and the exit status must be
the same byte for byte. The lists mix separators (, ; tab), line ends (LF, CRLF,
CR), quoting (doubled quotes, quoted separators and line ends, quotes left open),
blank lines, a byte order mark, Locations around 0, 1, 99, 100, 128, 129 and far
beyond, garbage and negative ones, every column the reader knows in several
spellings, junk rows, long lines and bytes that are not UTF-8.
--max-per-reason K keeps only lists whose report has at most K rows of each reason
(for a report that shortens what it shows of many rows). --large N adds N lists of
thousands of rows (most left out), on which the new tool's `--report FILE` must hold
the lines the old one wrote to stderr (without their prefix and the closing hint),
with the same data file and exit status. Prints the counts; exit 1 on any
difference (the first few are shown, and kept under --keep DIR).
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

COLUMNS = ["Location", "Name", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq", "cToneFreq",
           "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep", "Skip", "Power",
           "Comment", "URCALL", "RPT1CALL", "RPT2CALL", "DVCODE"]

LOCATIONS = ["0", "1", "2", "3", "50", "98", "99", "100", "101", "127", "128", "129", "130", "200",
             "999", "123456789", "1234567890", "-1", "-0", "+5", " 7 ", "07", "1.5", "x", "", "1e2",
             "\u00e9", "0x10"]
FREQS = ["146.52", "146.520000", "145.6125", "145.61", "144.0", "136", "136.0", "135.99999", "174",
         "174.0", "174.00001", "400", "440.1", "446.00625", "480", "520", "12.5", "0", "-146.5", "abc",
         "", " 146.52 ", "146,52", "1.46.52", "146.5200049", "146.52001", "999999999", "1234567890",
         "146.52e0", "430.0125", "433.3"]
DUPLEX = ["", "", "", "+", "-", "split", "SPLIT", "off", "OFF", "x", " + ", "-+"]
OFFSETS = ["", "0.6", "0.600000", "-0.6", "+0.6", "5", "7.6", "146.52", "440.5", "abc", "0,6", "1e3",
           "0.0000001", "99"]
TONE = ["", "", "Tone", "TSQL", "DTCS", "Cross", "tone", "tsql", "dtcs", "CROSS", "bad", " Tone "]
CTCSS = ["", "88.5", "100.0", "100", "67.0", "69.4", "254.1", "123.0", "x", "88,5", "162.2"]
DCS = ["", "023", "23", "754", "025", "999", "abc", "0", "-23", "031"]
POLARITY = ["", "NN", "NR", "RN", "RR", "nn", "rn", "X", "NNN", "N"]
CROSS = ["", "Tone->Tone", "Tone->DTCS", "DTCS->Tone", "DTCS->DTCS", "->Tone", "Tone->", "->", "DTCS->",
         "x->y", "Tone-DTCS", " Tone -> DTCS ", "tone->dtcs"]
MODE = ["", "FM", "NFM", "nfm", "AM", "fm", "DV"]
TSTEP = ["", "5.00", "12.50", "x"]
SKIP = ["", "", "S", "P", "s", "p", "X"]
POWER = ["", "High", "Low", "H", "L", "high", "low", "5W", "0.5W", "2.0", "1.9", "4 W", "x", "5,0"]
NAMES = ["", "A", "CH1", "REPEATER1", "LONGER NAME TEXT", "caf\u00e9", "\u4e2d\u6587", "a,b", 'say "hi"',
         "line\nbreak", "tab\there", "   ", "ABCDEFGH", "\u00dcn\u00efcode", "x;y", "<>&", "%1 %2"]
OTHER = ["", "", "x", "comment", "DV", "CQCQCQ"]
JUNK = ["junk", "x", ",,,,", ";;;", "\t\t", "\"", "\"unclosed", "a\"b", "\u00e9\u00e9", "1", "Location",
        "Location,Frequency", "=1+2", "#comment", "   ", "\x01\x02"]


def spell(name, rnd):
    r = rnd.random()
    if r < 0.7:
        return name
    if r < 0.8:
        return name.upper()
    if r < 0.9:
        return name.lower()
    return " " + name + " "


def quote(cell, sep, rnd):
    needs = any(c in cell for c in (sep, '"', "\n", "\r"))
    if needs or rnd.random() < 0.08:
        if rnd.random() < 0.03:
            return '"' + cell.replace('"', '""') + '"tail'
        return '"' + cell.replace('"', '""') + '"'
    return cell


CLEAN = {
    "frequency": ["146.52", "145.6125", "144.0", "136", "174", "440.1", "446.00625", "430.0125"],
    "duplex": ["", "+", "-", "off"], "offset": ["", "0.6", "5"], "tone": ["", "Tone", "TSQL", "DTCS"],
    "rtonefreq": ["88.5", "100.0"], "ctonefreq": ["88.5", "67.0"], "dtcscode": ["023", "754"],
    "rxdtcscode": ["023"], "dtcspolarity": ["NN", "RN"], "crossmode": ["Tone->Tone"], "mode": ["FM", "NFM"],
    "skip": ["", "S"], "power": ["High", "Low"], "name": ["A", "CH1", ""],
}


def make_large_list(seed):
    rnd = random.Random(seed)
    rows = ["Location,Name,Frequency,Mode"]
    for i in range(rnd.choice([1500, 3000, 20000])):
        r = rnd.random()
        if r < 0.3:
            rows.append(rnd.choice(JUNK))
        elif r < 0.6:
            rows.append("%d,N%d,12.5,FM" % (rnd.randint(1, 300), i))
        else:
            rows.append("%d,NAME%d,%s,%s" % (rnd.randint(0, 140), i, rnd.choice(FREQS), rnd.choice(MODE)))
    return ("\n".join(rows) + "\n").encode("utf-8")


def check_large(job):
    index, seed, tools, folders, base, work = job
    d = os.path.join(work, "big%d" % index)
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, "list.csv")
    with open(path, "wb") as fh:
        fh.write(make_large_list(seed))
    diffs = []
    for name, extra in MODES:
        old = run(tools[0], folders[0][False], path, os.path.join(d, "out0.pgm"), base, extra)
        report = os.path.join(d, "report.txt")
        new = run(tools[1], folders[1][False], path, os.path.join(d, "out1.pgm"), base, extra + ["--report", report])
        prefix = ("qx741-cli: %s: " % path).encode()
        # A detail may hold line ends (a quote left open): only lines that begin a
        # line of the report carry the prefix.
        want = (b"\n" + old[2]).replace(b"\n" + prefix, b"\n")[1:]
        hint = want.rfind(b"to place the rows in the order")
        if hint >= 0 and want.endswith(b"\n") and want.find(b"\n", hint) == len(want) - 1:
            want = want[:hint]
        got = open(report, "rb").read() if os.path.exists(report) else None
        what = [w for w, x, y in (("exit", old[0], new[0]), ("data file", old[3], new[3]), ("report", want, got))
                if x != y]
        if what:
            diffs.append((name, what, old, new))
    if not diffs:
        shutil.rmtree(d)
    return index, seed, diffs


def make_list(seed):
    rnd = random.Random(seed)
    clean = rnd.random() < 0.3
    sep = rnd.choice([",", ",", ";", "\t"])
    eol = rnd.choice(["\n", "\r\n", "\r"])
    # The columns: required ones usually, others picked, sometimes named twice or
    # unknown, in any order.
    cols = []
    if rnd.random() < 0.95:
        cols.append("Location")
    if rnd.random() < 0.97:
        cols.append("Frequency")
    for c in COLUMNS:
        if c not in cols and rnd.random() < 0.6:
            cols.append(c)
    if rnd.random() < 0.1:
        cols.append(rnd.choice(COLUMNS))
    if rnd.random() < 0.2:
        cols.append("Unknown")
    if rnd.random() < 0.7:
        rnd.shuffle(cols)
    header = sep.join(quote(spell(c, rnd), sep, rnd) for c in cols)

    rows = []
    nrows = rnd.choice([0, 1, 3, 10, 30, 60, 130, 140, 200, 400])
    style = rnd.random()
    base_loc = rnd.choice([0, 1, 1, 1, 90, 120])
    for i in range(nrows):
        if rnd.random() < 0.05:
            rows.append(rnd.choice(["", " ", sep * rnd.randint(1, 5)]))
            continue
        if not clean and rnd.random() < 0.04:
            rows.append(rnd.choice(JUNK))
            continue
        cells = []
        for c in cols:
            n = c.strip().lower()
            if n == "location":
                v = str(base_loc + i) if style < 0.5 and rnd.random() < 0.9 else rnd.choice(LOCATIONS)
            elif n == "frequency":
                v = rnd.choice(FREQS)
                if sep == ";" and rnd.random() < 0.5:
                    v = v.replace(".", ",")
            elif n == "name":
                v = rnd.choice(NAMES)
            elif n == "duplex":
                v = rnd.choice(DUPLEX)
            elif n == "offset":
                v = rnd.choice(OFFSETS)
                if sep == ";" and rnd.random() < 0.5:
                    v = v.replace(".", ",")
            elif n == "tone":
                v = rnd.choice(TONE)
            elif n in ("rtonefreq", "ctonefreq"):
                v = rnd.choice(CTCSS)
            elif n in ("dtcscode", "rxdtcscode"):
                v = rnd.choice(DCS)
            elif n == "dtcspolarity":
                v = rnd.choice(POLARITY)
            elif n == "crossmode":
                v = rnd.choice(CROSS)
            elif n == "mode":
                v = rnd.choice(MODE)
            elif n == "tstep":
                v = rnd.choice(TSTEP)
            elif n == "skip":
                v = rnd.choice(SKIP)
            elif n == "power":
                v = rnd.choice(POWER)
            else:
                v = rnd.choice(OTHER)
            if clean and n in CLEAN:
                v = rnd.choice(CLEAN[n])
            if clean and n == "location" and style < 0.5:
                v = str(base_loc + i)
            if not clean and rnd.random() < 0.02:
                v = "x" * rnd.randint(100, 5000)  # a long line
            cells.append(quote(v, sep, rnd))
        if rnd.random() < 0.1:
            cells = cells[:rnd.randint(0, len(cells))]  # a short row
        if rnd.random() < 0.05:
            cells.append("extra")
        rows.append(sep.join(cells))

    lead = ""
    if rnd.random() < 0.2:
        lead = eol * rnd.randint(1, 5)
    if rnd.random() < 0.1:
        lead = (sep * 3 + eol) + lead
    text = lead + header + eol + eol.join(rows)
    if rnd.random() < 0.7:
        text += eol
    data = text.encode("utf-8")
    if rnd.random() < 0.15:
        data = b"\xef\xbb\xbf" + data
    r = 1.0 if clean else rnd.random()
    if r < 0.04:
        # Bytes that are not UTF-8 (or a NUL) somewhere.
        at = rnd.randint(0, len(data))
        data = data[:at] + rnd.choice([b"\xe9", b"\x00", b"\xc0\xaf", b"\xed\xa0\x80", b"\xff\xfe"]) + data[at:]
    elif r < 0.06:
        data = data + b'\n"open quote to the end' + eol.encode() + b"1,2,3"
    elif r < 0.07:
        data = rnd.choice([b"", b"\n\n", b"\xef\xbb\xbf", b"no list here\n", b"Location\n1\n"])
    elif r < 0.075:
        data = data + b"\n" * (4 * 1024 * 1024)  # larger than a list may be
    return data


def program_folder(tool, root, name, locked):
    folder = os.path.join(root, name)
    os.makedirs(folder, exist_ok=True)
    src = os.path.dirname(os.path.abspath(tool))
    for f in os.listdir(src):
        if f.endswith(".lang") or f.endswith(".html") or f == "setting.ini":
            shutil.copy(os.path.join(src, f), folder)
    if locked:
        ini = os.path.join(folder, "setting.ini")
        with open(ini, encoding="utf-8") as fh:
            text = fh.read()
        text = re.sub(r"(?m)^channel=.*$", "channel=0", text)
        with open(ini, "w", encoding="utf-8") as fh:
            fh.write(text)
    return folder


MODES = [
    ("replace", []),
    ("replace-base", ["--base", "BASE"]),
    ("merge", ["--merge", "--base", "BASE"]),
    ("from3", ["--from", "3"]),
    ("from120", ["--from", "120", "--base", "BASE"]),
    ("merge-from1", ["--merge", "--from", "1", "--base", "BASE"]),
]


def run(tool, folder, list_path, out, base, extra):
    args = [tool, "--folder", folder, "import", list_path, out] + [base if a == "BASE" else a for a in extra]
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, LANG="C.UTF-8", XDG_DATA_HOME=os.path.dirname(out))
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=60)
    data = open(out, "rb").read() if os.path.exists(out) else None
    # The paths differ between the two runs only by the tool's own folder name.
    return p.returncode, p.stdout, p.stderr.replace(out.encode(), b"OUT"), data


def counts_per_reason(stderr):
    """The counts of the report's summary lines ("N rows: reason")."""
    return [int(m.group(1)) for m in re.finditer(rb": (\d+) rows?: ", stderr)]


def check(job):
    index, seed, tools, folders, base, work, max_per_reason = job
    data = make_list(seed)
    d = os.path.join(work, "l%d" % index)
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, "list.csv")
    with open(path, "wb") as fh:
        fh.write(data)
    results = []
    skipped = False
    for lock in (False, True):
        for name, extra in MODES:
            got = []
            for t, tool in enumerate(tools):
                got.append(run(tool, folders[t][lock], path, os.path.join(d, "out%d.pgm" % t), base, extra))
            if max_per_reason is not None and any(c > max_per_reason for c in counts_per_reason(got[0][2])):
                skipped = True
            results.append(("%s%s" % (name, "-locked" if lock else ""), got[0], got[1]))
    if skipped:
        shutil.rmtree(d)
        return index, seed, None, []
    diffs = []
    for name, a, b in results:
        if a != b:
            what = [w for w, x, y in zip(("exit", "stdout", "stderr", "data file"), a, b) if x != y]
            diffs.append((name, what, a, b))
    if not diffs:
        shutil.rmtree(d)
    return index, seed, results, diffs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--lists", type=int, default=400)
    ap.add_argument("--seed", type=int, default=741)
    ap.add_argument("--max-per-reason", type=int, default=None)
    ap.add_argument("--keep", default=None)
    ap.add_argument("--large", type=int, default=0)
    a = ap.parse_args()
    tools = [os.path.abspath(a.old), os.path.abspath(a.new)]
    work = a.keep or tempfile.mkdtemp(prefix="list-differential.")
    os.makedirs(work, exist_ok=True)
    folders = [(program_folder(t, work, "p%d" % i, False), program_folder(t, work, "p%d-locked" % i, True))
               for i, t in enumerate(tools)]
    # A base document with channels in use here and there (made by the old tool).
    base = os.path.join(work, "base.pgm")
    base_list = os.path.join(work, "base.csv")
    with open(base_list, "w") as fh:
        fh.write("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq\n")
        for n in (1, 2, 3, 5, 8, 50, 99, 100, 101, 120, 127, 128):
            fh.write("%d,B%d,%.4f,+,0.6,Tone,88.5\n" % (n, n, 145.0 + n * 0.0125))
    subprocess.run([tools[0], "--folder", folders[0][0], "import", base_list, base], check=True,
                   stderr=subprocess.DEVNULL)
    jobs = [(i, a.seed * 100003 + i, tools, folders, base, work, a.max_per_reason) for i in range(a.lists)]
    lists = runs = skipped = 0
    exits = {}
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for index, seed, results, diffs in pool.map(check, jobs):
            if results is None:
                skipped += 1
                continue
            lists += 1
            for name, r, _ in results:
                runs += 1
                exits[r[0]] = exits.get(r[0], 0) + 1
            if diffs:
                failures.append((index, seed, diffs))
    large = [(i, a.seed * 100019 + i, tools, folders, base, work) for i in range(a.large)]
    large_failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for index, seed, diffs in pool.map(check_large, large):
            if diffs:
                large_failures.append((index, seed, diffs))
    print("lists compared: %d (skipped for more than %s rows of one reason: %d)" % (lists, a.max_per_reason, skipped))
    print("runs compared: %d (each: data file, stdout, stderr, exit status)" % runs)
    print("exit statuses seen: " + ", ".join("%d: %d runs" % (k, v) for k, v in sorted(exits.items())))
    print("runs that differ: %d in %d lists" % (sum(len(f[2]) for f in failures), len(failures)))
    for index, seed, diffs in failures[:5]:
        for name, what, x, y in diffs[:3]:
            print("  list %d (seed %d), %s: %s differ" % (index, seed, name, ", ".join(what)))
            if "stderr" in what:
                print("    old: %r" % x[2][:300])
                print("    new: %r" % y[2][:300])
    if a.large:
        print("large lists: %d, runs: %d (new --report FILE against the old stderr, data file, exit); "
              "differ: %d in %d lists" % (a.large, a.large * len(MODES),
                                          sum(len(f[2]) for f in large_failures), len(large_failures)))
        for index, seed, diffs in large_failures[:5]:
            for name, what, _, _ in diffs[:3]:
                print("  large list %d (seed %d), %s: %s differ" % (index, seed, name, ", ".join(what)))
    if not a.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures or large_failures else 0


if __name__ == "__main__":
    sys.exit(main())
