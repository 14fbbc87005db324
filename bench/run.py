#!/usr/bin/env python3
"""Whole-process benchmarks of userlist and pickcol.

userlist is measured against the floor program (the same opens, reads and lock
probes, the same output bytes, no formatting); pickcol against GNU cut -b and
mawk on the same columns of a saved listing. Runs are interleaved, A B A B ...,
and each comparison reports the median of the pair ratios, so that a machine
that is slower for a while slows both sides of a pair. Peak RSS comes from
wait4 of each run.

    bench/run.py [--build build] [--records 1000000] [--pairs 7] [--work DIR]
                 [--shapes balanced,left,random] [--no-pickcol]
                 [--baseline OTHER_BUILD]

The listing's reads: on a balanced tree of 100,000 records, every format's
listing against --scan of the same format, and the host's file calls a
record (counted by the host table of the userlist_delayed build, as on any
system); on the N records of each shape, the calls a record too; and the
listing of 5,000 users through that build with 0.2 ms before each file call,
as a network share's round trip adds, against the same in OTHER_BUILD where
given (a build of another revision with its own userlist_delayed), whose
listing of the N balanced records is then run beside this build's too.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

PICK3 = ["name", "alias", "phoneno"]


def read_columns():
    """The column table (name, start, width) from pickcol's manual page,
    which a test holds equal to the table the programs are built with."""
    page = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "man", "pickcol.1.in")
    with open(page) as text:
        found = re.findall(r'^(\w+)\t(\d+)\t(\d+)\t(\w+)\t(\d+)\t(\d+)$', text.read(), re.M)
    columns = []
    for row in found:
        columns += [(row[0], int(row[1]), int(row[2])), (row[3], int(row[4]), int(row[5]))]
    if len(columns) != 38:
        sys.exit(f"expected 38 columns in {page}, found {len(columns)}")
    return columns


COLUMNS = read_columns()


def run(argv, cwd=None, stdin_path=None, stdout_path=os.devnull):
    """Runs a command; returns its wall-clock seconds."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    with open(stdout_path, "wb") as stdout:
        start = time.perf_counter()
        status = subprocess.call(argv, cwd=cwd, stdin=stdin, stdout=stdout, env=ENV)
        seconds = time.perf_counter() - start
    if stdin_path:
        stdin.close()
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(argv)}")
    return seconds


def peak_rss(argv, cwd=None, stdin_path=None):
    """Peak RSS in KiB of one run, from GNU time: the rusage of a child that
    Python forks would count Python's own pages before the exec."""
    report = os.path.join(WORK, "rss.txt")
    run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, cwd=cwd, stdin_path=stdin_path)
    with open(report) as text:
        return int(text.read().split()[-1])


def file_calls(delayed, cwd, options=(), delay_us=0):
    """The host file calls of one listing, and its seconds."""
    counted = os.path.join(WORK, "calls.txt")
    env = dict(ENV, HOST_CALL_COUNT=counted, HOST_DELAY_US=str(delay_us))
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        subprocess.run([delayed] + list(options), cwd=cwd, stdout=null, env=env, check=True)
        seconds = time.perf_counter() - start
    with open(counted) as text:
        return int(text.read()), seconds


def listing_reads(build, baseline, mkbig, pairs, results):
    """Each format's listing against --scan of the same format on 100,000
    balanced records, the file calls a record, and 5,000 users over a share."""
    userlist = os.path.join(build, "lister", "userlist")
    delayed = os.path.join(build, "lister", "userlist_delayed")
    home = os.path.join(WORK, "balanced-100000")
    if not os.path.exists(os.path.join(home, "DATA", "USER.QRD")):
        subprocess.run([mkbig, home, "--records", "100000", "--force"], check=True)
    for options in ([], ["/d"], ["/j"], ["--csv"], ["--sql"]):
        compare(f"userlist {' '.join(options) or '(fixed)'} / --scan, balanced 100000",
                ([userlist] + options, {"cwd": home}),
                ([userlist, "--scan"] + options, {"cwd": home}), pairs, results)
        calls, _ = file_calls(delayed, home, options)
        print(f"userlist {' '.join(options) or '(fixed)'}: {calls} file calls, "
              f"{calls / 100000:.4f} a record", flush=True)
    share = os.path.join(WORK, "balanced-5000")
    if not os.path.exists(os.path.join(share, "DATA", "USER.QRD")):
        subprocess.run([mkbig, share, "--records", "5000", "--force"], check=True)
    builds = [("this build", delayed)]
    if baseline:
        builds.append(("baseline", os.path.join(os.path.abspath(baseline), "lister",
                                                "userlist_delayed")))
    for name, program in builds:
        times = []
        for _ in range(3):
            calls, seconds = file_calls(program, share, delay_us=200)
            times.append(seconds)
        print(f"5,000 users at 0.2 ms a file call, {name}: {calls} calls, "
              f"{statistics.median(times):.3f}s", flush=True)


