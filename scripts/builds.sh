# Sourced after steps.sh: the project's three builds, each in its own folder under the build root.
#   host    g++ with the sanitizers: the logic's tests against fakes
#   win     i686-w64-mingw32: StudyFence.exe, the product, and its Windows-side tests
#   win64   x86_64-w64-mingw32: the 64-bit twin StudyFence-x64.exe and its Windows-side tests
#   build_dir NAME                  the folder of a build
#   build_configure NAME            configures it (once; later calls only check)
#   build_targets NAME [TARGET...]  builds those targets, or everything (BUILD_NICE=1: niced)
#   program_exe NAME                the program's file name in a Windows build
#   program_setup NAME              the file name of that build's installer

BUILD_ROOT=${STUDYFENCE_BUILD_DIR:-build}

build_dir() {
  echo "$BUILD_ROOT/$1"
}

build_title() {
  case $1 in
    host) echo "host build" ;;
    win) echo "32-bit Windows build" ;;
    win64) echo "64-bit Windows build" ;;
  esac
}

build_configure() {
  local name=$1 dir
  dir=$(build_dir "$name")
  local args=(-S . -B "$dir" -G Ninja)
  case $name in
    host) args+=(-DCMAKE_BUILD_TYPE=Debug) ;;
    win) args+=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake) ;;
    win64) args+=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake) ;;
    *)
      echo "builds: no build named $name" >&2
      return 2
      ;;
  esac
  mkdir -p "$BUILD_ROOT"
  step_run "configuring the $(build_title "$name") ($dir)" \
    "a compiler or library that cannot be found means scripts/deps.sh did not install it: run it again; otherwise delete $dir and run again" \
    "$dir.configure.log" cmake "${args[@]}"
}

build_targets() {
  local name=$1 dir
  shift
  dir=$(build_dir "$name")
  local targets=()
  local target
  for target in "$@"; do targets+=(--target "$target"); done
  # BUILD_NICE=1: at the lowest priority and on half the cores, beside tests whose waits are
  # timed: the X server and Wine must never wait for the compiler.
  local nice=() jobs
  jobs=$(nproc)
  if [[ ${BUILD_NICE:-0} == 1 ]]; then
    nice=(nice -n 19)
    jobs=$(((jobs + 1) / 2))
  fi
  echo "Building the $(build_title "$name") in $dir" >&2
  step_run "building the $(build_title "$name")" \
    "the compiler's messages are in the log named above; mend the code or the build files and run again" \
    "$dir.build.log" "${nice[@]}" cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

program_exe() {
  if [[ $1 == win64 ]]; then echo StudyFence-x64.exe; else echo StudyFence.exe; fi
}

program_setup() {
  if [[ $1 == win64 ]]; then echo StudyFence-x64-Setup.exe; else echo StudyFence-Setup.exe; fi
}
