#!/usr/bin/env bash
# The Windows packages, under Wine (run by scripts/test-windows.sh, whose header gives the
# variables): cpack makes the setup program and the portable archive from the cross build;
# the DLLs they carry are exactly those the programs and plugins import that Windows lacks;
# the setup program installs silently (/S) with its Start-menu entries and its registered
# uninstaller; the installed dravlin-cli.exe answers --version; the uninstaller removes every
# file it installed, the entries and the registration.
set -euo pipefail
: "${WINDOWS_BUILD:?}" "${WINEPREFIX:?}" "${WINE:?}"
wineserver="${WINE%64}server"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt")"
(cd "$WINDOWS_BUILD" && cpack -G "NSIS;ZIP" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
setup="$work/out/dravlin-$version-win64-setup.exe"
archive="$work/out/dravlin-$version-win64.zip"
[ -f "$setup" ] || fail "no $(basename "$setup"): $(ls "$work/out")"
[ -f "$archive" ] || fail "no $(basename "$archive"): $(ls "$work/out")"
echo "packages: $(basename "$setup") ($(du -k "$setup" | cut -f1) KiB)," \
  "$(basename "$archive") ($(du -k "$archive" | cut -f1) KiB)"
file "$setup" | grep -q 'PE32+' || fail "the setup program is not a 64-bit program: $(file -b "$setup")"

unzip -q "$archive" -d "$work/portable"
portable="$work/portable/dravlin-$version-win64"
(cd "$portable" && find . -type f | sed 's|^\./||' | sort) >"$work/portable.txt"

echo "== runtime files"
# Every DLL a program or plugin imports is carried or is Windows' own (present in a fresh
# prefix's system32, or an API set, api-ms-win-*, which Windows' loader resolves itself), and
# every carried library is imported by something carried.
system32="$WINEPREFIX/drive_c/windows/system32"
lower() { tr '[:upper:]' '[:lower:]'; }
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | lower; }
find "$portable" -maxdepth 1 -iname '*.dll' -printf '%f\n' | lower | sort >"$work/carried.txt"
: >"$work/imported.txt"
while read -r binary; do
  for dll in $(imports "$portable/$binary"); do
    echo "$dll" >>"$work/imported.txt"
    grep -qx "$dll" "$work/carried.txt" && continue
    [[ "$dll" == api-ms-win-* ]] && continue
    [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] ||
      fail "$binary imports $dll, which is neither carried nor part of Windows"
  done
done < <(grep -iE '\.(exe|dll)$' "$work/portable.txt")
while read -r dll; do
  grep -qx "$dll" "$work/imported.txt" || fail "$dll is carried but nothing imports it"
done <"$work/carried.txt"
for plugin in platforms/qwindows.dll styles/qmodernwindowsstyle.dll; do
  grep -qx "$plugin" "$work/portable.txt" || fail "the packages lack $plugin"
done
grep -iE '\.dll$' "$work/portable.txt" | tr '\n' ' ' | fold -s -w 92
echo
imports "$portable/dravlin-cli.exe" | grep -qE '^qt6(gui|widgets)\.dll$' &&
  fail "dravlin-cli.exe loads Qt Gui or Widgets"
for guide in readme.txt readme-en.txt LICENSE.txt Qt-LICENSE.txt Qt-LGPL-3.0.txt Qt-GPL-3.0.txt; do
  grep -qx "$guide" "$work/portable.txt" || fail "the packages lack $guide"
done

echo "== resources, guides, debug sections"
# Both programs carry an icon group (type 14), version information (16) and a manifest (24).
for program in dravlin.exe dravlin-cli.exe; do
  resources="$(wrestool -l "$portable/$program" 2>&1)"
  for type in 14 16 24; do
    grep -q -- "--type=$type " <<<"$resources" || fail "$program has no resource of type $type: $resources"
  done
  strings -el "$portable/$program" | grep -qx "The Dravlin developers" ||
    fail "$program's version information names no company"
