# shellcheck shell=bash
# What the end-to-end scripts share, sourced by each: the count of failed checks, a line for
# each check (ok: / FAIL:), expect (a command's exit code and a pattern of what it printed,
# bounded in time: expect_seconds, 120 unless the script sets it), and the closing line with
# the script's exit status. expect writes out.txt and err.txt in the working folder.
failures=0
expect_seconds=120
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

expect() {  # CODE PATTERN -- COMMAND...
  local code=$1 pattern=$2
  shift 3
  timeout "$expect_seconds" "$@" > out.txt 2> err.txt
  local got=$?
  if [ "$got" -ne "$code" ] || ! grep -q -- "$pattern" err.txt out.txt; then
    fail "$* exited $got (expected $code): $(head -c 600 err.txt out.txt)"
  else
    echo "ok: $* -> $got"
  fi
}

finish() {  # NAME: "NAME: passed", or the count of failures and exit 1
  [ "$failures" -eq 0 ] && echo "$1: passed" || { echo "$1: $failures failed"; exit 1; }
}

# Runs COMMAND with SIGNAL already waiting for it: blocked, and so kept across exec, it arrives
# the moment the command lets it through (as jubtool does once it catches interrupts).
with_signal_waiting() {  # SIGNAL COMMAND...
  python3 -c 'import os, signal, sys
s = signal.Signals["SIG" + sys.argv[1]]
signal.pthread_sigmask(signal.SIG_BLOCK, [s])
os.kill(os.getpid(), s)
os.execv(sys.argv[2], sys.argv[2:])' "$@"
}
