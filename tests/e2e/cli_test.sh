#!/usr/bin/env bash
# The command lines of jub and jubtool: errors a person can meet, and hostile files, folders
# and scripts, each get one clear sentence on standard error and the documented exit code,
# before any window opens (no display is set here). Every command is bounded in time, so a
# hang fails its case instead of stalling the suite.
# usage: cli_test.sh JUB JUBTOOL DEMO_DIR WORK_DIR
set -uo pipefail
jub=$1 jubtool=$2 demo=$3 work=$4
source "$(dirname "$0")/checks.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
expect_seconds=30

size=$(stat -c %s "$demo/JUB.EXE")

# --- hostile issue files, each as JUB.EXE of its own folder -----------------------------------
# name | how to make it | what jub, play and verify say
make_case() {
  local name=$1
  mkdir -p "cases/$name"
  case $name in
    folder)    mkdir -p "cases/$name/JUB.EXE" ;;
    fifo)      mkfifo "cases/$name/JUB.EXE" ;;
    devzero)   ln -s /dev/zero "cases/$name/JUB.EXE" ;;
    loop)      ln -s JUB.EXE "cases/$name/JUB.EXE" ;;
    dangling)  ln -s nowhere.exe "cases/$name/JUB.EXE" ;;
    zeros)     head -c "$size" /dev/zero > "cases/$name/JUB.EXE" ;;
    ones)      head -c "$size" /dev/zero | tr '\0' '\377' > "cases/$name/JUB.EXE" ;;
    header)    cp "$demo/JUB.EXE" "cases/$name/JUB.EXE"; printf '\x10\x00' | dd of="cases/$name/JUB.EXE" bs=1 seek=8 conv=notrunc status=none ;;
    short)     head -c 1000 "$demo/JUB.EXE" > "cases/$name/JUB.EXE" ;;
    onebyte)   head -c $((size - 1)) "$demo/JUB.EXE" > "cases/$name/JUB.EXE" ;;
    empty)     ;;
  esac
}
sentence() {
  case $1 in
    folder)   echo "is a folder, not an issue file" ;;
    fifo|devzero) echo "is not a regular file" ;;
    loop)     echo "loop of symbolic links" ;;
    dangling) echo "there is no file" ;;
    zeros|ones) echo "not an issue file: it has no MZ signature" ;;
    header)   echo "not an issue file: its MZ header" ;;
    short)    echo "1,000 bytes long, too short" ;;
    onebyte)  echo "$(python3 -c "print(f'{$size - 1:,}')") bytes long, too short" ;;
    empty)    echo "no issue file JUB.EXE" ;;
  esac
}
printf 'wait 2\ntap Space\nwait 2.5\ntap Space\nwait 2.8\ntap Esc\nwait 1.8\ntap Esc\n' > leave.txt
for c in folder fifo devzero loop dangling zeros ones header short onebyte empty; do
  make_case "$c"
  expect 1 "jub: .*$(sentence "$c")" -- sh -c "cd cases/$c && exec '$jub'"
  [ "$c" = empty ] || expect 1 "jubtool: .*$(sentence "$c")" -- "$jubtool" play --issue "cases/$c/JUB.EXE" leave.txt
  expect 1 "jubtool: .*$(sentence "$c")" -- sh -c "cd cases/$c && exec '$jubtool' play ../../leave.txt"
done
if [ "$(id -u)" -ne 0 ]; then  # root reads any file: these two need another user
  mkdir -p cases/unreadable && cp "$demo/JUB.EXE" cases/unreadable/ && chmod 000 cases/unreadable/JUB.EXE
  expect 1 "permission denied" -- sh -c "cd cases/unreadable && exec '$jub'"
  mkdir -p cases/closed && cp "$demo/JUB.EXE" cases/closed/ && chmod 000 cases/closed
  expect 1 "no issue file JUB.EXE" -- "$jubtool" play --issue cases/closed/JUB.EXE leave.txt
fi

