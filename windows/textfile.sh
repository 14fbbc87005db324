#!/bin/sh
# A text file for the Windows zip, with CR LF line ends: a file as it is, or
# (--man) a manual page rendered as plain text.
#   textfile.sh FROM TO
#   textfile.sh --man PAGE TO
set -e
if [ "$1" = --man ]; then
  mandoc -T ascii "$2" | col -bx | sed 's/$/\r/' > "$3"
else
  sed 's/$/\r/' "$1" > "$2"
fi
