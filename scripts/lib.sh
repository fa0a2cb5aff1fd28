# Shared by the scripts: the architecture, configure and build, the private Wine prefix,
# the display. Source it, then call select_arch. ARCH (i686 or x86_64) and BUILD_DIR may
# be set by the caller.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SCRIPT="${SCRIPT:-$(basename "$0")}"

export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="

WINE32_LOADER=/usr/lib/wine/wine
WINE64_LOADER=/usr/lib/wine/wine64

die() {
  echo "$SCRIPT: $*" >&2
  exit 1
}

# Whatever else stops a script still says what stopped it.
set -E
trap 'echo "$SCRIPT: stopped: \`$BASH_COMMAND\` failed (exit code $?)" >&2' ERR

# Whether this machine runs 32-bit x86 code. Some cannot at all (the hypervisor refuses
# the 32-bit code segment), and there Wine's 32-bit loader fails to start. Tried once and
# remembered in build/runs-32bit; until Wine's 32-bit part is installed there is nothing
# to try, and the answer is no.
runs_32bit() {
  local cache="$ROOT/build/runs-32bit"
  if [ ! -f "$cache" ]; then
    [ -x "$WINE32_LOADER" ] || return 1
    mkdir -p "$ROOT/build"
    if "$WINE32_LOADER" --version >/dev/null 2>&1; then echo yes; else echo no; fi >"$cache"
  fi
  [ "$(cat "$cache")" = yes ]
}

# select_arch [i686|x86_64]: the build to work on (default: $ARCH, else the 32-bit one
# where this machine runs 32-bit code and the 64-bit one where it does not). Sets ARCH,
# BUILD_DIR, WINEPREFIX, WINE (the command that starts this build's programs) and
# ARCH_WHY (why this build, in a few words).
select_arch() {
  local wanted="${1:-${ARCH:-}}"
  ARCH_WHY="ARCH=$wanted"
  if [ -z "$wanted" ]; then
    if runs_32bit; then
      wanted=i686 ARCH_WHY="the programs users get"
    else
      wanted=x86_64 ARCH_WHY="this machine runs no 32-bit code"
    fi
  fi
  case "$wanted" in
    i686|x86_64) ARCH="$wanted" ;;
    *) die "ARCH must be i686 or x86_64, not '$wanted'" ;;
  esac
  if [ -n "${1:-}" ] || [ -z "${BUILD_DIR:-}" ]; then BUILD_DIR="$ROOT/build/$ARCH"; fi
  export ARCH BUILD_DIR WINEPREFIX="$BUILD_DIR/wineprefix"
  # /usr/bin/wine starts every program through the 32-bit loader; where that cannot run,
  # 64-bit programs start through wine64 itself, and so do the processes Wine starts.
  WINE=wine
  unset WINELOADER
  if [ "$ARCH" = x86_64 ] && ! runs_32bit && [ -x "$WINE64_LOADER" ]; then
    WINE="$WINE64_LOADER"
    export WINELOADER="$WINE64_LOADER"
  fi
  export WINE
  WINESERVER=wineserver
  if [ -x /usr/lib/wine/wineserver64 ]; then WINESERVER=/usr/lib/wine/wineserver64; fi
}

# Why this build's programs cannot run here, or nothing when they can.
why_not_runnable() {
  if [ "$ARCH" = i686 ] && ! runs_32bit; then
    echo "this machine runs no 32-bit x86 code, so the i686 build cannot run here (use ARCH=x86_64)"
  fi
}

wine() { "$WINE" "$@"; }
wineserver() { "$WINESERVER" "$@"; }

configure_and_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$ARCH-mingw.cmake" \
      -DQUORVEL_WINE="$WINE" >/dev/null || die "could not configure the $ARCH build in $BUILD_DIR"
  fi
  cmake --build "$BUILD_DIR" -- "$@" || die "the $ARCH build failed (see the compiler output above)"
}

# A 64-bit prefix, so the 32-bit programs run as they do on 64-bit Windows.
ensure_prefix() {
  local why
  why="$(why_not_runnable)"
  [ -z "$why" ] || die "$why"
  if [ -f "$WINEPREFIX/.quorvel-ready" ]; then return 0; fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # The 64-bit loader warns that syswow64\rundll32.exe is missing: harmless.
  wine wineboot -i >/dev/null 2>&1 || true
  # A crashing program must end, not wait for someone to close Wine's crash dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
    die "could not make the Wine prefix $WINEPREFIX (\`$WINE reg add\` failed)"
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/tahoma*.ttf "$fonts/" 2>/dev/null || true
  wineserver -w
  touch "$WINEPREFIX/.quorvel-ready"
}

# Starts Xvfb when there is no display; sets DISPLAY.
XVFB_PID=""
display_ok() {
  local d="${DISPLAY:-}"
  [ -n "$d" ] || return 1
  case "$d" in
    :*) local n="${d#:}"; n="${n%%.*}"; [ -S "/tmp/.X11-unix/X$n" ] ;;
    *) return 0 ;;
  esac
}

ensure_display() {
  if display_ok; then return 0; fi
  local n
  for n in $(seq 91 120); do
    if [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      local i
      for i in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        sleep 0.1
      done
    fi
  done
  die "could not start Xvfb on any display from :91 to :120"
}

stop_display() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}