done
# The guides are UTF-8 with a byte-order mark and CR LF line ends, which every Notepad reads.
for guide in readme.txt readme-en.txt; do
  [ "$(head -c 3 "$portable/$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "$guide does not start with a UTF-8 byte-order mark"
  [ "$(grep -c $'\r$' "$portable/$guide")" = "$(wc -l <"$portable/$guide")" ] ||
    fail "$guide has lines without CR LF"
done
while read -r dll; do
  x86_64-w64-mingw32-objdump -h "$portable/$dll" | grep -q '\.debug_' &&
    fail "$dll carries debug sections"
done < <(grep -iE '\.dll$' "$work/portable.txt")
echo "icons, version information and manifests; guides with BOM and CR LF; DLLs stripped"

echo "== the setup's language"
# The pages follow the system language: the first page's title is "Dravlin 安装" on a Chinese
# system and "Dravlin Setup" on an English one. The setup is stopped on that page.
setup_title() {
  local title=""
  LANG="$1" LC_ALL="$1" "$WINE" "$setup" >/dev/null 2>&1 &
  for _ in $(seq 200); do
    title="$(xwininfo -root -children 2>/dev/null | grep -F "(\"$(basename "$setup")\"" |
      grep -o '"Dravlin [^"]*"' | head -1 || true)"
    [ -n "$title" ] && break
    sleep 0.1
  done
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w
  wait || true
  echo "$title"
}
for language in 'zh_CN.UTF-8 "Dravlin 安装"' 'en_US.UTF-8 "Dravlin Setup"'; do
  title="$(setup_title "${language%% *}")"
  [ "$title" = "${language#* }" ] ||
    fail "the setup's first page under ${language%% *} is titled ${title:-nothing}, want ${language#* }"
done
echo "the setup's pages in Chinese and in English by the system language"

echo "== silent install"
installed="$WINEPREFIX/drive_c/Program Files/Dravlin"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Dravlin'
find "$WINEPREFIX/drive_c" -type f | sort >"$work/before.txt"
"$WINE" "$setup" /S >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the setup program"; }
"$wineserver" -w
[ -d "$installed" ] || fail "nothing installed in C:\\Program Files\\Dravlin"
(cd "$installed" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
diff <(sort "$work/portable.txt" <(echo Uninstall.exe)) "$work/installed.txt" ||
  fail "the installed files are not the archive's and Uninstall.exe"
"$WINE" reg query "$uninstall_key" /v UninstallString >"$work/reg.txt" 2>&1 ||
  fail "no uninstaller registered under $uninstall_key"
grep -qi 'Program Files\\Dravlin\\Uninstall.exe' "$work/reg.txt" ||
  fail "the registered uninstaller is not the installed one: $(cat "$work/reg.txt")"
# The Apps entry's values, the flags as numbers.
apps_value() {
  "$WINE" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *\(REG_[A-Z_]*\) *\(.*\)\$/\1 \2/p"
}
for flag in NoModify NoRepair; do
  [ "$(apps_value "$flag")" = "REG_DWORD 0x1" ] || fail "$flag is '$(apps_value "$flag")'"
done
[ "$(apps_value InstallLocation)" = 'REG_SZ C:\Program Files\Dravlin' ] ||
  fail "InstallLocation is '$(apps_value InstallLocation)'"
[ "$(apps_value QuietUninstallString)" = 'REG_SZ "C:\Program Files\Dravlin\Uninstall.exe" /S' ] ||
  fail "QuietUninstallString is '$(apps_value QuietUninstallString)'"
size="$(apps_value EstimatedSize)"
installed_kib="$(du -sk "$installed" | cut -f1)"
[[ "$size" =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] && [ $((${size#REG_DWORD })) -gt $((installed_kib / 2)) ] &&
  [ $((${size#REG_DWORD })) -lt $((installed_kib * 2)) ] ||
  fail "EstimatedSize is '$size' for $installed_kib KiB installed"
echo "Apps entry: EstimatedSize $((${size#REG_DWORD })) KiB, InstallLocation, QuietUninstallString, NoModify, NoRepair"

shortcuts="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Dravlin/*.lnk' -printf '%f\n' | sort | tr '\n' ',')"
[ "$shortcuts" = "Dravlin command line.lnk,Dravlin production line.lnk,Dravlin.lnk,Uninstall.lnk," ] ||
  fail "the Start-menu entries are '$shortcuts'"
echo "installed $(wc -l <"$work/installed.txt") files; Start menu: ${shortcuts%,}"

answer="$("$WINE" 'C:\Program Files\Dravlin\dravlin-cli.exe' --version 2>&1 | tr -d '\r')"
[ "$answer" = "dravlin-cli $version" ] || fail "the installed dravlin-cli.exe --version said '$answer'"
echo "installed dravlin-cli.exe --version: $answer"

# The console entry runs the installed dravlin-console.cmd in cmd /K: dravlin-cli on its PATH,
# in the user's Documents, where a standard user can write, with a greeting of one screen.
lnk="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Dravlin/Dravlin command line.lnk' -print -quit)"
python3 - "$lnk" <<'LNK' || fail "the console entry does not run cmd /K dravlin-console.cmd"
import sys
data = open(sys.argv[1], "rb").read()
for part in ("cmd.exe", '/K "C:\\Program Files\\Dravlin\\dravlin-console.cmd"'):
    if part.encode("utf-16-le") not in data and part.encode() not in data:
        raise SystemExit("no " + part)
LNK
greeting="$(cd "$work" && "$WINE" cmd /c 'C:\Program Files\Dravlin\dravlin-console.cmd' 2>&1 |
  tr -d '\r')"
documents="$("$WINE" cmd /c 'echo %USERPROFILE%\Documents' 2>/dev/null | tr -d '\r')"
if [ "$(head -1 <<<"$greeting")" != "dravlin-cli $version" ] ||
  [ "$(tail -1 <<<"$greeting")" != "$documents" ] || [ "$(wc -l <<<"$greeting")" -gt 24 ] ||
  [ "$(head -n -1 <<<"$greeting" | awk '{ print length }' | sort -n | tail -1)" -gt 80 ]; then
  fail "the console entry's greeting (want it to end in $documents, at most 24 lines of 80):
$greeting"
else
  echo "console entry: $(wc -l <<<"$greeting") lines, working in $documents"
fi

echo "== uninstall"
# The uninstaller copies itself elsewhere and runs from there; wait for that copy too.
"$WINE" 'C:\Program Files\Dravlin\Uninstall.exe' /S >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "the uninstaller"; }
"$wineserver" -w
if [ -d "$installed" ]; then
  left="$(find "$installed" -mindepth 1 -printf '%P\n')"
  [ -z "$left" ] || fail "the uninstaller left: $left"
  fail "the uninstaller left the empty folder C:\\Program Files\\Dravlin"
fi
for key in "$uninstall_key" 'HKLM\Software\Dravlin' 'HKCU\Software\Dravlin'; do
  ! "$WINE" reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"
done
[ -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Dravlin*' -print -quit)" ] ||
  fail "the uninstaller left the Start-menu entries"
# Nothing else the setup program wrote stays either (the prefix's own files may change).
find "$WINEPREFIX/drive_c" -type f | sort >"$work/after.txt"
left="$(comm -13 "$work/before.txt" "$work/after.txt" | grep -iv -e '/windows/' -e '/users/' || true)"
[ -z "$left" ] || fail "files left behind: $left"
echo "uninstalled: no file, entry or registration left"
