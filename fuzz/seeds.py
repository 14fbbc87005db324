#!/usr/bin/env python3
"""Writes the seed corpora of the whole-program targets (fuzz/corpus/userlist
and the pickcol seeds' command lines): one seed for each path a user can
take, over the sample BBS's user file. Run it again after a change of the
targets' input layout:

    python3 fuzz/seeds.py

The userlist input: a header of 30 bytes (see userlist_fuzz.cpp), free words
separated by NUL, then the user file. Each seed's arguments are free words,
so that a seed means the same whatever the order of the option table.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = open(os.path.join(HERE, "..", "examples", "bbs", "DATA", "USER.QRD"), "rb").read()


def small_tree(sample, links):
    """A user file of three of the sample's users, its records from byte 24
    (right after the headers), so that a whole seed stays within the
    target's 1,024 bytes: SYSOP at the root, MARGARET HOLLOWAY to its left,
    THOMAS WREN to its right; links gives each record's (left, right)."""
    base = int.from_bytes(sample[4:8], "little")
    header = bytearray(sample[:24])
    header[4:8] = (24).to_bytes(4, "little")
    header[12:16] = (1).to_bytes(4, "little")  # the root
    records = b""
    for n, (left, right) in zip((1, 2, 7), links):
        record = bytearray(sample[base + (n - 1) * 256:base + n * 256])
        record[1:5] = left.to_bytes(4, "little", signed=True)
        record[5:9] = right.to_bytes(4, "little", signed=True)
        records += bytes(record)
    return bytes(header) + records


USER = small_tree(SAMPLE, [(2, 3), (0, 0), (0, 0)])
DAMAGED = small_tree(SAMPLE, [(2, 3), (0, 9), (1, 0)])  # a link past the end, a loop


def choice_for(k, count):
    """A choice byte that picks free word k of count."""
    for which in range(0xE0, 0x100):
        if which % count == k:
            return which
    raise ValueError


def userlist_seed(args, config=0, output=0, inp=0, err_tty=0, not_utf8=0, pipe=8, korva=0,
                  drive=0, on_c=0, held=0, asks=0, record=2, timer=3, user=USER, no_alias=0,
                  fault_at=0, fault_with=0, read_only=0, quoted_folder=0):
    words = b"\0".join(a.encode("latin-1") for a in args)
    header = bytearray(30)
    header[0] = len(args) | config << 3 | no_alias << 5 | read_only << 6
    header[1] = output | inp << 3 | err_tty << 5 | not_utf8 << 6
    header[2] = pipe
    header[3] = korva | drive << 3 | on_c << 6 | quoted_folder << 7
    header[4] = held | asks << 2
    header[5] = record
    header[6] = 9    # node 1
    header[7] = 6    # 4 nodes
    header[8] = 10   # version 200
    header[9] = timer
    header[10] = 1   # 6,858 bytes
    header[11:13] = (0).to_bytes(2, "little")
    header[13] = 127 + fault_at if fault_at else 0
    header[14] = fault_with
    header[15] = len(words)
    for i in range(len(args)):
        header[16 + 2 * i] = choice_for(i, len(args))
        header[17 + 2 * i] = 1
    return bytes(header) + words + user


