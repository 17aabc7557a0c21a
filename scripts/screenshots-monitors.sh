#!/usr/bin/env bash
# Makes docs/two-monitors.png: the real program on a display of two monitors side by side, the
# stand-in meeting window maximised on the first and the cover over the second, shot from the
# whole display and shown at half size.
# It stores a password, so it runs in a scratch prefix of its own, never the tests' one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${STUDYFENCE_BUILD_DIR:-build}

source scripts/steps.sh
source scripts/builds.sh
source scripts/wine-env.sh
scripts/deps.sh
wine_env "$root/screenshots"
build=$(wine_build)
build_configure "$build"
build_targets "$build" StudyFence meeting_standin
bin=$(build_dir "$build")/bin
trap wine_stop EXIT
export STUDYFENCE_MONITORS=2
wine_display
wine_prefix win64

# Without a window manager Wine does not redraw a captioned window that it maximises; windows that
# Wine places itself (unmanaged) show on the screen as they are on the Win32 side.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
# A stored password: normal running, not the first-run setup dialog.
wine reg add 'HKLM\SOFTWARE\StudyFence' /v password /d 5EBE2294ECD0E0F08EAB7690D2A6EE69 /reg:64 /f >/dev/null
wine "$bin/meeting_standin.exe" >/dev/null 2>&1 &
meeting=$!
sleep 2
wine "$bin/$(program_exe "$build")" >/dev/null 2>&1 &
guard=$!
sleep 4  # maximised, covered, painted
import -window root -resize 50% docs/two-monitors.png
kill "$guard" "$meeting"
wait "$guard" "$meeting" 2>/dev/null || true
echo "screenshots: docs/two-monitors.png"
