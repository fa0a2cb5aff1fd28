# Shared by the scripts: the architecture, configure and build, the private Wine prefix,
# the display. Source it, then call select_arch. ARCH (i686 or x86_64) and BUILD_DIR may
# be set by the caller.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SCRIPT="${SCRIPT:-$(basename "$0")}"

export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="

WINE32_LOADER=/usr/lib/wine/wine
WINE64_LOADER=/usr/lib/wine/wine64
WINESERVER64=/usr/lib/wine/wineserver64

die() {
  echo "$SCRIPT: $*" >&2
  exit 1
}

# Whatever else stops a script still says what stopped it.
set -E
trap 'echo "$SCRIPT: stopped: \`$BASH_COMMAND\` failed (exit code $?)" >&2' ERR

# Whether this machine runs 32-bit x86 code. Some cannot at all (the hypervisor refuses
# the 32-bit code segment), and there Wine's 32-bit loader fails to start. Tried on this
# machine once a script: a build folder may come from another machine, so nothing is
# kept on disk. Until Wine's 32-bit part is installed there is nothing to try, and the
# answer is no, asked again once it is there.
RUNS_32BIT=""
runs_32bit() {
  if [ -z "$RUNS_32BIT" ]; then
    [ -x "$WINE32_LOADER" ] || return 1
    if "$WINE32_LOADER" --version >/dev/null 2>&1; then RUNS_32BIT=yes; else RUNS_32BIT=no; fi
  fi
  [ "$RUNS_32BIT" = yes ]
}

# Where this machine runs no 32-bit code, the 32-bit programs still run: Wine's 32-bit
# loader under qemu-user's emulation, from a private copy of Wine's loader folder
# (build/emu32, made by ensure_emulated_loader). Wine starts a child through the loader
# of the same name in the running loader's folder ("wine" for a 32-bit program, "wine64"
# for a 64-bit one), whatever WINELOADER says. In that folder "wine" is a script that
# starts the 32-bit loader through qemu, and "wine64" a copy of the 64-bit loader, which
# runs natively; the libraries and data Wine looks for beside the folder are links to the
# installed ones.
EMU32_DIR="$ROOT/build/emu32"
EMU32_LOADERS="$EMU32_DIR/lib/wine"

# Asked once a script too, and kept the same way.
EMULATES_32BIT=""
emulates_32bit() {
  if [ -z "$EMULATES_32BIT" ]; then
    EMULATES_32BIT=no
    if ! runs_32bit && [ -x "$WINE32_LOADER" ] && command -v qemu-i386 >/dev/null 2>&1 &&
       command -v gcc >/dev/null 2>&1; then
      EMULATES_32BIT=yes
    fi
  fi
  [ "$EMULATES_32BIT" = yes ]
}

ensure_emulated_loader() {
  local src="$ROOT/scripts/emu32/mmap_noreplace.c" stamp
  stamp="$(cat "$src" "$ROOT/scripts/emu32/wine" "$WINE32_LOADER" "$WINE64_LOADER" | md5sum)"
  if [ "$(cat "$EMU32_DIR/.stamp" 2>/dev/null)" = "$stamp" ]; then return 0; fi
  rm -rf "$EMU32_DIR"
  mkdir -p "$EMU32_LOADERS" "$EMU32_DIR/share"
  # Freestanding: the x86_64 compiler makes it without any 32-bit development package.
  gcc -m32 -O2 -shared -fPIC -nostdlib -ffreestanding -o "$EMU32_LOADERS/mmap_noreplace.so" "$src" ||
    die "could not build the 32-bit loader's preload library for emulation"
  cp "$WINE32_LOADER" "$EMU32_LOADERS/wine-i386"
  cp "$WINE64_LOADER" "$EMU32_LOADERS/wine64"
  install -m 755 "$ROOT/scripts/emu32/wine" "$EMU32_LOADERS/wine"
  local triplet
  for triplet in i386-linux-gnu x86_64-linux-gnu; do
    ln -s "/usr/lib/$triplet" "$EMU32_DIR/lib/$triplet"
  done
  ln -s /usr/share/wine "$EMU32_DIR/share/wine"
  echo "$stamp" >"$EMU32_DIR/.stamp"
}

