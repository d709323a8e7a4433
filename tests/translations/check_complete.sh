#!/usr/bin/env bash
# Runs lupdate over the window's sources into a copy of the translation file and fails on
# any text without a finished translation: a source text the file lacks (unfinished), an
# entry whose source text is gone (vanished or obsolete, or dropped by -no-obsolete), an
# empty translation, or one that drops or adds a placeholder or an access key of its source.
# lrelease alone cannot see a new source text.
# Usage: check_complete.sh LUPDATE TS_FILE SOURCES_LIST [LUPDATE_OPTIONS...]
set -uo pipefail
lupdate="$1"
ts="$2"
sources="$3"
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Context names and source texts, in file order: one line each.
entries() {
  grep -E '^\s*<(name|source)>' "$1" | sed -E 's/^\s+//'
}

for kind in unfinished vanished obsolete; do
  count=$(grep -c "type=\"$kind\"" "$ts")
  [ "$count" -eq 0 ] || fail "$ts holds $count $kind entries"
done
empty=$(grep -cE '<translation( type="[a-z]+")?(/>|></translation>)' "$ts")
[ "$empty" -eq 0 ] || fail "$ts holds $empty empty translations"

# A translation keeps each placeholder (%1, %n) of its source, and its access key: an "&"
# before a character, which Qt turns into Alt+that key (a literal ampersand is "&&").
if ! /usr/bin/python3 - "$ts" <<'PY'
import re, sys
import xml.etree.ElementTree as ET

def placeholders(text):
    return sorted(re.findall(r"%(?:[1-9][0-9]*|n)", text))

def has_access_key(text):
    return re.search(r"&[^&\s]", text.replace("&&", "")) is not None

faults = []
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        forms = [f.text or "" for f in translation.iter("numerusform")] or [translation.text or ""]
        for form in forms:
            if placeholders(form) != placeholders(source):
                faults.append(f"{name}: {source!r} -> {form!r} changes the placeholders")
            if has_access_key(form) != has_access_key(source):
                faults.append(f"{name}: {source!r} -> {form!r} "
                              + ("drops the access key" if has_access_key(source)
                                 else "adds an access key"))
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PY
then
  fail "translations that do not keep their source's placeholders or access key (above)"
fi

cp "$ts" "$work/copy.ts"
if ! "$lupdate" -silent "$@" "@$sources" -ts "$work/copy.ts" >"$work/lupdate.log" 2>&1; then
  cat "$work/lupdate.log"
  fail "lupdate failed"
fi
grep -E 'warning|error' "$work/lupdate.log" && fail "lupdate warned about the sources"

new=$(grep -c 'type="unfinished"' "$work/copy.ts")
if [ "$new" -ne 0 ]; then
  fail "$new source texts have no translation:"
  grep -B2 'type="unfinished"' "$work/copy.ts" | grep '<source>'
fi
if ! diff <(entries "$ts") <(entries "$work/copy.ts") >"$work/entries.diff"; then
  fail "the file's entries differ from the sources' texts (< only in the file, > only in the sources):"
  grep -E '^[<>]' "$work/entries.diff"
fi

[ "$failures" -eq 0 ] && echo "the translation is complete"
exit $((failures > 0))
