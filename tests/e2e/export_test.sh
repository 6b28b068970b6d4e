#!/usr/bin/env bash
# jubtool export end to end: the folder it writes, its ANSI files as an independent reader
# (Debian's ansilove) draws them, and what it leaves behind when it cannot finish: nothing.
# usage: export_test.sh JUBTOOL DEMO_DIR WORK_DIR
set -uo pipefail
jubtool=$1 demo=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

timeout 60 "$jubtool" export "$demo/JUB.EXE" out > out.txt 2> err.txt; code=$?
[ "$code" -eq 0 ] && grep -q "exported 74 blocks into out" out.txt && ok "export" || fail "export exited $code: $(cat err.txt out.txt)"
[ ! -s err.txt ] && ok "no progress line when not on a terminal" || fail "stderr: $(cat err.txt)"
for f in index.json html/index.html html/style.css html/keys.js text/00-introduction.txt ansi/99-closing.ans \
         png/picture-title.png png/menu-main.png; do
  [ -s "out/$f" ] && ok "$f" || fail "out/$f is missing"
done
[ -z "$(ls -A . | grep partial)" ] && ok "no partial folder left" || fail "a partial folder was left: $(ls -A)"

# Every exported ANSI file: ansilove draws 80 columns of 9 dots by 16 lines a row of the block.
checked=0
while IFS= read -r ans; do
  rows=$(python3 -c "import sys; d=open(sys.argv[1],'rb').read(); print(d[-128+98] | d[-128+99] << 8)" "$ans")
  ansilove -b 9 -o "$work/drawn.png" "$ans" > /dev/null 2>&1 || { fail "ansilove refused $ans"; continue; }
  size=$(identify -format '%wx%h' "$work/drawn.png")
  [ "$size" = "720x$((rows * 16))" ] || fail "$ans drawn as $size, not 720x$((rows * 16))"
  checked=$((checked + 1))
done < <(find out/ansi -name '*.ans')
[ "$checked" -eq 65 ] && ok "ansilove drew all 65 ANSI files at 80 columns by their rows" || fail "$checked ANSI files drawn"

# An existing folder is kept unless --force; with it, replaced whole.
touch out/mine.txt
timeout 60 "$jubtool" export "$demo/JUB.EXE" out > /dev/null 2> err.txt; code=$?
[ "$code" -eq 3 ] && grep -q "exists already; give --force" err.txt && [ -f out/mine.txt ] && ok "existing folder refused" ||
  fail "existing folder: exit $code, $(cat err.txt)"
timeout 60 "$jubtool" export --formats text "$demo/JUB.EXE" out --force > /dev/null 2>&1; code=$?
[ "$code" -eq 0 ] && [ ! -e out/mine.txt ] && [ ! -e out/png ] && [ -f out/text/00-introduction.txt ] && ok "--force replaces it" ||
  fail "--force: exit $code"

# Issues that cannot be exported leave no folder behind.
head -c 1000 "$demo/JUB.EXE" > short.exe
head -c "$(stat -c %s "$demo/JUB.EXE")" /dev/zero > zeros.exe
for case in "short.exe:1000 bytes long, too short" "zeros.exe:has no MZ signature" "nowhere.exe:there is no issue file nowhere.exe"; do
  file=${case%%:*} sentence=${case#*:}
  timeout 60 "$jubtool" export "$file" bad > /dev/null 2> err.txt; code=$?
  [ "$code" -eq 1 ] && grep -q "$sentence" err.txt && [ "$(wc -l < err.txt)" -eq 1 ] && [ ! -e bad ] &&
    ok "$file refused" || fail "$file: exit $code, $(cat err.txt)"
done
timeout 60 "$jubtool" export --formats text,gif "$demo/JUB.EXE" bad > /dev/null 2> err.txt; code=$?
[ "$code" -eq 2 ] && grep -q "unknown format 'gif'" err.txt && ok "unknown format" || fail "unknown format: exit $code"
# A folder that cannot be written: nothing half-written is left.
mkdir -p locked && chmod 500 locked
if [ "$(id -u)" -ne 0 ]; then
  timeout 60 "$jubtool" export "$demo/JUB.EXE" locked/out > /dev/null 2> err.txt; code=$?
  [ "$code" -eq 3 ] && [ -z "$(ls -A locked)" ] && ok "unwritable folder" || fail "unwritable folder: exit $code"
fi

[ "$failures" -eq 0 ] && echo "export test: passed" || { echo "export test: $failures failed"; exit 1; }
