#!/usr/bin/env bash
# jubtool export's final step, as a table: what stands at DIR (nothing, a folder, one made
# while the export runs, the issue itself, a symbolic link), with and without --force, and the
# final rename succeeding or failing. A test hold (JUB_TEST_HOLD_FOLDER) stops the export at
# the moments of placing, so each race happens when the test says. Then interrupts, stale
# partial folders, the permissions of DIR, and names the file system allows.
# usage: export_places_test.sh JUBTOOL DEMO_DIR WORK_DIR
set -uo pipefail
jubtool=$1 demo=$2 work=$3
source "$(dirname "$0")/checks.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp "$demo/JUB.EXE" issue.exe
holds=$work/holds

exported() { [ -f "$1/index.json" ] && [ ! -e "$1/.jub-export" ]; }
partials_left() { ls -A | grep -E '\.partial-|\.old-' || true; }

# export [--force]; "prepare" sets the scene, "during" acts at a hold (MOMENT ACTION).
run_case() {  # NAME FORCE PREPARE MOMENT DURING EXPECT_CODE EXPECT_PATTERN CHECK
  local name=$1 force=$2 prepare=$3 moment=$4 during=$5 want=$6 pattern=$7 check=$8
  rm -rf DIR real moved holds; mkdir -p holds
  eval "$prepare"
  if [ "$moment" = - ]; then
    timeout 60 "$jubtool" export issue.exe DIR $force > out.txt 2> err.txt
    code=$?
  else
    touch holds/before-work.go holds/after-a-block.go  # held only at the moment of the case
    [ "$moment" = after-moving-aside ] && touch holds/before-placing.go
    JUB_TEST_HOLD_FOLDER=$holds timeout 60 "$jubtool" export issue.exe DIR $force > out.txt 2> err.txt &
    local pid=$!
    for _ in $(seq 3000); do [ -e "holds/$moment.ready" ] && break; sleep 0.01; done
    [ -e "holds/$moment.ready" ] || fail "$name: the export never reached $moment"
    eval "$during"
    touch "holds/before-placing.go" "holds/after-moving-aside.go"
    wait "$pid"
    code=$?
  fi
  local problems=""
  [ "$code" -eq "$want" ] || problems+=" exit $code, not $want;"
  grep -q -- "$pattern" err.txt out.txt || problems+=" no '$pattern' in: $(cat err.txt out.txt);"
  eval "$check" || problems+=" the check '$check' does not hold;"
  [ -z "$(partials_left | grep -v moved)" ] || problems+=" left: $(partials_left);"
  cmp -s issue.exe "$demo/JUB.EXE" || problems+=" the issue was changed;"
  [ -z "$problems" ] && echo "ok: $name" || fail "$name:$problems"
  rm -rf DIR real moved
}

keep='mkdir DIR && echo mine > DIR/keep.txt'
link='mkdir real && echo mine > real/keep.txt && ln -s real DIR'
# name | --force | before | hold | at the hold | exit | message | then
run_case "absent" "" ":" - ":" 0 "exported 74 blocks into DIR" 'exported DIR'
run_case "absent, --force" --force ":" - ":" 0 "exported 74 blocks" 'exported DIR'
run_case "present" "" "$keep" - ":" 3 "DIR exists already" '[ "$(cat DIR/keep.txt)" = mine ]'
run_case "present, --force" --force "$keep" - ":" 0 "exported 74 blocks" 'exported DIR && [ ! -e DIR/keep.txt ]'
run_case "appeared during the run" "" ":" before-placing "$keep" 3 "DIR appeared while exporting; it was kept" \
  '[ "$(cat DIR/keep.txt)" = mine ] && ! exported DIR'
run_case "appeared during the run, --force" --force ":" before-placing "$keep" 0 "exported 74 blocks" 'exported DIR'
run_case "a symbolic link" "" "$link" - ":" 3 "DIR exists already" '[ -L DIR ] && [ "$(cat real/keep.txt)" = mine ]'
run_case "a symbolic link, --force" --force "$link" - ":" 0 "exported 74 blocks" \
  '[ ! -L DIR ] && exported DIR && [ "$(cat real/keep.txt)" = mine ]'
run_case "rename fails" "" ":" before-placing 'mv .DIR.partial-* moved' 3 "cannot put the export at DIR" \
  '[ ! -e DIR ]'
run_case "rename fails, --force: put back" --force "$keep" after-moving-aside 'mv .DIR.partial-* moved' 3 \
  "DIR was put back as it was" '[ "$(cat DIR/keep.txt)" = mine ]'
