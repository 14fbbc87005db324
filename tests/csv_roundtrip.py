"""Reads a CSV export of userlist back as spreadsheets and databases do, and
compares it with the JSON Lines export of the same users.

    csv_roundtrip.py python CSV JSONL GUARDED   the csv module: every row, every value
    csv_roundtrip.py pandas CSV JSONL           pandas.read_csv: integers and dates
    csv_roundtrip.py sqlite CSV JSONL           sqlite3's .import --csv into a new table

GUARDED is how many texts the notice says got a "'" (0 with --no-formula-guard).
Prints what differs and exits 1; exits 77 when pandas or sqlite3 is missing.
"""

import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile

FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")
DATES = ["firston", "laston", "lastmaildate", "expiredate"]
TEXTS = ["name", "alias", "location", "systype", "phoneno", "netaddrdata", "subboard", "language"]


def read_json(path):
    with open(path, encoding="utf-8") as lines:
        return [json.loads(line) for line in lines]


def as_cell(value):
    """The CSV field that holds a JSON value."""
    if value is None:
        return ""
    if value is True:
        return "true"
    if value is False:
        return "false"
    if isinstance(value, int):
        return str(value)
    return value.replace("\x00", "\u2400")


def fail(problems):
    for problem in problems[:20]:
        print(problem)
    sys.exit(1 if problems else 0)


def check_rows(csv_path, objects, guarded):
    problems = []
    with open(csv_path, encoding="utf-8", newline="") as text:
        rows = list(csv.reader(text, strict=True))
    keys = list(objects[0].keys())
    if rows[0] != keys:
        problems.append(f"header {rows[0]} is not the JSON keys {keys}")
    if len(rows) - 1 != len(objects):
        problems.append(f"{len(rows) - 1} rows for {len(objects)} objects")
    seen_guarded = 0
    for number, (row, obj) in enumerate(zip(rows[1:], objects), start=1):
        if len(row) != len(keys):
            problems.append(f"row {number} has {len(row)} fields, not {len(keys)}")
            continue
        for key, cell in zip(keys, row):
            value = obj[key]
            expected = as_cell(value)
            if guarded and key in TEXTS and value.startswith(FORMULA_STARTS):
                seen_guarded += 1
                expected = "'" + expected
            if cell != expected:
                problems.append(f"row {number} {key}: {cell!r}, not {expected!r}")
    if seen_guarded != guarded:
        problems.append(f"{seen_guarded} texts begin as formulas; the notice counts {guarded}")
    fail(problems)


def check_pandas(csv_path, objects):
    try:
        import pandas
    except ImportError:
        print("pandas is not installed (python3-pandas)")
        sys.exit(77)
    frame = pandas.read_csv(csv_path, parse_dates=DATES, keep_default_na=False,
                            na_values={d: [""] for d in DATES})
    problems = []
    if len(frame) != len(objects):
        problems.append(f"{len(frame)} rows for {len(objects)} objects")
    for key, value in objects[0].items():
        kind = str(frame[key].dtype)
        if key in DATES:
            if not kind.startswith("datetime64"):
                problems.append(f"{key} is read as {kind}, not as dates")
                continue
            for row, obj in enumerate(objects):
                got = frame[key][row]
                want = obj[key]
                shown = None if pandas.isna(got) else got.strftime("%Y-%m-%d")
                if shown != want:
                    problems.append(f"row {row + 1} {key}: {shown}, not {want}")
        elif isinstance(value, int) and not isinstance(value, bool):
            if not kind.startswith("int"):
                problems.append(f"{key} is read as {kind}, not as integers")
                continue
            got = [int(v) for v in frame[key]]
            want = [obj[key] for obj in objects]
            if got != want:
                problems.append(f"{key}: {got[:5]}..., not {want[:5]}...")
    fail(problems)


def check_sqlite(csv_path, objects):
    sqlite = shutil.which("sqlite3")
    if sqlite is None:
        print("sqlite3 is not installed")
        sys.exit(77)
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        database = os.path.join(folder, "users.db")
        imported = subprocess.run([sqlite, database, f".import --csv {csv_path} users"],
                                  capture_output=True, text=True)
        if imported.returncode != 0 or imported.stderr:
            problems.append(f"the import said: {imported.stderr.strip()}")
        columns = subprocess.run([sqlite, database, "SELECT name FROM pragma_table_info('users')"],
                                 capture_output=True, text=True).stdout.split("\n")[:-1]
        if columns != list(objects[0].keys()):
            problems.append(f"columns {columns} are not the JSON keys")
        count = subprocess.run([sqlite, database, "SELECT count(*) FROM users"],
                               capture_output=True, text=True).stdout.strip()
        if count != str(len(objects)):
            problems.append(f"{count} rows imported of {len(objects)}")
        calls = subprocess.run([sqlite, database, "SELECT sum(calls) FROM users"],
                               capture_output=True, text=True).stdout.strip()
        if calls != str(sum(obj["calls"] for obj in objects)):
            problems.append(f"the calls sum to {calls}")
    fail(problems)


def main():
    mode, csv_path, json_path = sys.argv[1:4]
    objects = read_json(json_path)
    if mode == "python":
        check_rows(csv_path, objects, int(sys.argv[4]))
    elif mode == "pandas":
        check_pandas(csv_path, objects)
    else:
        check_sqlite(csv_path, objects)


main()