# verify: what is no file to check at all is exit 2, a damaged issue exit 1 with findings.
expect 0 "ok: 0 findings" -- "$jubtool" verify "$demo/JUB.EXE"
expect 2 "is a folder" -- "$jubtool" verify cases/folder/JUB.EXE
expect 2 "not a regular file" -- "$jubtool" verify cases/fifo/JUB.EXE
expect 2 "not a regular file" -- "$jubtool" verify /dev/zero
expect 2 "loop of symbolic links" -- "$jubtool" verify cases/loop/JUB.EXE
expect 2 "there is no file" -- "$jubtool" verify cases/dangling/JUB.EXE
expect 1 "FINDING header: no MZ signature" -- "$jubtool" verify cases/zeros/JUB.EXE
expect 1 "FINDING header: header of 16 paragraphs" -- "$jubtool" verify cases/header/JUB.EXE
truncate -s 5G sparse.exe
expect 1 "FINDING file: is 5368709120 bytes long" -- "$jubtool" verify sparse.exe
head -c 3000000 "$demo/JUB.EXE" > cut.exe
expect 1 "FINDING file: is 3000000 bytes long" -- "$jubtool" verify cut.exe

# jub
expect 1 "no display to open a window on" -- sh -c "cd '$demo' && exec '$jub'"
mkdir gone
expect 1 "no issue file JUB.EXE" -- sh -c "cd gone && rmdir ../gone && exec '$jub'"
# A place is checked against the issue before any window opens.
expect 2 "takes an issue file and a place at most, not 'extra'" -- "$jub" menu-main extra
expect 2 "takes an issue file and a place at most, not '--frobnicate'" -- "$jub" --frobnicate
# After FILE the next argument is the PLACE, whatever stands at that name; -- ends the options.
expect 1 "there is no issue file a.exe" -- "$jub" a.exe b.exe
mkdir -p cases/places-beside && ln -sf "$demo/JUB.EXE" cases/places-beside/JUB.EXE
expect 1 "no display to open a window on" -- sh -c 'cd "$0" && touch menu-main && exec "$@"' "$PWD/cases/places-beside" "$jub" JUB.EXE menu-main
expect 2 "takes an issue file and a place at most, not 'c'" -- "$jub" a.exe b c
expect 1 "there is no issue file -x.exe" -- "$jub" -- -x.exe
expect 2 "takes an issue file and a place at most, not '-x.exe'" -- "$jub" -x.exe
# A name in a sentence is printable and readable: escape codes and a newline as '?', and a name
# too long to be a file is a place, said in 100 characters.
expect 1 "^jub: there is no issue file x?]0;owned?y?z.exe$" -- "$jub" "$(printf 'x\033]0;owned\007y\nz.exe')"
long=$(printf 'a%.0s' $(seq 10000))
expect 2 "No place named a\{100\}\.\.\. in this issue" -- sh -c 'cd "$0" && exec "$@"' "$demo" "$jub" "$long"
[ "$(wc -c < err.txt)" -lt 300 ] && ok "a 10 kB name: one short sentence" || fail "a 10 kB name: $(wc -c < err.txt) bytes said"
# The issue by its path: a file, a folder, a missing .exe; then a place in it.
expect 1 "there is no issue file nowhere/JUB.EXE" -- "$jub" nowhere/JUB.EXE
expect 1 "there is no issue file missing.EXE" -- "$jub" missing.EXE
expect 1 "is a folder, not an issue file" -- "$jub" "$demo"
expect 2 "No place named extra in this issue." -- "$jub" "$demo/JUB.EXE" extra
expect 2 "has 97 lines: there is no line 98 in it" -- "$jub" "$demo/JUB.EXE" 02-reviews/03-sixteen-inks@98
expect 1 "no display to open a window on" -- "$jub" "$demo/JUB.EXE" 02-reviews/03-sixteen-inks@97
expect 1 "no display to open a window on" -- "$jub" "$demo/JUB.EXE"
# A damaged line of kept places is said and passed over, and the reading starts at its title
# (here: no display).
mkdir -p state/jub && printf 'not a line of places\n' > state/jub/places
expect 1 "jub: 1 line of the places kept in $PWD/state/jub/places is damaged and passed over; the others are kept" -- env XDG_STATE_HOME="$PWD/state" "$jub" --continue "$demo/JUB.EXE"
grep -q "no display to open a window on" err.txt || fail "--continue went past the display check"
# Versions.
expect 0 "^jub [0-9.]* (commit [0-9a-f]*)$" -- "$jub" --version
expect 0 "^jubtool [0-9.]* (commit [0-9a-f]*)$" -- "$jubtool" --version
expect 2 "No place named extra in this issue." -- sh -c 'cd "$0" && exec "$@"' "$demo" "$jub" extra
expect 2 "No place named x?y in this issue." -- sh -c 'cd "$0" && exec "$@"' "$demo" "$jub" "$(printf 'x\001y')"
expect 2 "No place named menu-main@0 in this issue." -- sh -c 'cd "$0" && exec "$@"' "$demo" "$jub" menu-main@0
expect 2 "menu-main is no document" -- sh -c 'cd "$0" && exec "$@"' "$demo" "$jub" menu-main@3
expect 2 "has 97 lines: there is no line 98 in it" -- sh -c 'cd "$0" && exec "$@"' "$demo" "$jub" 02-reviews/03-sixteen-inks@98
expect 1 "no display to open a window on" -- sh -c 'cd "$0" && exec "$@"' "$demo" "$jub" 02-reviews/03-sixteen-inks@97
expect 0 "usage: jub" -- "$jub" --help
# jubtool places with its list on a full device: a sentence and its own exit status.
expect 3 "the list of places could not be written: No space left on device" -- sh -c 'exec "$0" places "$1" > /dev/full' "$jubtool" "$demo/JUB.EXE"

