#!/usr/bin/env bash
# The command lines of jub and jubtool: errors a person can meet get one clear sentence on
# standard error and a non-zero exit, before any window opens (no display is set here).
# usage: cli_test.sh JUB JUBTOOL DEMO_DIR WORK_DIR
set -uo pipefail
jub=$1 jubtool=$2 demo=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work"
unset DISPLAY
failures=0

expect() {  # CODE PATTERN -- COMMAND...: exit code and a pattern of its standard error
  local code=$1 pattern=$2
  shift 3
  "$@" > out.txt 2> err.txt
  local got=$?
  if [ "$got" -ne "$code" ] || ! grep -q -- "$pattern" err.txt out.txt; then
    echo "FAIL: $* exited $got (expected $code), output: $(cat err.txt out.txt)"
    failures=$((failures + 1))
  else
    echo "ok: $* -> $got"
  fi
}

mkdir -p empty short folder
head -c 1000 "$demo/JUB.EXE" > short/JUB.EXE
mkdir -p folder/JUB.EXE
expect 1 "no issue file JUB.EXE" -- sh -c "cd empty && exec '$jub'"
expect 1 "1000 bytes long, too short" -- sh -c "cd short && exec '$jub'"
expect 1 "not a regular file" -- sh -c "cd folder && exec '$jub'"
expect 2 "takes no arguments" -- "$jub" extra
expect 0 "usage: jub" -- "$jub" --help

expect 0 "ok: 0 findings" -- "$jubtool" verify "$demo/JUB.EXE"
head -c 3000000 "$demo/JUB.EXE" > cut.exe
expect 1 "FINDING file: is 3000000 bytes long" -- "$jubtool" verify cut.exe
expect 2 "unknown command" -- "$jubtool" frobnicate
printf 'wait 1\nfly away\n' > bad.txt
expect 2 "line 2: unknown step 'fly'" -- "$jubtool" play --issue "$demo/JUB.EXE" bad.txt
expect 2 "granularity takes 64, 16, 4 or 1" -- "$jubtool" play --granularity 3 --issue "$demo/JUB.EXE" bad.txt
printf 'wait 1\n' > short.txt
mkdir -p lower && ln -s "$demo/JUB.EXE" lower/JUB.EXE
printf 'wait 2\ntap Space\nwait 2.5\ntap Space\nwait 2.8\ntap Esc\nwait 1.8\ntap Esc\n' > leave.txt
expect 0 "exit 0 after" -- "$jubtool" play --issue lower/jub.exe leave.txt
expect 1 "too short" -- "$jubtool" play --issue cut.exe short.txt
expect 1 "still runs" -- "$jubtool" play --issue "$demo/JUB.EXE" short.txt

[ "$failures" -eq 0 ] && echo "cli test: passed" || { echo "cli test: $failures failed"; exit 1; }
