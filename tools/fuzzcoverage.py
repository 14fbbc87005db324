#!/usr/bin/env python3
"""Replays the fuzz corpora under the coverage build and reports the product
lines they cover: the files below 80 % first, then, as the last line,
"product lines covered: NN.N%".

    fuzzcoverage.py COVERAGE_BUILD CORPUS_FOLDER...

Each target of the coverage build runs once over every input of its corpora
(its seeds, and what a fuzzing run added), with -runs=0, which executes the
inputs and fuzzes nothing. The product is every source file but the fuzz
targets, the tests, the fixture and the benchmarks, and the system's own
primitives that the in-memory host stands in for (its files, paths, clock
and standard streams: no input can reach them); a line counts as llvm-cov
counts it (a line with code on it, run at least once). Code the compiler
runs (constexpr tables such as the legend's) counts as never run.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

TARGETS = ["lines", "pickcol", "userlist"]
NOT_PRODUCT = ("fuzz/", "tests/", "fixture/", "bench/")
IN_MEMORY_HOST_STANDS_IN = ("host/posix/clock.cpp", "host/posix/dospath.cpp",
                            "host/posix/files.cpp", "host/posix/stdstreams.cpp",
                            "host/posix/entry.cpp")


def tool(name):
    for candidate in (name, name + "-14", "/usr/lib/llvm-14/bin/" + name):
        found = shutil.which(candidate)
        if found:
            return found
    sys.exit(f"fuzzcoverage: {name} is not installed (apt-get install llvm-14)")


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
    merged = os.path.join(work, "all.profdata")
    subprocess.run([tool("llvm-profdata"), "merge", "-sparse", "-o", merged] + profiles, check=True)
    args = [tool("llvm-cov"), "export", "-summary-only", "-instr-profile", merged, objects[0]]
    for extra in objects[1:]:
        args += ["-object", extra]
    report = json.loads(subprocess.run(args, check=True, capture_output=True).stdout)
    covered = total = 0
    low = []
    for entry in report["data"][0]["files"]:
        name = os.path.relpath(entry["filename"], source)
        if name.startswith("..") or name.startswith(NOT_PRODUCT) or name in IN_MEMORY_HOST_STANDS_IN:
            continue
        lines = entry["summary"]["lines"]
        covered += lines["covered"]
        total += lines["count"]
        if lines["count"] and lines["covered"] < 0.8 * lines["count"]:
            low.append((lines["covered"] / lines["count"], name, lines["covered"], lines["count"]))
    for share, name, hit, count in sorted(low):
        print(f"{100 * share:5.1f}%  {name} ({hit} of {count} lines)")
    shutil.rmtree(work)
    print(f"left out: {', '.join(IN_MEMORY_HOST_STANDS_IN)}")
    print(f"{covered} of {total} lines")
    print(f"product lines covered: {100 * covered / max(total, 1):.1f}%")


if __name__ == "__main__":
    main()
