#!/usr/bin/env python3
"""Replays the fuzz corpora under the coverage build and reports the product
lines they cover: the files below 80 % first, then, as the last line,
"product lines covered: NN.N%".

    fuzzcoverage.py COVERAGE_BUILD CORPUS_FOLDER...

Each target of the coverage build runs once over every input of its corpora
(its seeds, and what a fuzzing run added), with -runs=0, which executes the
inputs and fuzzes nothing. The product is every source file but the fuzz
targets, the tests, the fixture and the benchmarks, and the system's own
primitives that the in-memory host stands in for (its files, paths, clock,
environment and standard streams: no input can reach them). A line counts as
llvm-cov counts it (a line with code on it, run at least once), but for the
lines of functions that have no code in the programs: those the compiler
runs while it builds them (constexpr tables such as the legend's) and those
only the tests call (the field encoders the fixture writes records with).
No input can reach those either; the report says how many lines they are,
and with FUZZCOVERAGE_LIST=1 in the environment names their functions (an
inline function nothing calls is among them: dead code to remove).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

TARGETS = ["lines", "pickcol", "query", "userlist"]
NOT_PRODUCT = ("fuzz/", "tests/", "fixture/", "bench/")
IN_MEMORY_HOST_STANDS_IN = ("host/posix/clock.cpp", "host/posix/dospath.cpp",
                            "host/posix/environment.cpp", "host/posix/files.cpp",
                            "host/posix/stdstreams.cpp", "host/posix/entry.cpp")


def tool(name):
    for candidate in (name, name + "-14", "/usr/lib/llvm-14/bin/" + name):
        found = shutil.which(candidate)
        if found:
            return found
    sys.exit(f"fuzzcoverage: {name} is not installed (apt-get install llvm-14)")


def absent_groups(functions, emitted):
    """{(file, line, column): [names]} of the functions the programs have no
    code for, grouped as llvm-cov groups a template's instantiations (by
    where they begin); a group of which one has code is not among them."""
    groups = {}
    for function in functions:
        first = function["regions"][0]
        key = (function["filenames"][first[5]], first[0], first[1])
        groups.setdefault(key, []).append(function["name"])
    return {key: names for key, names in groups.items()
            if not any(name in emitted for name in names)}


def function_lines(report_text):
    """{(file, name): lines} from llvm-cov report -show-functions."""
    lines, file = {}, None
    for row in report_text.splitlines():
        if row.startswith("File '"):
            file = row[len("File '"):-len("':")]
            continue
        fields = row.split()
        if file and len(fields) >= 10 and fields[0] not in ("Name", "TOTAL") and fields[4].isdigit():
            lines[(file, fields[0])] = int(fields[4])
    return lines


def main():
    build, corpora = sys.argv[1], sys.argv[2:]
    source = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    work = tempfile.mkdtemp(prefix="fuzzcoverage-")
    profiles, objects = [], []
    for target in TARGETS:
        program = os.path.join(build, "fuzz", f"{target}_fuzz")
        folders = [c for c in corpora if os.path.basename(c.rstrip("/")).endswith(target)]
        folders = [f for f in folders if os.path.isdir(f)]
        profile = os.path.join(work, f"{target}.profraw")
        env = dict(os.environ, LLVM_PROFILE_FILE=profile)
        subprocess.run([program, "-runs=0", "-timeout=10", "-max_len=8192"] + folders,
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        profiles.append(profile)
        objects.append(program)
    # Not sparse: the functions never run stay in it, so that those missing
    # are the ones with no code in the programs.
    merged = os.path.join(work, "all.profdata")
    subprocess.run([tool("llvm-profdata"), "merge", "-o", merged] + profiles, check=True)
    listing = subprocess.run([tool("llvm-profdata"), "show", "--all-functions", merged],
                             check=True, capture_output=True, text=True).stdout
    emitted = {line.strip()[:-1] for line in listing.splitlines()
               if line.startswith("  ") and not line.startswith("   ") and line.endswith(":")}
    binaries = [objects[0]]
    for extra in objects[1:]:
        binaries += ["-object", extra]
    cov = [tool("llvm-cov")]
    exported = subprocess.run(cov + ["export", "-instr-profile", merged] + binaries,
                              check=True, capture_output=True).stdout
    data = json.loads(exported)["data"][0]
    product = {}
    for entry in data["files"]:
        name = os.path.relpath(entry["filename"], source)
        if not (name.startswith("..") or name.startswith(NOT_PRODUCT)
                or name in IN_MEMORY_HOST_STANDS_IN):
            product[entry["filename"]] = (name, entry["summary"]["lines"])
    shown = subprocess.run(cov + ["report", "-show-functions", "-instr-profile", merged] + binaries
                           + sorted(product), check=True, capture_output=True, text=True).stdout
    shutil.rmtree(work)
    lines = function_lines(shown)
    # A file's lines are the sum of its functions' (each template's
    # instantiations counted once), so that those without code come off it.
    without_code = {}
    left_out_names = []
    for (file, _, _), names in absent_groups(data["functions"], emitted).items():
        if file in product:
            without_code[file] = without_code.get(file, 0) + max(lines.get((file, n), 0) for n in names)
            left_out_names.append(f"{product[file][0]}: {names[0].split(':')[-1]}")
    if os.environ.get("FUZZCOVERAGE_LIST"):
        demangled = subprocess.run(["c++filt"], input="\n".join(sorted(left_out_names)),
                                   check=True, capture_output=True, text=True).stdout
        print("left out, having no code in the programs:")
        print("".join(f"  {line}\n" for line in demangled.splitlines()), end="")
    covered = total = left_out = 0
    low = []
    for file, (name, summary) in product.items():
        count = summary["count"] - without_code.get(file, 0)
        hit = summary["covered"]
        left_out += without_code.get(file, 0)
        covered += hit
        total += count
        if count and hit < 0.8 * count:
            low.append((hit / count, name, hit, count))
    for share, name, hit, count in sorted(low):
        print(f"{100 * share:5.1f}%  {name} ({hit} of {count} lines)")
    print(f"left out: {', '.join(IN_MEMORY_HOST_STANDS_IN)}, and {left_out} lines of functions "
          "the programs have no code for (run by the compiler, or called by the tests alone)")
    print(f"{covered} of {total} lines")
    print(f"product lines covered: {100 * covered / max(total, 1):.1f}%")


if __name__ == "__main__":
    main()