# select_arch [i686|x86_64]: the build to work on (default: $ARCH, else the 32-bit one
# where this machine runs 32-bit code and the 64-bit one where it does not). Sets ARCH,
# BUILD_DIR, WINEPREFIX, WINE (the command that starts this build's programs),
# WINE_TOOL (the one that starts Wine's own tools: wineboot, reg), EMULATED (1 when the
# 32-bit programs run under emulation) and ARCH_WHY (why this build, in a few words).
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
  WINE=wine WINE_TOOL=wine EMULATED=""
  unset WINELOADER
  if ! runs_32bit; then
    if [ "$ARCH" = i686 ] && emulates_32bit; then
      ensure_emulated_loader
      WINE="$EMU32_LOADERS/wine" WINE_TOOL="$EMU32_LOADERS/wine64" EMULATED=1
      ARCH_WHY="$ARCH_WHY, emulated: this machine runs no 32-bit code"
    elif [ "$ARCH" = x86_64 ] && [ -x "$WINE64_LOADER" ]; then
      WINE="$WINE64_LOADER" WINE_TOOL="$WINE64_LOADER"
      export WINELOADER="$WINE64_LOADER"
    fi
  fi
  export WINE WINE_TOOL EMULATED
  WINESERVER=wineserver
  if [ -x "$WINESERVER64" ]; then WINESERVER="$WINESERVER64"; fi
}

# Why this build's programs cannot run here, or nothing when they can.
why_not_runnable() {
  if [ "$ARCH" = i686 ] && ! runs_32bit && [ -z "$EMULATED" ]; then
    echo "this machine runs no 32-bit x86 code and cannot emulate it (qemu-user missing), so the i686 build cannot run here (use ARCH=x86_64)"
  fi
}

# Each runs the program its variable names. Where that is the bare name of one of these
# functions ("wine" where the machine runs 32-bit code), bash would find the function
# first and recurse without end: `command` looks for programs only.
wine() { command "$WINE" "$@"; }
wine_tool() { command "$WINE_TOOL" "$@"; }
wineserver() { command "$WINESERVER" "$@"; }

configure_and_build() {
  # The tests start this build's programs through the Wine the build was configured with.
  # Under emulation their time limits are four times as long.
  local scale=1
  if [ -n "$EMULATED" ]; then scale=4; fi
  if [ ! -f "$BUILD_DIR/build.ninja" ] ||
     ! grep -qxF "QUORVEL_WINE:STRING=$WINE" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null ||
     ! grep -qxF "QUORVEL_TIMEOUT_SCALE:STRING=$scale" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$ARCH-mingw.cmake" \
      -DQUORVEL_WINE="$WINE" -DQUORVEL_TIMEOUT_SCALE="$scale" >/dev/null ||
      die "could not configure the $ARCH build in $BUILD_DIR"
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
  # The 64-bit loader warns that syswow64\rundll32.exe is missing: harmless. Under
  # emulation the 32-bit half of the prefix (syswow64) is filled only when the 64-bit
  # loader is told where Wine's 32-bit DLLs are.
  if [ -n "$EMULATED" ]; then
    WINEDLLPATH=/usr/lib/i386-linux-gnu/wine/i386-windows wine_tool wineboot -i >/dev/null 2>&1 || true
  else
    wine_tool wineboot -i >/dev/null 2>&1 || true
  fi
  # A crashing program must end, not wait for someone to close Wine's crash dialog.
  wine_tool reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
    die "could not make the Wine prefix $WINEPREFIX (\`$WINE_TOOL reg add\` failed)"
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/tahoma*.ttf "$fonts/" 2>/dev/null || true
  wine_settle
  touch "$WINEPREFIX/.quorvel-ready"
}

# Displays: a script starts one before its first Wine process, since a Wine process
# started without a display leaves Wine's desktop without one for the processes after it.
XVFB_PIDS=()
display_ok() {
  local d="${DISPLAY:-}"
  [ -n "$d" ] || return 1
  case "$d" in
    :*) local n="${d#:}"; n="${n%%.*}"; [ -S "/tmp/.X11-unix/X$n" ] ;;
    *) return 0 ;;
  esac
}

# Starts an Xvfb of our own on a free display and sets DISPLAY to it.
start_display() {
  local n i
  for n in $(seq 91 150); do
    [ ! -e "/tmp/.X$n-lock" ] || continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    local pid=$!
    for i in $(seq 1 50); do
      if [ -S "/tmp/.X11-unix/X$n" ]; then
        XVFB_PIDS+=("$pid")
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break  # lost the display to another starter
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
  done
  die "could not start Xvfb on any display from :91 to :150"
}

# The display there is, else one of our own.
ensure_display() {
  display_ok || start_display
}

stop_display() {
  local pid
  for pid in "${XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  XVFB_PIDS=()
}