run_case "rename fails, --force: DIR taken meanwhile" --force "$keep" after-moving-aside 'touch DIR' 3 \
  "what stood there before is kept as" '[ -f DIR ] && [ "$(cat .DIR.old-*/keep.txt)" = mine ] && rm -rf .DIR.old-*'

# DIR is the issue file, or holds it: refused before anything is written.
mkdir -p holder && cp issue.exe holder/JUB.EXE
for args in "issue.exe issue.exe" "holder/JUB.EXE holder" "holder/JUB.EXE ./holder/"; do
  timeout 60 "$jubtool" export $args --force > out.txt 2> err.txt; code=$?
  { [ "$code" -eq 2 ] && grep -q "is or holds the issue file being exported" err.txt && cmp -s holder/JUB.EXE issue.exe &&
    cmp -s issue.exe "$demo/JUB.EXE"; } && echo "ok: export $args --force is refused" ||
    fail "export $args --force: exit $code: $(cat err.txt)"
done

# A trailing slash names the same folder; DIR gets the permissions mkdir gives (umask).
(umask 022 && timeout 60 "$jubtool" export issue.exe new/ > out.txt 2> err.txt) || fail "export to new/: $(cat err.txt)"
[ "$(stat -c %a new)" = 755 ] && echo "ok: new/ is mode 755" || fail "new/ is mode $(stat -c %a new)"
rm -rf new
long=$(printf 'd%.0s' $(seq 245))
timeout 60 "$jubtool" export issue.exe "$long" > out.txt 2> err.txt && exported "$long" && echo "ok: a 245-character DIR" ||
  fail "a 245-character DIR: $(cat err.txt)"
rm -rf "$long"

# A damaged issue is exported as it stands; a short file is refused by the bytes that arrive.
head -c 3000000 issue.exe > cut.exe
timeout 60 "$jubtool" export cut.exe cut > out.txt 2> err.txt; code=$?
[ "$code" -eq 1 ] && grep -q "too short to be an issue" err.txt && [ ! -e cut ] && echo "ok: a short file is refused" ||
  fail "a short file: exit $code: $(cat err.txt)"

# Interrupts leave nothing, with the sentence and 128 + the signal: at the very first moment
# (the signal already waiting when jubtool starts), before the first real work (held there
# while the signal comes: interrupts are caught by then) and midway (held once the first block
# is written). Stale partials of a killed export go at the next
# export, live ones stay.
set -m
interrupted() {  # SIGNAL MOMENT CODE
  local want=$((128 + $(kill -l "$1")))
  if [ "$3" -eq "$want" ] && [ ! -e sig ] && [ -z "$(partials_left)" ] && grep -q "interrupted; nothing was left behind" err.txt; then
    echo "ok: $1 $2 -> $3, the sentence, nothing left"
  else
    fail "$1 $2: exit $3 (not $want), left $(ls -A | grep sig): $(cat err.txt)"
  fi
}
interrupt_at() {  # SIGNAL MOMENT: the export held there, the signal sent, then let go
  rm -rf holds && mkdir holds
  touch holds/before-work.go holds/after-a-block.go && rm "holds/$2.go"  # held at this moment only
  JUB_TEST_HOLD_FOLDER=$PWD/holds timeout 60 "$jubtool" export issue.exe sig > out.txt 2> err.txt &
  local pid=$!
  for _ in $(seq 3000); do [ -e "holds/$2.ready" ] && break; sleep 0.01; done
  kill -"$1" "$pid"
  touch "holds/$2.go"
  wait "$pid"
  interrupted "$1" "$2" $?
}
for signal in INT TERM HUP; do
  with_signal_waiting "$signal" "$jubtool" export issue.exe sig > out.txt 2> err.txt &
  wait $!
  interrupted "$signal" "at the first moment" $?
  interrupt_at "$signal" before-work
  interrupt_at "$signal" after-a-block
done
set +m
mkdir .stale.partial-AAAAAA .stale.partial-BBBBBB
printf '999999999\nstale\n' > .stale.partial-AAAAAA/.jub-export
printf '%s\nstale\n' "$$" > .stale.partial-BBBBBB/.jub-export
timeout 60 "$jubtool" export issue.exe stale > out.txt 2> err.txt || fail "export stale: $(cat err.txt)"
[ ! -e .stale.partial-AAAAAA ] && [ -e .stale.partial-BBBBBB ] && echo "ok: the stale partial went, the live one stayed" ||
  fail "partials after export: $(ls -A | grep stale)"

finish "export places test"