# jubtool play: names, scripts, shots
mkdir -p lower && ln -s "$demo/JUB.EXE" lower/JUB.EXE
expect 0 "exit 0 after" -- "$jubtool" play --issue lower/jub.exe leave.txt
expect 1 "there is no issue file lower/other.exe" -- "$jubtool" play --issue lower/other.exe leave.txt
expect 1 "too short" -- "$jubtool" play --issue cut.exe leave.txt
printf 'wait 1\n' > short.txt
expect 3 "still runs" -- "$jubtool" play --issue "$demo/JUB.EXE" short.txt
printf 'wait 1\nfly away\n' > bad.txt
expect 2 "line 2: unknown step 'fly'" -- "$jubtool" play --issue "$demo/JUB.EXE" bad.txt
expect 2 "granularity takes 64, 16, 4 or 1" -- "$jubtool" play --granularity 3 --issue "$demo/JUB.EXE" bad.txt
expect 2 "the script scripts is not a regular file" -- sh -c "mkdir -p scripts && exec '$jubtool' play --issue '$demo/JUB.EXE' scripts"
mkfifo fifo.txt
expect 2 "the script fifo.txt is not a regular file" -- "$jubtool" play --issue "$demo/JUB.EXE" fifo.txt
expect 2 "there is no script nowhere.txt" -- "$jubtool" play --issue "$demo/JUB.EXE" nowhere.txt
{ for _ in $(seq 20); do echo "wait 99999"; done; } > long.txt
expect 2 "line 7: the script's steps add up to more than 7 days" -- "$jubtool" play --issue "$demo/JUB.EXE" long.txt
printf '\xEF\xBB\xBFwait 2  # the title\ntap Space # on\nwait 2.5\ntap Space\nwait 2.8\ntap Esc\nwait 1.8\ntap Esc\n' > bom.txt
expect 0 "exit 0 after" -- "$jubtool" play --issue "$demo/JUB.EXE" bom.txt
printf 'wait 1\nshot missing/a.png\n' > nofolder.txt
expect 4 "the folder of shot missing/a.png does not exist" -- "$jubtool" play --issue "$demo/JUB.EXE" nofolder.txt
# A full disk (the file size limit fails every write): exit 4, and no part of the
# shot is left, at its name or beside it.
printf 'wait 1\nshot full.png\nwait 1\n' > full.txt
# (Its messages go through a pipe, which the limit does not touch.)
expect 4 "cannot write ./full.png" -- bash -c "set -o pipefail; (trap '' XFSZ; ulimit -f 0; exec '$jubtool' play --issue '$demo/JUB.EXE' full.txt) 2>&1 | cat"
left=$(ls -A | grep "full.png" || true)
[ -z "$left" ] || fail "a full disk left $left"
# A shot never replaces what is not a regular file: a folder, a FIFO, a device (a node that acts
# as /dev/full, where this may make one); refused before the run, the node kept as it was.
mkdir -p shotdir && mkfifo shotfifo
devices=(shotdir shotfifo)
[ "$(id -u)" -eq 0 ] && mknod shotdev c 1 7 && devices+=(shotdev)
for target in "${devices[@]}"; do
  printf 'wait 1\nshot %s\n' "$target" > ontarget.txt
  expect 4 "shot $target is .*, which is never replaced; it was kept" -- "$jubtool" play --issue "$demo/JUB.EXE" ontarget.txt
  [ ! -f "$target" ] || fail "$target was replaced by a file"
