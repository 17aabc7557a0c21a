#!/usr/bin/env bash
# Installs what is missing, builds StudyFence.exe, and starts it under Wine beside a stand-in
# meeting window so you can watch it guard. Ctrl+C ends it all.
set -euo pipefail
cd "$(dirname "$0")"
root=${STUDYFENCE_BUILD_DIR:-build}

scripts/deps.sh
mkdir -p "$root"
cmake -S . -B "$root/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >"$root/win.configure.log" 2>&1 ||
  { cat "$root/win.configure.log"; exit 1; }
cmake --build "$root/win" --target StudyFence meeting_standin taskmgr_standin

exe=$(cd "$root/win/bin" && pwd)/StudyFence.exe
source scripts/wine-env.sh
wine_env "$root/run"
headless=0
if [[ -z ${DISPLAY:-} ]] || ! xdpyinfo >/dev/null 2>&1; then
  headless=1
  wine_display
fi
trap 'wine_stop' EXIT
wine_prefix win64
if [[ $headless -eq 1 ]]; then
  # No window manager on a bare X server: Wine's own desktop draws maximised and topmost windows.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1
  # Everything starts again in the desktop, not half in it.
  wineserver -k || true
  wineserver -w
fi
wine_keep_server

wine "$root/win/bin/meeting_standin.exe" &
sleep 2
wine "$exe" &
guard=$!

echo
echo "StudyFence.exe is running under Wine on display $DISPLAY beside a stand-in meeting window."
echo "The program to copy to a Windows PC: $exe"
if [[ $headless -eq 1 ]]; then
  # The first start in a new prefix is slow (Wine builds its font cache for the Chinese font).
  echo "Taking a screenshot in 25 s..."
  sleep 25
  import -display "$DISPLAY" -window root "$root/run/screenshot.png"
  echo "No display was set, so it runs on a private one; a screenshot is in $root/run/screenshot.png"
fi
echo "Press Ctrl+C to end."
wait "$guard" || true
