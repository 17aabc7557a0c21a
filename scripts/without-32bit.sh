#!/usr/bin/env bash
# Runs a command as on a host whose kernel runs no 32-bit programs, for checking that path on a
# host that has them:  scripts/without-32bit.sh ./test.sh
# For that command alone (a mount namespace of its own), Wine's 32-bit loader is covered by a file
# the kernel refuses to execute ("Exec format error"), as such a kernel refuses the real one.
# Needs root (or the right to make mount namespaces) and unshare from util-linux.
set -euo pipefail
[[ $# -gt 0 ]] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
loader32=/usr/lib/wine/wine
[[ -e $loader32 ]] || { echo "$0: $loader32 is not installed; run scripts/deps.sh first" >&2; exit 1; }
refused=$(mktemp)
trap 'rm -f "$refused"' EXIT
# An ELF header the kernel cannot load.
printf '\177ELF\001\001\001\000' >"$refused"
chmod +x "$refused"
unshare --mount --propagation private bash -c 'mount --bind "$1" "$2" && shift 2 && "$@"' \
  without-32bit "$refused" "$loader32" "$@"
