# Sourced, not run: the Wine test bed shared by ./test.sh, ./run.sh and the CTest emulator.
#   wine_env ROOT [64]   settings for the private Wine state kept under ROOT (a build folder), in a
#                        folder of its own for each STUDYFENCE_WINE_LANE (none, or a number: test
#                        beds that run side by side for one build share nothing); finds
#                        out whether this host runs 32-bit programs (WINE_RUNS_32BIT is 1 or 0,
#                        WINE_NO_32BIT_REASON says why not) and, where it cannot or when asked with
#                        64 (for the 64-bit build), puts a wine that drives Wine's 64-bit loader
#                        directly first on PATH
#   wine_display         a private Xvfb display, started once and reused (exports DISPLAY)
#   wine_prefix [win64|win32]
#                        the 64-bit prefix (WoW64 where 32-bit programs run, else one of its own
#                        without it) or the WINEARCH=win32 one, made once and reused: a copy of
#                        a seed prefix that is booted once for all builds and lanes beside ROOT
#                        (in ROOT/../wine-seeds), which shares the seed's DLLs as hard links
# STUDYFENCE_MONITORS=2 makes wine_display and wine_prefix give the two-monitor test bed instead:
# a display that Wine reads as two monitors side by side, (0,0)-(1280,800) and (1280,0)-(2304,768),
# and a prefix of its own (the wineserver keeps the monitor layout it first saw).
#   wine_keep_server     one wineserver kept up for the prefix, so each start is quick
#   wine_stop            ends the wineservers and the Xvfb that wine_display started
#   wine_build           the Windows build this host runs: win (32-bit) where it can, else win64
# STUDYFENCE_WIN64_ONLY=1 makes a host that runs 32-bit programs take the way of one that cannot.

source "$(dirname "${BASH_SOURCE[0]}")/steps.sh"

_wine_loader32=/usr/lib/wine/wine
_wine_loader64=/usr/lib/wine/wine64

