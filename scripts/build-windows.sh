#!/usr/bin/env bash
# Cross-builds Dravlin for 64-bit Windows on Debian with MinGW-w64 into build-windows/ (or
# $WINDOWS_BUILD_DIR): installs the compiler, Ninja, NSIS and GoogleTest's sources, unpacks
# Qt for Windows (the archive in ../shared/qt-windows, or $QT_WINDOWS_ARCHIVE) into the build
# folder, configures with the windows-cross preset's settings and builds dravlin.exe and
# dravlin-cli.exe with their translations embedded.
#
#   scripts/build-windows.sh [-DOPTION=VALUE ...] [TARGET ...]
#
# -D options go to CMake; targets replace the two programs (e.g. protocol_tests). BUILD_JOBS
# limits the parallel jobs (every core by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${WINDOWS_BUILD_DIR:-$root/build-windows}"
archive="${QT_WINDOWS_ARCHIVE:-$root/../shared/qt-windows/qt-6.8-mingw64.tar.xz}"

cmake_options=()
targets=()
for argument in "$@"; do
  case "$argument" in
    -D*) cmake_options+=("$argument") ;;
    *) targets+=("$argument") ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(dravlin dravlin-cli)

"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix ninja-build nsis googletest

if [ ! -f "$archive" ]; then
  echo "build-windows: no Qt for Windows at $archive (set QT_WINDOWS_ARCHIVE)" >&2
  exit 1
fi
# The archive unpacks to qt-6.8/; a stamp names the archive it came from, so a new one
# replaces it.
mkdir -p "$build"
qt="$build/qt-6.8"
stamp="$(stat -c '%s %Y' "$archive") $(basename "$archive")"
if [ ! -f "$qt/.unpacked-from" ] || [ "$(cat "$qt/.unpacked-from")" != "$stamp" ]; then
  rm -rf "$qt"
  tar -C "$build" -xJf "$archive"
  echo "$stamp" >"$qt/.unpacked-from"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" --preset windows-cross "${launcher[@]}" \
  -DQT_HOST_PATH="$qt/host" -DCMAKE_PREFIX_PATH="$qt/windows" \
  ${cmake_options[@]+"${cmake_options[@]}"} >/dev/null
cmake --build "$build" -j"${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"