SEEDS = {
    "fixed": userlist_seed([]),
    "legend": userlist_seed(["/l"]),
    "delimited": userlist_seed(["/d", "//"]),
    "json": userlist_seed(["/j"]),
    "json-columns": userlist_seed(["/j", "--columns", "name,calls,downloads"]),
    "csv-bom": userlist_seed(["--csv", "--bom", "--no-formula-guard"]),
    "sql": userlist_seed(["--sql", "--table", "users_2"]),
    "check": userlist_seed(["--check"]),
    "check-json": userlist_seed(["--check", "/j"]),
    "check-damaged": userlist_seed(["--check"], user=DAMAGED + b"\x01" * 100),
    "listing-damaged": userlist_seed([], user=DAMAGED),
    "scan": userlist_seed(["--scan", "/j"], user=USER + b"\xff" * 150),
    "file": userlist_seed(["--file", "DATA/USER.QRD"], config=1),
    "file-stdin-pipe": userlist_seed(["--file", "-"], config=1, inp=0),
    "file-stdin-file": userlist_seed(["--file", "-", "/j"], config=1, inp=1),
    "file-stdin-terminal": userlist_seed(["--file", "-"], config=1, inp=2),
    "help": userlist_seed(["--help"]),
    "help-slash": userlist_seed(["/?"]),
    "version": userlist_seed(["--version"]),
    "codepage": userlist_seed(["--codepage", "865", "--encoding=utf-8"]),
    "wait": userlist_seed(["--wait", "5"], held=1, asks=40, timer=0),
    "held-file": userlist_seed([], held=2, asks=63, timer=1),
    "held-nodes": userlist_seed([], held=3, asks=63, timer=2),
    "terminal": userlist_seed([], output=2),
    "terminal-not-utf8": userlist_seed(["/l"], output=2, not_utf8=1, err_tty=1),
    "pipe-closes": userlist_seed(["/d"], output=1, pipe=4),
    "stdout-missing": userlist_seed([], output=3),
    "disk-full": userlist_seed(["/j"], output=4),
    "korva": userlist_seed([], config=3, korva=3),
    "korva-missing": userlist_seed([], config=1, korva=6),
    "config-folder": userlist_seed([], config=2),
    "drive": userlist_seed([], on_c=1, drive=1),
    "drive-lower": userlist_seed([], on_c=1, drive=3),
    "conflict": userlist_seed(["--csv", "/j"]),
    "mistyped": userlist_seed(["--cvs"]),
    "unknown-word": userlist_seed(["users.txt", "/x"]),
    # A folder and a current folder whose names a shell needs in quotes.
    "folder-word": userlist_seed(["Tom's BBS", "DATA"], quoted_folder=1),
    "no-alias": userlist_seed(["/l"], no_alias=1),
    "check-scan": userlist_seed(["--check", "--scan"]),
    # A host call failing: the fifth with access denied, the tenth with
    # a read fault, the thirtieth with the system's ENOSPC (index 16 + 7).
    "fault-5-denied": userlist_seed([], fault_at=5, fault_with=3),
    "fault-10-read": userlist_seed(["/j"], fault_at=10, fault_with=14),
    "fault-30-nospace": userlist_seed(["/d"], fault_at=30, fault_with=23),
    "fault-check": userlist_seed(["--check"], fault_at=20, fault_with=9),
    # A read-only BBS whose node file must grow, and one that need not.
    "read-only-grows": userlist_seed([], read_only=1),
    "read-only-file": userlist_seed(["--file", "DATA/USER.QRD"], read_only=1, config=1),
}

os.makedirs(os.path.join(HERE, "corpus", "userlist"), exist_ok=True)
for name in os.listdir(os.path.join(HERE, "corpus", "userlist")):
    os.remove(os.path.join(HERE, "corpus", "userlist", name))
for name, data in SEEDS.items():
    with open(os.path.join(HERE, "corpus", "userlist", name), "wb") as f:
        f.write(data)

# pickcol: count, piece, flags, a byte a column, two bytes an argument (and
# the pipe's limit), then the input: fixed lines of the sample.
LINES = open(os.path.join(HERE, "..", "tests", "reference", "sample-fixed.txt"), "rb").read()


def pickcol_seed(columns, flags=0, piece=3, choices=None, text=LINES[:344 * 4]):
    choices = choices or [0x10] * (2 * len(columns) + 1)
    return bytes([len(columns), piece, flags] + columns + choices) + text


PICKCOL = {
    "program-three": pickcol_seed([0, 1, 8]),
    "program-terminal": pickcol_seed([0, 5], flags=2),
    "program-pipe": pickcol_seed([0, 1, 2], flags=1, choices=[1, 0, 0, 0, 0, 0, 1]),
    "program-options": pickcol_seed([0, 3, 7], flags=0x40, choices=[0xE0, 1, 0, 2, 0xE3, 1, 0]),
    "program-stdin-missing": pickcol_seed([0], flags=3 << 3),
}
for name, data in PICKCOL.items():
    with open(os.path.join(HERE, "corpus", "pickcol", name), "wb") as f:
        f.write(data)