wine_env() {
  local state=$1/wine${STUDYFENCE_WINE_LANE:+-$STUDYFENCE_WINE_LANE}
  WINE_ROOT=$(mkdir -p "$state" && cd "$state" && pwd)
  # Beside the build folders, so that all builds and lanes boot each kind of prefix only once.
  WINE_SEEDS=$(cd "$1/.." && pwd)/wine-seeds
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono/Gecko download prompts (there is no network for them) and no desktop menu entries.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset WINEARCH
  # Each build folder chooses its loader afresh: forget what an earlier call put on PATH.
  if [[ -n ${_wine_bin64:-} ]]; then
    PATH=${PATH//"$_wine_bin64:"/}
    unset WINELOADER _wine_bin64
  fi
  _wine_detect_32bit
  # The 64-bit build's programs always go to the 64-bit loader directly, as they must where 32-bit
  # programs cannot run: started through the 32-bit loader, a 64-bit program under test stopped
  # receiving the tray's clicks after its first menu.
  if [[ $WINE_RUNS_32BIT -ne 1 || ${2:-} == 64 ]]; then _wine_use_loader64; fi
}

# Some kernels run no 32-bit programs: Wine's 32-bit loader then fails with "Exec format error",
# and Debian's Wine 8 has no other way to run a 32-bit Windows program.
_wine_detect_32bit() {
  WINE_RUNS_32BIT=1
  WINE_NO_32BIT_REASON=
  if [[ ${STUDYFENCE_WIN64_ONLY:-0} == 1 ]]; then
    WINE_RUNS_32BIT=0
    WINE_NO_32BIT_REASON="STUDYFENCE_WIN64_ONLY=1 asks for the 64-bit-only way"
    return
  fi
  local out
  if ! out=$("$_wine_loader32" --version 2>&1); then
    WINE_RUNS_32BIT=0
    WINE_NO_32BIT_REASON="this machine cannot run 32-bit programs ($_wine_loader32 --version:"
    WINE_NO_32BIT_REASON+=" ${out##*: })"
  fi
}

wine_build() {
  if [[ $WINE_RUNS_32BIT -eq 1 ]]; then echo win; else echo win64; fi
}

# The wine script and wineboot take the 32-bit loader whenever its file exists, working or not.
_wine_use_loader64() {
  local bin=$WINE_ROOT/bin64
  mkdir -p "$bin"
  printf '#!/bin/sh\nexec %s "$@"\n' "$_wine_loader64" >"$bin/wine"
  printf '#!/bin/sh\nexec %s wineboot.exe "$@"\n' "$_wine_loader64" >"$bin/wineboot"
  chmod +x "$bin/wine" "$bin/wineboot"
  export WINELOADER=$_wine_loader64
  _wine_bin64=$bin
  export PATH=$bin:$PATH
}

# The suffix of the display's and the prefix's names: none for one monitor, "-two" for two.
_wine_monitors_suffix() {
  if [[ ${STUDYFENCE_MONITORS:-1} == 2 ]]; then echo -two; fi
}

# A server that is up can still refuse one connection, as when it resets after its last client
# left (seen under load: a display that had just answered failed the next look). So it is asked
# again for a while before it counts as gone: a lane that then started a second display would
# leave its later tests on another one than its first.
_xvfb_alive() {  # suffix
  [[ -f $WINE_ROOT/xvfb$1.pid && -f $WINE_ROOT/display$1 ]] || return 1
  local pid display i
  pid=$(cat "$WINE_ROOT/xvfb$1.pid")
  display=$(cat "$WINE_ROOT/display$1")
  for i in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || return 1
    xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Two XRandR monitors on one Xvfb screen. -noreset keeps them: without it they vanish when xrandr
# disconnects.
_xvfb_two_monitors() {  # display
  DISPLAY=$1 xrandr --setmonitor LEFT 1280/339x800/212+0+0 screen &&
    DISPLAY=$1 xrandr --setmonitor RIGHT 1024/271x768/203+1280+0 none
}

wine_display() {
  local sfx geometry=1280x800x24 extra=()
  sfx=$(_wine_monitors_suffix)
  if [[ -n $sfx ]]; then
    geometry=2304x800x24
    extra=(-noreset)
  fi
  if ! _xvfb_alive "$sfx"; then
    # Test beds started side by side would otherwise both take the first free number.
    local lock
    exec {lock}>"${TMPDIR:-/tmp}/studyfence-display.lock"
    flock "$lock"
    local n up=0
    for n in $(seq 90 140); do
      [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
      # The server must not inherit the lock, or it would hold it for as long as it runs.
      Xvfb ":$n" -screen 0 "$geometry" "${extra[@]}" -nolisten tcp >"$WINE_ROOT/xvfb$sfx.log" 2>&1 {lock}>&- &
      local pid=$!
      echo "$pid" >"$WINE_ROOT/xvfb$sfx.pid"
      echo ":$n" >"$WINE_ROOT/display$sfx"
      # Slow to come up on a busy host; one that ends has lost its number to a server started
      # without this lock, and one that never answers is given up.
      local i
      for i in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
          up=1
          break
        fi
        sleep 0.1
      done
      if [[ $up -ne 1 ]]; then
        kill "$pid" 2>/dev/null
        continue
      fi
      if [[ -n $sfx ]] && ! _xvfb_two_monitors ":$n" >>"$WINE_ROOT/xvfb$sfx.log" 2>&1; then
        kill "$pid" 2>/dev/null
        exec {lock}>&-
        step_failed "giving the private X display two monitors" \
          "check that xrandr is installed (package x11-xserver-utils, scripts/deps.sh)" \
          1 "$WINE_ROOT/xvfb$sfx.log" "xrandr --setmonitor LEFT 1280/339x800/212+0+0 screen"
        return 1
      fi
      break
    done
    exec {lock}>&-
    if [[ $up -ne 1 ]]; then
      step_failed "starting a private X display for Wine" \
        "check that Xvfb and xdpyinfo are installed (scripts/deps.sh) and that displays :90 to :140 are not all taken" \
        1 "$WINE_ROOT/xvfb$sfx.log" "Xvfb :N -screen 0 $geometry ${extra[*]} -nolisten tcp"
      return 1
    fi
  fi
  export DISPLAY
  DISPLAY=$(cat "$WINE_ROOT/display$sfx")
}

wine_prefix() {
  local arch=${1:-win64} name
  case $arch in
    win32)
      if [[ $WINE_RUNS_32BIT -ne 1 ]]; then
        echo "wine-env: no 32-bit prefix: $WINE_NO_32BIT_REASON" >&2
        return 1
      fi
      name=win32
      export WINEARCH=win32
      ;;
    win64)
      unset WINEARCH
      # Never the WoW64 prefix on a host that cannot run its 32-bit half.
      name=win64
      [[ $WINE_RUNS_32BIT -eq 1 ]] || name=win64only
      ;;
    *)
      echo "wine-env: no prefix kind $arch (win64 or win32)" >&2
      return 2
      ;;
  esac
  name+=$(_wine_monitors_suffix)
  export WINEPREFIX=$WINE_ROOT/prefix-$name
  _wine_ready "$WINEPREFIX" && return 0
  # A half-made prefix from an interrupted copy is worth nothing, and one of another Wine would
  # update the modules it shares in place; make it again.
  rm -rf "$WINEPREFIX"
  _wine_seed "$name" || return 1
  local seed=$WINE_SEEDS/prefix-$name
  step_run "copying the Wine prefix $seed to $WINEPREFIX" \
    "check the free space on $(dirname "$WINE_ROOT") (df -h); then delete $WINEPREFIX and run again" \
    "$WINE_ROOT/prefix-$name.log" _wine_copy_prefix "$seed" "$WINEPREFIX" || return 1
  _wine_stamp >"$WINEPREFIX/.studyfence-ready"
}

