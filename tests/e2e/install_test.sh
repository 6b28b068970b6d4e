#!/usr/bin/env bash
# cmake --install into a fresh prefix: exactly the files listed, nothing outside the prefix; the
# desktop entry and the AppStream metainfo pass their validators; man renders both pages without
# a warning; the installed programs run; the bash completion offers jubtool's commands, the
# export formats and the places of the demo.
# usage: install_test.sh BUILD_DIR DEMO_DIR WORK_DIR
set -uo pipefail
build=$1 demo=$2 work=$3
source "$(dirname "$0")/checks.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > install.log 2>&1 || fail "cmake --install: $(tail -3 install.log)"
# Every file installed is listed here (the web edition's folder only when it was built).
expected=$(cat <<'LIST'
bin/jub
bin/jubtool
share/applications/jub.desktop
share/bash-completion/completions/jub
share/bash-completion/completions/jubtool
share/icons/hicolor/256x256/apps/jub.png
share/man/man1/jub.1
share/man/man1/jubtool.1
share/metainfo/org.jub.Jub.metainfo.xml
LIST
)
actual=$(cd "$prefix" && find . -type f -not -path './share/jub/web/*' | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] && ok "the files listed, no other" || fail "installed: $actual"
outside=$(grep -e "^-- Installing: " -e "^-- Up-to-date: " install.log | grep -v -e "^-- Installing: $prefix/" -e "^-- Up-to-date: $prefix/" || true)
[ -z "$outside" ] && ok "nothing outside the prefix" || fail "written outside the prefix: $outside"
desktop-file-validate "$prefix/share/applications/jub.desktop" && ok "desktop-file-validate" || fail "the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.jub.Jub.metainfo.xml" > appstream.log 2>&1 &&
  ok "appstreamcli validate" || fail "the metainfo: $(cat appstream.log)"
[ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/256x256/apps/jub.png")" = 256x256 ] && ok "the icon" || fail "the icon"
for page in jub jubtool; do
  man --warnings -l "$prefix/share/man/man1/$page.1" > "$page.txt" 2> "$page.warnings"
  [ ! -s "$page.warnings" ] && grep -q "EXIT STATUS" "$page.txt" && ok "man $page renders without warnings" ||
    fail "man $page: $(head -3 "$page.warnings")"
done
# The man page and --help agree: every command and option of jubtool's usage is in the page.
export PATH=$prefix/bin:$PATH
for command in $(jubtool --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
  grep -q "^ *$command" jubtool.txt || fail "jubtool.1 lacks the command $command"
  for option in $(jubtool "$command" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
    grep -qe "$option" jubtool.txt || fail "jubtool.1 lacks $command's $option"
  done
done
jub --version | grep -q "^jub [0-9.]* (commit " && jubtool --version | grep -q "^jubtool " && ok "the installed programs run" ||
  fail "the installed programs"

# The completion, as bash calls it.
complete_line() {  # FUNCTION WORDS...: what the completion offers for the last word
  bash -c 'source "$0"; f=$1; shift; COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 )); "$f"; echo "${COMPREPLY[*]}"' \
    "$prefix/share/bash-completion/completions/jubtool" "$@"
}
[ "$(complete_line _jubtool jubtool ex)" = export ] && ok "completion: a command" || fail "completion of ex: $(complete_line _jubtool jubtool ex)"
[ "$(complete_line _jubtool jubtool export --formats '')" = "text ansi xbin png html zip" ] && ok "completion: the formats" ||
  fail "completion of --formats: $(complete_line _jubtool jubtool export --formats '')"
[ "$(complete_line _jubtool jubtool export --formats text,x)" = "text,xbin" ] && ok "completion: a format after a comma" ||
  fail "completion of --formats text,x: $(complete_line _jubtool jubtool export --formats text,x)"
[ "$(complete_line _jubtool jubtool record --me)" = "--memory" ] && ok "completion: an option" || fail "completion of --me"
want=$(jubtool places "$demo/JUB.EXE" | cut -f1 | grep '^02-reviews/0' | tr '\n' ' ' | sed 's/ $//')
[ -n "$want" ] || fail "no places to complete"
[ "$(complete_line _jub jub --c)" = "--continue" ] && ok "completion: jub's options, from its --help" || fail "completion of jub --c: $(complete_line _jub jub --c)"
# The places after FILE however it is written: by its path, after --continue, from ~, quoted,
# with an escaped blank.
mkdir -p "$work/my issue" && cp "$demo/JUB.EXE" "$work/my issue/JUB.EXE"
places_after() {  # WHAT WORDS...: the places offered after the words are the demo's
  local what=$1 got
  shift
  got=$(HOME=$work complete_line _jub jub "$@" 02-reviews/0)
  [ "$got" = "$want" ] && ok "completion: the places after $what" || fail "completion of places after $what: '$got'"
}
places_after "its path" "$demo/JUB.EXE"
places_after "--continue FILE" --continue "$demo/JUB.EXE"
places_after "~/FILE" '~/my\ issue/JUB.EXE'
places_after "a quoted FILE" "'$work/my issue/JUB.EXE'"
places_after "an escaped FILE" "$work/my\ issue/JUB.EXE"
its path|$demo/JUB.EXE
--continue FILE|--continue $demo/JUB.EXE
~/FILE|~/my\\ issue/JUB.EXE
a quoted FILE|'$work/my issue/JUB.EXE'
an escaped FILE|$work/my\\ issue/JUB.EXE
CASES

finish "install test"
