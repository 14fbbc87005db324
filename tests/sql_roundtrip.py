"""Loads an SQL script of userlist into a database, reads every row back and
compares it with the JSON Lines export of the same users, then asks the
typed questions a sysop asks and compares the answers with those of the
JSON objects.

    sql_roundtrip.py sqlite-shell SCRIPT JSONL TABLE     sqlite3 users.db < SCRIPT
    sql_roundtrip.py sqlite-module SCRIPT JSONL TABLE    Python's sqlite3 module
    sql_roundtrip.py postgres SCRIPT JSONL TABLE PSQL SOCKETDIR PORT USER
    sql_roundtrip.py recipes README BBSHOME USERLIST     the README's recipes, as written

Prints what differs and exits 1; exits 77 when sqlite3 is missing.
"""

import datetime
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile


def read_json(path):
    with open(path, encoding="utf-8") as lines:
        return [json.loads(line) for line in lines]


def fail(problems):
    for problem in problems[:20]:
        print(problem)
    sys.exit(1 if problems else 0)


def compare(rows, objects, normal):
    """rows: dicts of what the database gives back, in insertion order."""
    problems = []
    if len(rows) != len(objects):
        problems.append(f"{len(rows)} rows for {len(objects)} objects")
    for number, (row, obj) in enumerate(zip(rows, objects), start=1):
        if list(row.keys()) != list(obj.keys()):
            problems.append(f"row {number}: columns {list(row.keys())}, not {list(obj.keys())}")
            continue
        for key, value in obj.items():
            expected = value.replace("\x00", "\u2400") if isinstance(value, str) else value
            got = normal(row[key], expected)
            if got != expected or type(got) != type(expected):
                problems.append(f"row {number} {key}: {got!r}, not {expected!r}")
    return problems


def questions(objects):
    """The typed questions and their answers from the JSON objects."""
    asked = []
    keys = objects[0].keys()
    if "calls" in keys:
        asked.append(("SELECT count(*) FROM {t} WHERE calls > 1000",
                      sum(1 for o in objects if o["calls"] > 1000)))
    if "nosubprompt" in keys:
        asked.append(("SELECT count(*) FROM {t} WHERE nosubprompt",
                      sum(1 for o in objects if o["nosubprompt"])))
    if "laston" in keys:
        asked.append(("SELECT count(*) FROM {t} WHERE laston < '1996-01-01'",
                      sum(1 for o in objects if o["laston"] is not None and
                          o["laston"] < "1996-01-01")))
        asked.append(("SELECT count(*) FROM {t} WHERE laston IS NULL",
                      sum(1 for o in objects if o["laston"] is None)))
    return asked


def sqlite_rows(connection, table):
    cursor = connection.execute(f"SELECT * FROM {table} ORDER BY rowid")
    names = [column[0] for column in cursor.description]
    return [dict(zip(names, row)) for row in cursor.fetchall()]


def sqlite_normal(got, expected):
    # SQLite keeps TRUE and FALSE as 1 and 0.
    if isinstance(expected, bool) and got in (0, 1):
        return bool(got)
    return got


def check_sqlite(connection, table, objects):
    problems = compare(sqlite_rows(connection, table), objects, sqlite_normal)
    for question, answer in questions(objects):
        got = connection.execute(question.format(t=table)).fetchone()[0]
        if got != answer:
            problems.append(f"{question}: {got}, not {answer}")
    return problems


def sqlite_shell(script, objects, table):
    sqlite = shutil.which("sqlite3")
    if sqlite is None:
        print("sqlite3 is not installed")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as folder:
        database = os.path.join(folder, "users.db")
        with open(script, "rb") as text:
            loaded = subprocess.run([sqlite, "-bail", database], stdin=text,
                                    capture_output=True)
        if loaded.returncode != 0 or loaded.stderr:
            fail([f"sqlite3 failed ({loaded.returncode}): {loaded.stderr.decode()}"])
        connection = sqlite3.connect(database)
        fail(check_sqlite(connection, table, objects))


def sqlite_module(script, objects, table):
    connection = sqlite3.connect(":memory:")
    with open(script, encoding="utf-8", newline="") as text:
        connection.executescript(text.read())
    fail(check_sqlite(connection, table, objects))


def postgres_normal(got, expected):
    # PostgreSQL gives a time with its seconds.
    if isinstance(got, str) and isinstance(expected, str) and re.fullmatch(r"\d\d:\d\d:00", got):
        return got[:5]
    return got


