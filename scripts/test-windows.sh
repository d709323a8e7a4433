#!/usr/bin/env bash
# The Windows stage: cross-builds the programs and the unit suites for Windows
# (scripts/build-windows.sh, into build-windows/ or $WINDOWS_BUILD_DIR), runs the suites under
# Wine in a fresh prefix, runs the Windows tests in tests/windows, and checks the setup
# program: the runtime files it carries against what the programs import, a silent install,
# the installed dravlin-cli.exe, and an uninstall that leaves nothing behind. Prints the
# stage's time. Without the Qt for Windows archive (../shared/qt-windows, or
# $QT_WINDOWS_ARCHIVE) it prints that it skipped and why, and succeeds.
#
# The tests in tests/windows: every executable tests/windows/*.sh runs, after the unit
# suites, under the stage's X display (DISPLAY set), with these variables set; each fails by
# exiting non-zero:
#   WINDOWS_BUILD  the cross build folder (the programs in it, Qt in WINDOWS_BUILD/qt-6.8)
#   WINEPREFIX     the stage's fresh Wine prefix (inside WINDOWS_BUILD)
#   WINE           the 64-bit Wine loader
#   LINUX_BUILD    the Linux build folder ($BUILD_DIR or build/), with dravlin-modem-sim
#   WINEDEBUG      -all
#   WINEDLLOVERRIDES  no Mono, Gecko or menu builder
#   FONTCONFIG_FILE   the stage's font pin: a fontconfig file (WINDOWS_BUILD/fonts/fonts.conf)
#                     that knows only the font files the stage installs (fonts-wqy-zenhei),
#                     with its own cache folder beside it
# Wine has neither Microsoft YaHei nor SimSun: Chinese comes from the Linux fonts through
# fontconfig, so the pin keeps other fonts on the machine out of the screenshots.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
build="${WINDOWS_BUILD_DIR:-$root/build-windows}"
linux_build="${BUILD_DIR:-$root/build}"
archive="${QT_WINDOWS_ARCHIVE:-$root/../shared/qt-windows/qt-6.8-mingw64.tar.xz}"

if [ ! -f "$archive" ]; then
  echo "Windows stage skipped: no Qt for Windows at $archive (set QT_WINDOWS_ARCHIVE)"
  exit 0
fi
started=$SECONDS
"$root/scripts/install-deps.sh" wine wine64 nsis xvfb xauth unzip file icoutils fontconfig \
  fonts-wqy-zenhei

# The serial suite inspects Linux devices (lock files, /dev/serial/by-id) and stays on Linux.
suites=(protocol settings platform app sim cli ui station)
WINDOWS_BUILD_DIR="$build" "$root/scripts/build-windows.sh" \
  dravlin dravlin-cli "${suites[@]/%/_tests}"
# The tests in tests/windows talk to the Linux simulator; scripts/test.sh has built it already.
if [ ! -x "$linux_build/sim/dravlin-modem-sim" ]; then
  cmake -S "$root" -B "$linux_build" -G Ninja >/dev/null
  cmake --build "$linux_build" -j"$(nproc)" --target dravlin-modem-sim
fi
echo "Windows build done after $((SECONDS - started)) s"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

export WINE=/usr/lib/wine/wine64
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs .NET or a web view, and their installers would ask.
# No menu builder: it would turn the setup program's shortcuts into Linux menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="$build/wine-prefix"

# The font pin, in place before Wine first starts (a prefix keeps the fonts it found).
pinned_fonts=("$(dpkg -L fonts-wqy-zenhei | grep -E '\.tt[cf]$' | head -1)")
fonts="$build/fonts"
rm -rf "$fonts"
mkdir -p "$fonts/files"
ln -s "${pinned_fonts[@]}" "$fonts/files/"
cat >"$fonts/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$fonts/files</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
FONTS
export FONTCONFIG_FILE="$fonts/fonts.conf"
matched="$(fc-match -f '%{file}' 'sans-serif:lang=zh-cn')"
[ "$(realpath "$matched")" = "$(realpath "${pinned_fonts[0]}")" ] ||
  fail "under the font pin sans-serif:lang=zh-cn is $matched, not ${pinned_fonts[0]}"
echo "fonts pinned: $(basename "${pinned_fonts[0]}") (fonts-wqy-zenhei $(dpkg-query -W -f '${Version}' fonts-wqy-zenhei))"
export WINDOWS_BUILD="$build"
export LINUX_BUILD="$linux_build"
# A Windows path on Wine's Z: drive, which is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  "${WINE%64}server" -k >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for the whole stage; Wine wants a display even for console programs.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

rm -rf "$WINEPREFIX"
# The server's output goes to a file: it may dump its object table when the prefix closes.
"$WINE" wineboot -i >"$work/wineboot.log" 2>&1 ||
  fail "wineboot: $(tail -3 "$work/wineboot.log")"
"${WINE%64}server" -w
echo "fresh Wine prefix after $((SECONDS - started)) s"

# The suites load Qt from the unpacked Qt (its plugins, offscreen among them, beside it) and
# the compiler's runtime from where the compiler keeps it.
compiler=x86_64-w64-mingw32-g++-posix
runtime_dirs=("$build/qt-6.8/windows/bin")
for runtime in libstdc++-6.dll libwinpthread-1.dll; do
  runtime_dirs+=("$(dirname "$(realpath "$("$compiler" -print-file-name="$runtime")")")")
done
WINEPATH="$(for dir in "${runtime_dirs[@]}"; do printf '%s;' "$(windows_path "$dir")"; done)"
export WINEPATH

echo "== unit suites under Wine"
failed=()
for suite in "${suites[@]}"; do
  program="$build/tests/${suite}_tests.exe"
  suite_started=$SECONDS
  if (cd "$build/tests" && QT_QPA_PLATFORM=offscreen "$WINE" "$program" --gtest_brief=1 \
    >"$work/$suite.log" 2>&1); then
    echo "$suite: $(grep -E '^\[  PASSED  \]' "$work/$suite.log") ($((SECONDS - suite_started)) s)"
  else
    cat "$work/$suite.log"
    failed+=("$suite")
  fi
done
[ ${#failed[@]} -eq 0 ] || fail "suites failed under Wine: ${failed[*]}"

shopt -s nullglob
for test in "$root"/tests/windows/*.sh; do
  [ -x "$test" ] || continue
  echo "== $(basename "$test")"
  "$test" || fail "$(basename "$test")"
done
shopt -u nullglob

echo "Windows stage passed in $((SECONDS - started)) s"
