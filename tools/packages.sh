#!/bin/sh
# The Debian packages that a step of the build needs, installed where they
# are missing, so that `make run` and `make test` are all the set-up a fresh
# Debian machine needs:
#   tools/packages.sh build   what builds the programs (make run)
#   tools/packages.sh test    and what the tests run them beside (make test)
#   tools/packages.sh ci      and what CI adds: the Windows builds under wine
#                             and the fuzz targets
#   tools/packages.sh list SET   the packages of SET, one line, nothing done
# Nothing is done where every package is there. With NO_INSTALL=1, or where
# there is no apt-get, the missing ones are named and left to the user.
set -eu

build="cmake g++ make"
test="$build libgtest-dev mandoc lintian dpkg-dev jq python3 python3-pandas sqlite3
      samba smbclient postgresql zsh fish"
ci="$test libbenchmark-dev clang libclang-rt-14-dev wine wine64 wine32:i386
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix zip unzip bsdextrautils"

case "${1:-}" in
  build) wanted=$build ;;
  test) wanted=$test ;;
  ci) wanted=$ci ;;
  list)
    eval "echo \$${2:-test}" | tr -s ' \n' ' '
    echo
    exit 0
    ;;
  *)
    echo "usage: tools/packages.sh build|test|ci, or list build|test|ci" >&2
    exit 64
    ;;
esac

command -v dpkg >/dev/null 2>&1 || exit 0  # not Debian: the README lists what to install
missing=""
for package in $wanted; do
  dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "${NO_INSTALL:-}" = 1 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "missing Debian packages:$missing (NO_INSTALL=1: install them yourself)" >&2
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "missing Debian packages:$missing; install them as root: apt-get install$missing" >&2
    exit 1
  fi
  sudo=sudo
fi
echo "installing the missing Debian packages:$missing"
# wine runs the 32-bit Windows programs with the i386 packages.
case "$missing" in
  *:i386*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      $sudo dpkg --add-architecture i386
    fi
    ;;
esac
# The SQL tests start a PostgreSQL server of their own: the package is told
# not to make and start the system's cluster.
case "$missing" in
  *postgresql*)
    $sudo mkdir -p /etc/postgresql-common/createcluster.d
    echo 'create_main_cluster = false' |
      $sudo tee /etc/postgresql-common/createcluster.d/no-main-cluster.conf >/dev/null
    ;;
esac
$sudo apt-get update
# shellcheck disable=SC2086 # one word a package
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