def postgres(script, objects, table, psql, socket_dir, port, user):
    base = [psql, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", socket_dir, "-p", port, "-U", user,
            "-d", "postgres"]
    loaded = subprocess.run(base + ["-f", script], capture_output=True, text=True)
    # The DROP of a table that is not there yet says so, and is no failure.
    said = [line for line in loaded.stderr.splitlines()
            if "NOTICE:  table" not in line or "does not exist, skipping" not in line]
    if loaded.returncode != 0 or said:
        fail([f"psql failed ({loaded.returncode}): {loaded.stderr}"])

    def ask(query):
        asked = subprocess.run(base + ["-At", "-c", query], capture_output=True, text=True)
        if asked.returncode != 0:
            fail([f"{query}: {asked.stderr}"])
        return asked.stdout

    # Each row as PostgreSQL's own JSON of it, in the order it was put in.
    rows = [json.loads(line) for line in
            ask(f"SELECT row_to_json(r) FROM {table} r ORDER BY ctid").splitlines()]
    problems = compare(rows, objects, postgres_normal)
    for question, answer in questions(objects):
        got = int(ask(question.format(t=table)).strip())
        if got != answer:
            problems.append(f"{question}: {got}, not {answer}")
    fail(problems)


def recipes(readme, home, userlist):
    """Runs the README's recipes as it writes them, in the BBS's folder, and
    compares each answer with the same question asked of /j."""
    if shutil.which("sqlite3") is None:
        print("sqlite3 is not installed")
        sys.exit(77)
    with open(readme, encoding="utf-8") as text:
        section = re.split(r"\n##+ ", text.read().split("### Questions of the user base\n", 1)[1],
                           maxsplit=1)[0]
    blocks = re.findall(r"```sh\n(.*?)```", section, re.S)
    if len(blocks) < 5:
        fail([f"{len(blocks)} recipes in the README, not the load and four questions"])
    env = dict(os.environ, PATH=os.path.dirname(userlist) + os.pathsep + os.environ["PATH"])
    env.pop("KORVA", None)
    listed = subprocess.run([userlist, "/j"], cwd=home, env=env, capture_output=True)
    objects = [json.loads(line) for line in listed.stdout.decode().splitlines()]
    today = datetime.date.today()
    year_ago = today.replace(year=today.year - 1) if not (today.month == 2 and today.day == 29) \
        else today.replace(year=today.year - 1, day=28)
    expected = {
        "who has not called for a year": sorted(
            (o["laston"] or "", o["name"]) for o in objects
            if o["laston"] is None or o["laston"] < year_ago.isoformat()),
        "the ten top callers": sorted(
            ((o["calls"], o["name"]) for o in objects), key=lambda c: (-c[0], c[1]))[:10],
        "users per security level": sorted(
            (level, sum(1 for o in objects if o["msglevel"] == level))
            for level in {o["msglevel"] for o in objects}),
        "accounts that have expired": sorted(
            (o["expiredate"], o["name"]) for o in objects
            if o["expiredate"] is not None and o["expiredate"] < today.isoformat()),
    }
    day365 = (today - datetime.timedelta(days=365)).isoformat()
    phones = {}
    for o in objects:
        phones.setdefault(o["phoneno"].strip().lower(), []).append(o)
    shared = [o for group in phones.values() if len(group) > 1 for o in group]
    expected.update({
        "purge candidates: no call for a year": sorted(
            (o["laston"] or "", o["name"]) for o in objects
            if o["laston"] is None or o["laston"] < day365),
        "tonight's ten top callers": expected["the ten top callers"],
        "accounts that share a phone number": [(o["phoneno"], o["name"]) for o in shared],
        "users at each security level": expected["users per security level"],
        "how many users there are": [(len(objects),)],
    })
    if len(blocks) < 11:
        fail([f"{len(blocks)} recipes in the README, not the six commands, the load and four "
              "questions"])
    problems = []
    for block in blocks:
        title = block.splitlines()[0].lstrip("# ").strip().lower()
        ran = subprocess.run(["sh", "-e", "-c", block], cwd=home, env=env, capture_output=True,
                             text=True)
        if ran.returncode != 0 or ran.stderr:
            problems.append(f"{title}: exit {ran.returncode}: {ran.stderr}")
            continue
        if title not in expected:
            continue
        answer = expected.pop(title)
        got = [tuple(int(v) if re.fullmatch(r"-?\d+", v) else v for v in line.split("|"))
               for line in ran.stdout.splitlines()]
        if sorted(got) != sorted(answer) and got != answer:
            problems.append(f"{title}: {got[:5]}..., not {answer[:5]}...")
    for title in expected:
        problems.append(f"the README has no recipe for {title}")
    fail(problems)


def main():
    mode = sys.argv[1]
    if mode == "recipes":
        recipes(sys.argv[2], sys.argv[3], sys.argv[4])
    script, objects, table = sys.argv[2], read_json(sys.argv[3]), sys.argv[4]
    if mode == "sqlite-shell":
        sqlite_shell(script, objects, table)
    elif mode == "sqlite-module":
        sqlite_module(script, objects, table)
    elif mode == "postgres":
        postgres(script, objects, table, *sys.argv[5:9])
    print(f"unknown mode {mode}")
    sys.exit(2)


if __name__ == "__main__":
    main()
