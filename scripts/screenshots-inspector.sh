#!/usr/bin/env bash
# Makes docs/inspector.png: the developers' window inspector beside the stand-in meeting window,
# which was in front when the inspector started, so that the inspector shows its handle, title,
# class and its "TxGuiFoundation" child.
# A scratch prefix of its own, never the tests' one.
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
build_targets "$build" StudyFenceInspector meeting_standin
bin=$(build_dir "$build")/bin
inspector=StudyFenceInspector.exe
[[ $build == win64 ]] && inspector=StudyFenceInspector-x64.exe
trap wine_stop EXIT
wine_display
wine_prefix win64

# Without a window manager Wine draws no frames on the windows it leaves to one; windows that Wine
# places itself (unmanaged) show with their captions.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
wine "$bin/meeting_standin.exe" >/dev/null 2>&1 &
meeting=$!
sleep 2
wine "$bin/$inspector" >/dev/null 2>&1 &
tool=$!
sleep 3  # shown, refreshed, painted
# The desktop around the two windows is plain black: trimmed away.
import -window root -trim +repage docs/inspector.png
kill "$tool" "$meeting"
wait "$tool" "$meeting" 2>/dev/null || true
echo "screenshots: docs/inspector.png"
