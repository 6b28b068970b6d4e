# Bash completion for jub and jubtool. What it offers comes from the programs themselves:
# jubtool's commands and each command's options from their --help, the export formats after
# --formats from `jubtool --help`, and the places of the issue at hand (`jubtool places FILE`)
# after `jub FILE`, or for `jub` alone where JUB.EXE stands.

# The places of the issue file FILE, one name a line.
_jub_places() {
  jubtool places "$1" 2>/dev/null | cut -f1
}

_jub() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $COMP_CWORD -eq 1 ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      [[ -f JUB.EXE || -f jub.exe ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$(_jub_places ./JUB.EXE)" -- "$cur")
    fi
  elif [[ $COMP_CWORD -eq 2 && -f ${COMP_WORDS[1]} ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_jub_places "${COMP_WORDS[1]}")" -- "$cur")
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
