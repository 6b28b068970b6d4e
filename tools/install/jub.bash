# Bash completion for jub and jubtool. What it offers comes from the programs themselves:
# jubtool's commands and each command's options from their --help, the export formats after
# --formats from `jubtool --help`, jub's options from `jub --help`, and the places of the issue
# at hand (`jubtool places FILE`) after `jub FILE` (FILE as the shell reads it: ~/, quotes and
# backslashes), or for `jub` alone where JUB.EXE stands.

# The places of the issue file FILE, one name a line.
_jub_places() {
  jubtool places "$1" 2>/dev/null | cut -f1
}

# A word as the shell will read it: a leading ~/ as the home, its quotes and backslashes gone
# (nothing of it is run).
_jub_unquoted() {
  local w=$1
  [[ $w == "~/"* ]] && w=$HOME/${w#"~/"}
  if [[ $w == \'*\' && ${#w} -ge 2 ]]; then w=${w:1:${#w}-2}
  elif [[ $w == \"*\" && ${#w} -ge 2 ]]; then w=${w:1:${#w}-2}
  else w=${w//\\/}
  fi
  printf '%s' "$w"
}

_jub() {
  local cur=${COMP_WORDS[COMP_CWORD]} at=1
  # The options first (jub's own, as its --help lists them; -- ends them), then FILE, then PLACE.
  while [[ $at -lt $COMP_CWORD && ${COMP_WORDS[at]} == -* ]]; do
    ((at++))
    [[ ${COMP_WORDS[at-1]} == -- ]] && break
  done
  if [[ $COMP_CWORD -eq $at ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "$(jub --help 2>/dev/null | sed -n 's/^\(--[a-z-]*\).*/\1/p') --help --" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      [[ -f JUB.EXE || -f jub.exe ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$(_jub_places ./JUB.EXE)" -- "$cur")
    fi
  elif [[ $COMP_CWORD -eq $((at + 1)) ]]; then
    local file
    file=$(_jub_unquoted "${COMP_WORDS[at]}")
    [[ -f $file ]] && mapfile -t COMPREPLY < <(compgen -W "$(_jub_places "$file")" -- "$cur")
  fi
}

_jubtool() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  if [[ $COMP_CWORD -eq 1 ]]; then
    local commands
    commands=$(jubtool --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]}
  if [[ $prev == --formats ]]; then
    # A list: the names not given yet, after what stands before the last comma.
    local given=${cur%"${cur##*,}"} formats
    formats=$(jubtool --help 2>/dev/null | sed -n 's/^export formats: //p' | sed 's/ and /, /; s/,//g')
    mapfile -t COMPREPLY < <(compgen -P "$given" -W "$formats" -- "${cur##*,}")
    return
  fi
  if [[ $prev == --chroma ]]; then
    mapfile -t COMPREPLY < <(compgen -W "420 444" -- "$cur")
    return
  fi
  if [[ $prev == --codec ]]; then
    mapfile -t COMPREPLY < <(compgen -W "lossless h264 av1" -- "$cur")
    return
  fi
  if [[ $cur == -* ]]; then
    local options
    options=$(jubtool "$command" --help 2>/dev/null | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
    mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -o filenames -F _jub jub
complete -o filenames -F _jubtool jubtool