def compare(label, a, b, pairs, results):
    """a and b are (argv, kwargs); interleaved pairs, median ratio a/b."""
    rss_a = peak_rss(a[0], **a[1])  # also warms the page cache and the binaries
    rss_b = peak_rss(b[0], **b[1])
    ratios, times_a, times_b = [], [], []
    for _ in range(pairs):
        ta = run(a[0], **a[1])
        tb = run(b[0], **b[1])
        ratios.append(ta / tb)
        times_a.append(ta)
        times_b.append(tb)
    row = (label, statistics.median(ratios), statistics.median(times_a),
           statistics.median(times_b), rss_a, rss_b)
    results.append(row)
    print(f"{label:58s} ratio {row[1]:5.2f}  ({row[2]:.3f}s vs {row[3]:.3f}s)  "
          f"RSS {rss_a} KiB vs {rss_b} KiB", flush=True)
    return row


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--records", type=int, default=1000000)
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--work", default=None)
    parser.add_argument("--shapes", default="balanced,left,random",
                        help="the tree shapes to list, comma-separated")
    parser.add_argument("--no-pickcol", action="store_true", help="leave out pickcol's comparisons")
    parser.add_argument("--baseline", default=None,
                        help="a build of another revision, for the listing over a share")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    global WORK
    work = WORK = os.path.abspath(args.work or os.path.join(build, "bench-data"))
    os.makedirs(work, exist_ok=True)
    userlist = os.path.join(build, "lister", "userlist")
    pickcol = os.path.join(build, "picker", "pickcol")
    floor = os.path.join(build, "bench", "floor")
    mkbig = os.path.join(build, "bench", "mkbig")
    n = args.records
    results = []
    listing_reads(build, args.baseline, mkbig, args.pairs, results)

    for shape in args.shapes.split(","):
        home = os.path.join(work, f"{shape}-{n}")
        if not os.path.exists(os.path.join(home, "DATA", "USER.QRD")):
            subprocess.run([mkbig, home, "--records", str(n), "--shape", shape, "--force"],
                           check=True)
        formats = [([], "fixed"), (["/d"], "delimited")]
        if shape == "balanced":
            formats.append((["/j"], "json"))
            formats.append((["--csv"], "csv"))
            formats.append((["--sql"], "sql"))
        for options, name in formats:
            listing = os.path.join(work, f"{shape}-{n}-{name}.txt")
            run([userlist] + options, cwd=home, stdout_path=listing)
            size = os.path.getsize(listing)
            if not (shape == "balanced" and name == "fixed"):
                os.remove(listing)
            compare(f"userlist {' '.join(options) or '(fixed)'} / floor, {shape} {n}",
                    ([userlist] + options, {"cwd": home}),
                    ([floor, "--bytes", str(size), "--records", str(n)], {"cwd": home}),
                    args.pairs, results)
            if args.baseline and shape == "balanced":
                before = os.path.join(os.path.abspath(args.baseline), "lister", "userlist")
                compare(f"userlist {' '.join(options) or '(fixed)'} / baseline's, {shape} {n}",
                        ([userlist] + options, {"cwd": home}), ([before] + options, {"cwd": home}),
                        args.pairs, results)
            calls, _ = file_calls(os.path.join(build, "lister", "userlist_delayed"), home, options)
            print(f"userlist {' '.join(options) or '(fixed)'}, {shape} {n}: {calls} file calls, "
                  f"{calls / n:.3f} a record", flush=True)
        if shape == "balanced":
            # The check reads every record twice (in file order, then by the
            # links); the scan once, in file order. Both against the listing.
            for mode in ("--check", "--scan"):
                compare(f"userlist {mode} / userlist (fixed), {shape} {n}",
                        ([userlist, mode], {"cwd": home}), ([userlist], {"cwd": home}),
                        args.pairs, results)
            # A question that keeps every user costs little beside the listing
            # (at most 1.1); a sort at most twice the listing.
            keep_all = "name != 'NOBODY AT ALL' and (calls >= 0 or calls < 0)"
            compare(f"userlist --where (every user kept) / userlist, {shape} {n}",
                    ([userlist, "--where", keep_all], {"cwd": home}), ([userlist], {"cwd": home}),
                    args.pairs, results)
            for keys in ("-calls", "name"):
                compare(f"userlist --sort {keys} / userlist, {shape} {n}",
                        ([userlist, "--sort", keys], {"cwd": home}), ([userlist], {"cwd": home}),
                        args.pairs, results)
            # Chosen columns cost no more than the whole record: three, and
            # all 38 named one by one.
            every = ",".join(c for c, _, _ in COLUMNS)
            for export in ("/j", "--csv", "--sql"):
                for chosen in ("name,calls,laston", every):
                    label = "3 columns" if chosen != every else "38 named"
                    compare(f"userlist {export} --columns ({label}) / {export}, {shape} {n}",
                            ([userlist, export, "--columns", chosen], {"cwd": home}),
                            ([userlist, export], {"cwd": home}), args.pairs, results)

    if args.no_pickcol:
        return
    listing = os.path.join(work, f"balanced-{n}-fixed.txt")
    ranges3 = ",".join(f"{s}-{s + w}" for c, s, w in COLUMNS if c in PICK3)
    awk3 = "{print " + " ".join(f'substr($0,{s},{w}) " "' for c, s, w in COLUMNS if c in PICK3) + "}"
    ranges38 = ",".join(f"{s}-{s + w - 1}" for _, s, w in COLUMNS)
    awk38 = "{print " + " ".join(f'substr($0,{s},{w}) " "' for _, s, w in COLUMNS) + "}"
    names38 = [c for c, _, _ in COLUMNS]
    for label, pick_args, cut_ranges, awk in (("3 columns", PICK3, ranges3, awk3),
                                              ("38 columns", names38, ranges38, awk38)):
        compare(f"cut -b / pickcol, {label}, {n} lines",
                (["cut", "-b", cut_ranges], {"stdin_path": listing}),
                ([pickcol] + pick_args, {"stdin_path": listing}), args.pairs, results)
        compare(f"mawk substr / pickcol, {label}, {n} lines",
                (["mawk", awk], {"stdin_path": listing}),
                ([pickcol] + pick_args, {"stdin_path": listing}), args.pairs, results)

    # The UTF-8 form: every alias with a letter of two bytes ("User" as
    # "Üser"), so that every line is cut by its characters.
    utf8 = os.path.join(work, f"balanced-{n}-utf8.txt")
    with open(listing, "rb") as full, open(utf8, "wb") as wide:
        for line in full:
            wide.write(line.replace(b"User", "Üser".encode(), 1))
    compare(f"pickcol on UTF-8 / on code page 437, 3 columns, {n} lines",
            ([pickcol] + PICK3, {"stdin_path": utf8}),
            ([pickcol] + PICK3, {"stdin_path": listing}), args.pairs, results)
    os.remove(utf8)

    # pickcol's memory must not grow with its input.
    tenth = os.path.join(work, f"balanced-{n}-tenth.txt")
    with open(listing, "rb") as full, open(tenth, "wb") as part:
        part.write(full.read(os.path.getsize(listing) // 10))
    rss_small = peak_rss([pickcol] + names38, stdin_path=tenth)
    rss_full = peak_rss([pickcol] + names38, stdin_path=listing)
    os.remove(tenth)
    print(f"pickcol peak RSS: {rss_small} KiB on {n // 10} lines, {rss_full} KiB on {n} lines")

    micro = os.path.join(build, "bench", "micro_bench")
    if os.path.exists(micro):
        subprocess.run([micro, "--benchmark_min_time=0.2"], check=True)


WORK = None
ENV = dict(os.environ)
ENV.pop("KORVA", None)

if __name__ == "__main__":
    main()
