#!/usr/bin/env bash
# Makes docs/installer.png and docs/installer-finish.png: the installer's first and last pages
# (the latter offers to start the program), shown under Wine on a private display and cropped
# from a screenshot of the whole screen. It installs, so it runs in a scratch prefix of its own,
# never the tests' one.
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
build_targets "$build" installer
if [[ $build == win ]]; then setup=StudyFence-Setup.exe; else setup=StudyFence-x64-Setup.exe; fi
trap wine_stop EXIT
wine_display
wine_prefix win64

# In a virtual desktop of Wine's, so that the window's frame and icon show; the installer's window
# is centred in it.
desktop=640x480
wine explorer "/desktop=StudyFenceSetup,$desktop" "$(build_dir "$build")/bin/$setup" >/dev/null 2>&1 &
pid=$!
id=""
for i in $(seq 100); do
  id=$(xdotool search --name '^StudyFenceSetup' 2>/dev/null | head -n 1) && [[ -n $id ]] && break
  sleep 0.1
done
[[ -n $id ]] || { echo "screenshots: no virtual desktop" >&2; kill "$pid"; exit 1; }

shoot() {  # output file
  local x y
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print "x=" $NF}
    /Absolute upper-left Y/ {print "y=" $NF}')"
  import -window root -crop "$desktop+$x+$y" +repage "$1"
  echo "screenshots: $1"
}

sleep 4  # the window's first paint
shoot docs/installer.png
# Welcome, folder, then the files are installed and the last page shows. Keys sent to the desktop's
# X window do not reach the wizard; a click on its Next (then Install) button, where the centred
# window puts it, does.
next_button="452 419"
xdotool mousemove --window "$id" $next_button click 1
sleep 1
xdotool mousemove --window "$id" $next_button click 1
sleep 5
shoot docs/installer-finish.png
kill "$pid"
wait "$pid" 2>/dev/null || true
