# Sourced, not run: the Wine test bed shared by ./test.sh, ./run.sh and the CTest emulator.
#   wine_env ROOT        settings for the private Wine state kept under ROOT (a build folder)
#   wine_display         a private Xvfb display, started once and reused (exports DISPLAY)
#   wine_prefix [win32]  the default (64-bit) or the WINEARCH=win32 prefix, booted once and reused
#   wine_stop            ends the wineservers and the Xvfb that wine_display started

wine_env() {
  WINE_ROOT=$(mkdir -p "$1/wine" && cd "$1/wine" && pwd)
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono/Gecko download prompts (there is no network for them) and no desktop menu entries.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset WINEARCH
}

_xvfb_alive() {
  [[ -f $WINE_ROOT/xvfb.pid ]] && kill -0 "$(cat "$WINE_ROOT/xvfb.pid")" 2>/dev/null &&
    xdpyinfo -display "$(cat "$WINE_ROOT/display")" >/dev/null 2>&1
}

wine_display() {
  if ! _xvfb_alive; then
    local n
    for n in $(seq 90 140); do
      [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      echo $! >"$WINE_ROOT/xvfb.pid"
      echo ":$n" >"$WINE_ROOT/display"
      local i
      for i in $(seq 50); do
        xdpyinfo -display ":$n" >/dev/null 2>&1 && break
        kill -0 "$(cat "$WINE_ROOT/xvfb.pid")" 2>/dev/null || break
        sleep 0.1
      done
      _xvfb_alive && break
    done
    _xvfb_alive || { echo "wine-env: could not start Xvfb" >&2; return 1; }
  fi
  export DISPLAY
  DISPLAY=$(cat "$WINE_ROOT/display")
}

wine_prefix() {
  local arch=${1:-win64}
  export WINEPREFIX=$WINE_ROOT/prefix-$arch
  if [[ $arch == win32 ]]; then export WINEARCH=win32; else unset WINEARCH; fi
  [[ -f $WINEPREFIX/.studyfence-ready ]] && return 0
  # A half-made prefix from an interrupted boot is worth nothing; start it again.
  rm -rf "$WINEPREFIX"
  echo "wine-env: creating the $arch prefix (once)" >&2
  wineboot -i >/dev/null 2>&1
  # The dialogs use 宋体 and Tahoma; without a CJK replacement every Chinese glyph is a box.
  local face
  for face in SimSun 宋体; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' /f \
      >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.studyfence-ready"
}

# Keeps one wineserver up for the prefix so that each wine start costs well under a second.
wine_keep_server() {
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit 0 >/dev/null 2>&1 || true
}

wine_stop() {
  local p
  for p in "$WINE_ROOT"/prefix-*; do
    [[ -d $p ]] && WINEPREFIX=$p wineserver -k >/dev/null 2>&1 || true
  done
  if [[ -f $WINE_ROOT/xvfb.pid ]]; then
    kill "$(cat "$WINE_ROOT/xvfb.pid")" 2>/dev/null || true
    rm -f "$WINE_ROOT/xvfb.pid"
  fi
}
