#!/usr/bin/env bash
# The package stage: builds the Debian package from the existing build folder, checks it as
# Debian does (lintian, appstreamcli, desktop-file-validate), unpacks it into a scratch root
# and runs each program from there: --version, --help and a mistyped option, without a
# display. Prints the tags lintian leaves (info and pedantic) and the stage's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" lintian appstream desktop-file-utils dpkg-dev
started=$SECONDS

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# cpack installs from the build folder, building what is out of date first.
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb="$(ls "$work"/out/*.deb)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
echo "package: $(basename "$deb")"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  fail "the package's version $(dpkg-deb -f "$deb" Version) is not the project's $version"

echo "== lintian"
lintian --fail-on error,warning --display-info --pedantic "$deb" || fail "lintian"

dpkg -x "$deb" "$work/root"
usr="$work/root/usr"

echo "== appstreamcli"
metainfo="$(ls "$usr"/share/metainfo/*.metainfo.xml)"
appstreamcli validate --no-net "$metainfo" | tee "$work/appstream.txt"
! grep -qE '^[EW]:' "$work/appstream.txt" || fail "appstreamcli reports errors or warnings"
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metainfo has no release for version $version"

echo "== desktop-file-validate"
for desktop in "$usr"/share/applications/*.desktop; do
  desktop-file-validate "$desktop" >"$work/desktop.txt" 2>&1 || true
  [ ! -s "$work/desktop.txt" ] || { cat "$work/desktop.txt"; fail "desktop-file-validate"; }
done

station_entry="$usr/share/applications/dravlin-station.desktop"
[ -f "$station_entry" ] || fail "the package holds no dravlin-station.desktop"
grep -qx 'Exec=/usr/bin/dravlin --station' "$station_entry" ||
  fail "dravlin-station.desktop does not start dravlin --station: $(grep '^Exec=' "$station_entry")"
grep -qx 'Name=Dravlin production line' "$station_entry" ||
  fail "dravlin-station.desktop is not named Dravlin production line"

echo "== manual pages"
for page in "$usr"/share/man/man1/*.1.gz; do
  zcat "$page" | head -1 | grep -q "\"Dravlin $version\"" ||
    fail "$(basename "$page") does not carry version $version"
done

echo "== the unpacked programs"
programs=("$usr/bin/dravlin" "$usr/bin/dravlin-cli" "$usr/bin/dravlin-modem-sim")
for program in "${programs[@]}"; do
  [ -x "$program" ] || fail "the package holds no $(basename "$program")"
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version
done
env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/dravlin-cli" --help >"$work/help.txt" ||
  fail "dravlin-cli --help"
head -1 "$work/help.txt"
bash "$root/tests/program_options_test.sh" "$version" "${programs[@]}"

echo "== the technician's guides"
# The help menu finds them from the program, in ../share/doc/dravlin.
for guide in readme.txt readme-en.txt; do
  [ -s "$usr/share/doc/dravlin/$guide" ] || fail "the package holds no share/doc/dravlin/$guide"
  cmp -s "$usr/share/doc/dravlin/$guide" "$root/$guide" ||
    fail "share/doc/dravlin/$guide is not the source tree's $guide"
done
bash "$root/tests/cli/completion_test.sh" "$usr/share/bash-completion/completions/dravlin-cli"

echo "package stage passed in $((SECONDS - started)) s"