# Whether a wineserver serves this prefix now (a utility runs in it, or a suite's session).
prefix_server_running() {
  local proc comm
  for proc in /proc/[0-9]*; do
    read -r comm 2>/dev/null <"$proc/comm" || continue
    case "$comm" in wineserver|wineserver32|wineserver64) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# At the end of a script whose Wine processes are all its own: the prefix's server and
# desktop go first, so that none of them loses its display while it runs.
stop_wine_and_display() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  stop_display
}

# One wineserver for the prefix until end_wine_session, with Wine's services and desktop
# started first. Under emulation each start of a server and its services costs seconds.
# Started by a test instead, a service would keep that test's output open and ctest would
# wait for it.
start_wine_session() {
  wineserver -p </dev/null >/dev/null 2>&1
  wine_tool wineboot </dev/null >/dev/null 2>&1 || die "Wine's services did not start in $WINEPREFIX"
  (setsid "$WINE_TOOL" explorer /desktop </dev/null >/dev/null 2>&1 &)
  export WINE_SESSION=1
}

end_wine_session() {
  wineserver -k 2>/dev/null || true
  unset WINE_SESSION
}

# Waits until the registry writes of the processes before are on disk, unless a session's
# server keeps them (and would never end).
wine_settle() {
  [ -n "${WINE_SESSION:-}" ] || wineserver -w
}

# The tests that ctest's output names as failed, a line each: the name, then how it failed.
failed_tests() {
  sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]\+ - \([A-Za-z0-9_]\+\) (\(.*\))\r\?$/\1 \2/p' "$1"
}

# Of the tests that ctest's output (with --output-on-failure, one test at a time) says
# failed, prints those that failed only as their process exited under emulation: the
# program's own last word is that everything passed (GoogleTest's "[  PASSED  ]" with no
# "[  FAILED  ]", the soak's "passed in N s"), and after it the emulator or Wine itself
# failed: it says so ("uncaught target signal", "wine client error", glibc's "libgcc_s.so.1
# must be installed"), or the process ended by a signal, which a Windows program under
# Wine never does. A test that failed in any other way, or ran out of time, is not named.
failed_only_at_exit() {
  local out="$1" name kind
  failed_tests "$out" | while read -r name kind; do
    [ "$kind" != Timeout ] || continue
    local signal=0
    [ "$kind" = Failed ] || signal=1
    if tr -d '\r' <"$out" | awk -v name="$name" -v signal="$signal" '
      $0 ~ ("Test +#[0-9]+: " name " ") && /\*\*\*/ { on = 1; verdict = 0; fault = signal; failed = 0; next }
      on && (/^ +Start +[0-9]+: / || /^[0-9]+% tests passed/) { on = 0; if (verdict && fault && !failed) ok = 1; else bad = 1 }
      !on { next }
      /^\[  FAILED  \]/ || /^FAILED in [0-9]+ s$/ { failed = 1 }
      /^\[  PASSED  \] [0-9]+ tests?\.$/ || /^passed in [0-9]+ s$/ { verdict = 1; fault = signal }
      verdict && (/uncaught target signal|wine client error|libgcc_s\.so\.1 must be installed/) { fault = 1 }
      END { if (on) { if (verdict && fault && !failed) ok = 1; else bad = 1 }
            exit !(ok && !bad) }'; then
      echo "$name"
    fi
  done
  return 0
}

# Under emulation, after a suite's ctest run whose output (with --output-on-failure) is in
# OUT: while every test that failed failed only as it exited (failed_only_at_exit), those
# tests run again, at most twice, each run's output in OUT.again1 or OUT.again2 and on
# standard output. A program can meet the emulator's fault twice in a row: one CI run
# saw devif_wine_tests fail so on its first run and its second. Exit code 0 once all
# passed, with RERUN the tests that passed only when run again; 1 when a test failed in
# any other way, or as it exited three times.
RERUN=()
rerun_exit_faults() {
  local out="$1" run again=() names t
  RERUN=()
  for run in 1 2; do
    mapfile -t again < <(failed_only_at_exit "$out")
    [ "${#again[@]}" -gt 0 ] && [ "${#again[@]}" -eq "$(failed_tests "$out" | wc -l)" ] || return 1
    for t in "${again[@]}"; do
      [[ " ${RERUN[*]} " == *" $t "* ]] || RERUN+=("$t")
    done
    echo "failed only as they exited, after passing; run again ($run of 2): ${again[*]}"
    names=$(IFS='|'; echo "${again[*]}")
    out="$1.again$run"
    if ctest --test-dir "$BUILD_DIR" --output-on-failure -j1 -R "^($names)\$" 2>&1 | tee "$out"; then
      return 0
    fi
  done
  return 1
}
