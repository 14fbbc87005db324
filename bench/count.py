#!/usr/bin/env python3
"""Instruction counts of whole userlist runs under callgrind, which the
machine's noise does not move: the same binary, inputs and environment give
the same count. Each run lists a balanced tree of N records (100,000 unless
given) into /dev/null; the figure is the whole run's instructions divided by
N. The fixed listing must stay within 2,000 instructions a record; a run
above its bound ends this script with exit code 1.

    bench/count.py [--build build-release] [--records 100000] [--work DIR]
"""
import argparse
import os
import re
import subprocess
import sys

# The formats counted, and the bound each must keep (None: none yet); None
# among a run's options stands for every column, the other way round.
RUNS = [([], "fixed", 2000), (["/d"], "delimited", None), (["/j"], "json", None),
        (["--csv"], "csv", None), (["--sql"], "sql", None),
        (["/j", "--columns", "name,calls,laston"], "json, 3 columns", None),
        (["/j", "--columns", None], "json, all reversed", None),
        (["--check"], "check", None), (["--scan"], "scan", None)]


def every_column(build):
    """Every column's name, in the schema's order, as pickcol --list names
    them."""
    listed = subprocess.run([os.path.join(build, "picker", "pickcol"), "--list"],
                            capture_output=True, check=True).stdout.decode()
    return listed.split()


def count(argv, cwd, work):
    out = os.path.join(work, "callgrind.out")
    env = dict(os.environ)
    env.pop("KORVA", None)
    with open(os.devnull, "wb") as null:
        result = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
                                + argv, cwd=cwd, stdout=null, stderr=subprocess.PIPE, env=env)
    found = re.search(rb"Collected : (\d+)", result.stderr)
    if not found:
        sys.exit(f"no count from callgrind for {' '.join(argv)}:\n{result.stderr.decode()}")
    return int(found.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = os.path.abspath(args.work or os.path.join(build, "bench-data"))
    os.makedirs(work, exist_ok=True)
    n = args.records
    home = os.path.join(work, f"balanced-{n}")
    if not os.path.exists(os.path.join(home, "DATA", "USER.QRD")):
        subprocess.run([os.path.join(build, "bench", "mkbig"), home, "--records", str(n),
                        "--shape", "balanced", "--force"], check=True)
    userlist = os.path.join(build, "lister", "userlist")
    # Every column the other way round: the order a list may give.
    reversed_columns = ",".join(reversed(every_column(build)))
    failed = False
    for options, name, bound in RUNS:
        options = [reversed_columns if option is None else option for option in options]
        total = count([userlist] + options, home, work)
        per = total / n
        verdict = "" if bound is None else (f"  (at most {bound})" if per <= bound
                                            else f"  ABOVE ITS BOUND OF {bound}")
        failed |= bound is not None and per > bound
        print(f"userlist {name:18s} {total:>13,} instructions, "
              f"{per:7.0f} a record{verdict}", flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
