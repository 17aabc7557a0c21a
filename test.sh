#!/usr/bin/env bash
# Installs what is missing, builds the host and the Windows builds, runs every test (the Windows
# ones under Wine on a private display), and ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")"
root=${STUDYFENCE_BUILD_DIR:-build}
jobs=$(nproc)

scripts/deps.sh || { echo "test.sh: installing the dependencies failed"; exit 1; }

configure_and_build() {  # dir, extra cmake args...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
}

mkdir -p "$root"
configure_and_build "$root/host" -DCMAKE_BUILD_TYPE=Debug || { echo "0 passed, 1 failed"; exit 1; }
configure_and_build "$root/win" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake || { echo "0 passed, 1 failed"; exit 1; }

source scripts/wine-env.sh
wine_env "$root/win"
trap wine_stop EXIT
wine_display || exit 1
for arch in win32 win64; do
  wine_prefix "$arch" && wine_keep_server
done

passed=0
failed=0
run_ctest() {  # label, build dir, ctest args...
  local label=$1 dir=$2
  shift 2
  local log="$dir/ctest.log"
  echo "== $label tests"
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  else
    echo "test.sh: $label tests did not run to the end"
    failed=$((failed + 1))
  fi
}

run_ctest host "$root/host" -j "$jobs"
# A Wine test that fails runs once more before it counts as failed: the X server and Wine's window
# manager emulation now and then lose a race that no assertion is about. A real fault fails twice.
run_ctest Wine "$root/win" --repeat until-pass:2

echo
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
