#!/bin/sh
# The wine session of the Windows tests, as a CTest fixture: one wine server
# in a prefix of the tests' own (never the user's ~/.wine), kept for all the
# tests' programs and stopped after them.
#   winesession.sh start PREFIX EXE...   make the prefix, start the server
#   winesession.sh stop PREFIX           stop the server
set -u
what=$1
export WINEPREFIX=$2
shift 2
export WINEDEBUG=-all
if [ "$what" = stop ]; then
  wineserver -k 2>/dev/null
  exit 0
fi
# A server left by an earlier run that was cut short (or started by hand on
# this prefix) is persistent: the wait below would never end.
wineserver -k 2>/dev/null
# The prefix is made once, without the prompts for its optional parts.
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
# One server for all the tests' programs, kept until they are done: started
# anew for each program, it would hold the program's output pipes for
# seconds after it ended. The one wineboot started is let go first. The
# server outlives this script: its streams lead nowhere, or ctest would wait
# for them to close.
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
# The first program of a session starts wine's own services, which keep the
# standard streams they were started with as long as the server lives: a
# first program of each build whose streams lead nowhere, so that no test's
# pipes are held.
for exe in "$@"; do
  wine "$exe" --version </dev/null >/dev/null 2>&1 || exit 1
done