# A booted prefix holds some 1.3 GB of Wine's own DLLs, the same in every prefix: one made for
# each test lane and build would fill a small disk. So each kind is booted once, as a seed that
# the lanes' prefixes are copied from, and the copies share the seed's modules as hard links.
# Wine never writes to those; what it does write (the registry, ini files) each copy has of its own.
_wine_module_regex='\.(dll|exe|drv|nls|ocx|acm|sys|cpl|tlb|ds|vxd|com|ax|msstyles)$'

# A prefix is ready once made in full, by the Wine installed now: Wine updates a prefix that an
# earlier version made, and would rewrite the shared modules of every copy.
_wine_stamp() {
  stat -c '%Y %s' /usr/share/wine/wine.inf 2>/dev/null || echo none
}

_wine_ready() {  # prefix
  [[ -f $1/.studyfence-ready && $(<"$1/.studyfence-ready") == "$(_wine_stamp)" ]]
}

_wine_copy_prefix() {  # seed, prefix
  local tmp=$2.copying
  rm -rf "$tmp"
  cp -al "$1" "$tmp" || return 1
  find "$tmp" -regextype posix-extended -type f -links +1 \
    ! \( -path "$tmp/drive_c/windows/*" -iregex ".*$_wine_module_regex" \) -print0 | xargs -0r -n 200 sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh ||
    return 1
  mv "$tmp" "$2"
}

# The seeds are booted one at a time, so that the disk never holds more than one seed whose
# modules are not yet shared with the others'.
_wine_seed() {  # name
  local name=$1 seed=$WINE_SEEDS/prefix-$1
  _wine_ready "$seed" && return 0
  mkdir -p "$WINE_SEEDS"
  local lock
  exec {lock}>"$WINE_SEEDS/.lock"
  flock "$lock"
  if ! _wine_ready "$seed"; then
    # An interrupted boot leaves a prefix worth nothing; boot it again.
    rm -rf "$seed"
    echo "wine-env: creating the $name prefix (once)" >&2
    # The servers that the boot starts must not inherit the lock: they live on after it.
    if ! (WINEPREFIX=$seed && _wine_boot "$name" "$WINE_SEEDS/prefix-$name.log" {lock}>&-); then
      exec {lock}>&-
      return 1
    fi
    local ready=() s
    for s in "$WINE_SEEDS"/prefix-*/; do
      _wine_ready "$s" && ready+=("$s/drive_c/windows")
    done
    if ! step_run "sharing the DLLs of the Wine prefix $seed with the other prefixes" \
      "check that util-linux's hardlink is installed; then delete $seed and run again" \
      "$WINE_SEEDS/prefix-$name.log.shared" hardlink --content --maximize --quiet --include "$_wine_module_regex" \
      "$seed/drive_c/windows" "${ready[@]}"; then
      exec {lock}>&-
      return 1
    fi
    _wine_stamp >"$seed/.studyfence-ready"
  fi
  exec {lock}>&-
}

_wine_boot() {  # name, log
  local name=$1 log=$2
  step_run "creating the Wine prefix $WINEPREFIX" \
    "run scripts/deps.sh to check that Wine is installed; check the free space (df -h); then delete $WINEPREFIX and run again" \
    "$log" wineboot -i || return 1
  # wineboot returns while the prefix's set-up still runs in other processes that write the system
  # DLLs: a program started meanwhile can load a half-written one (seen under load: reg.exe aborting
  # on "unimplemented function user32.dll.LoadStringW").
  wineserver -w
  # The dialogs use 宋体 and Tahoma; without a CJK replacement every Chinese glyph is a box.
  local face
  for face in SimSun 宋体; do
    step_run "adding the font replacement for $face to $WINEPREFIX" \
      "delete $WINEPREFIX and run again" "$log.fonts" \
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' /f ||
      return 1
  done
  # Monitors from Xinerama, which sees the display's XRandR monitors; Wine's XRandR path sees the
  # one CRTC that Xvfb has.
  if [[ $name == *-two ]]; then
    step_run "letting $WINEPREFIX take its monitors from Xinerama" \
      "delete $WINEPREFIX and run again" "$log.monitors" \
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f || return 1
    # The running wineserver keeps the one monitor it saw while booting.
    wineserver -k
  fi
  # The seed is copied once its wineserver has ended, with the registry on disk.
  wineserver -w
}

wine_keep_server() {
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit 0 >/dev/null 2>&1 || true
}

wine_stop() {
  [[ -n ${WINE_ROOT:-} ]] || return 0
  local p
  for p in "$WINE_ROOT"/prefix-*; do
    [[ -d $p ]] && WINEPREFIX=$p wineserver -k >/dev/null 2>&1 || true
  done
  local sfx
  for sfx in "" -two; do
    if [[ -f $WINE_ROOT/xvfb$sfx.pid ]]; then
      kill "$(cat "$WINE_ROOT/xvfb$sfx.pid")" 2>/dev/null || true
      rm -f "$WINE_ROOT/xvfb$sfx.pid"
    fi
  done
}
