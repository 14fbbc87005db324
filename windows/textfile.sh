#!/bin/sh
# A text file for the Windows zip, with CR LF line ends: a file as it is, or
# (--man) a manual page rendered as plain text. Either must be plain ASCII,
# which Notepad and cmd's type both show right: a byte outside it fails.
#   textfile.sh FROM TO
#   textfile.sh --man PAGE TO
set -e
if [ "$1" = --man ]; then
  # The page's title, header and footer, names it without a section number,
  # which means nothing on Windows.
  mandoc -T ascii "$2" | col -bx | sed -e '1s/(1)/   /g' -e '$s/(1)/   /g' -e 's/ *$//' \
    -e 's/$/\r/' > "$3"
  to="$3"
else
  sed 's/$/\r/' "$1" > "$2"
  to="$2"
fi
if LC_ALL=C grep -n '[^ -~[:cntrl:]]\|<?>' "$to" >&2; then
  echo "textfile.sh: $to holds what is not plain ASCII" >&2
  rm -f "$to"
  exit 1
fi