done
[ ! -e shotdev ] || [ -c shotdev ] || fail "the device node is gone"
rm -rf shotdir shotfifo shotdev
# A shot is never written over the issue file or the script.
cp "$demo/JUB.EXE" own.exe
printf 'wait 1\nshot own.exe\n' > over.txt
expect 2 "shot own.exe would be written over the issue file" -- "$jubtool" play --issue own.exe over.txt
printf 'wait 1\nshot over2.txt\n' > over2.txt
expect 2 "shot over2.txt would be written over the script" -- "$jubtool" play --issue own.exe over2.txt
cmp -s own.exe "$demo/JUB.EXE" || fail "the issue file was changed"
# A shot due after the issue ended is said, with its own exit status.
printf 'wait 2\ntap Space\nwait 2.5\ntap Space\nwait 2.8\ntap Esc\nwait 1.8\ntap Esc\nwait 200\nshot late.png\n' > late.txt
expect 5 "shot late.png not taken: the issue ended before it" -- "$jubtool" play --issue own.exe late.txt
# Script errors repeat outside bytes printable.
printf 'wait 1\n\033[2Jfly\001 away\n' > raw.txt
expect 2 "line 2: unknown step '?\[2Jfly?'" -- "$jubtool" play --issue own.exe raw.txt
printf 'open 02-reviews/nothing-here\nwait 1\n' > noplace.txt
expect 2 "No place named 02-reviews/nothing-here in this issue." -- "$jubtool" play --issue "$demo/JUB.EXE" noplace.txt
printf 'wait 1\nopen menu-main\n' > lateopen.txt
expect 2 "line 2: open must be the script's first step" -- "$jubtool" play --issue "$demo/JUB.EXE" lateopen.txt
printf '# to the reviews\nopen 02-reviews/menu-reviews\nwhere\nwait 1.4\ntap Esc\nwait 2\nwhere\ntap Esc\n' > where.txt
expect 0 "where 02-reviews/menu-reviews" -- "$jubtool" play --issue "$demo/JUB.EXE" where.txt
grep -q "^where menu-main$" out.txt || fail "where after Esc: $(cat out.txt)"
expect 2 "unknown command" -- "$jubtool" frobnicate

# The README's synopsis of jubtool is the one its --help prints.
readme="$(dirname "$0")/../../README.md"
"$jubtool" --help | sed -n 's/^  \([a-z][a-z-]* .*\)$/    jubtool \1/p' | while IFS= read -r line; do
  grep -qxF -- "$line" "$readme" || echo "FAIL: the README lacks: $line"
done | tee synopsis.txt
[ ! -s synopsis.txt ] && ok "the README's synopsis is jubtool --help's" || failures=$((failures + 1))  # each line said above

finish "cli test"
