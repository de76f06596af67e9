# Bash completion for lumet: its commands, each command's options, and the
# files an option takes (-o the kinds of recording, --plot a PNG, -d a document).
# Installed as share/bash-completion/completions/lumet.

# The options of each command, as its --help lists them.
_lumet_options() {
  local shared="-h --help --bundle"
  local document="-d --document --block --block-byte-order"
  case "$1" in
    eval) echo "$shared --list-separator --decimal-separator --seed --code" ;;
    info | show) echo "$shared $document --verbose --json" ;;
    record)
      echo "$shared $document --seconds --rows --rate --channels --formula --range --off --seed -o --output" \
        "--plot --raw --live --continuous --view --view-snapshot --quiet --stdout-format --publish --publish-wait"
      ;;
    settings) echo "$shared -d --document --channels --channel --command --events --headless --snapshot-dir" ;;
    *) echo "-h --help --version --bundle" ;;
  esac
}

# The files (and folders, to go on into) in the current word whose names end
# in one of the given extensions, whatever their case; shown as file names
# (a folder with its slash and no space after it).
_lumet_files() {
  local pattern="$1" file
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  for file in $(compgen -f -- "$cur"); do
    if [[ -d $file || ${file,,} =~ \.($pattern)$ ]]; then
      COMPREPLY+=("$file")
    fi
  done
}

_lumet() {
  local cur="${COMP_WORDS[COMP_CWORD]}" previous="${COMP_WORDS[COMP_CWORD - 1]}"
  local commands="eval info record settings show" command="" word
  COMPREPLY=()
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case " $commands " in *" $word "*) command="$word" && break ;; esac
  done

  case "$previous" in
    -o | --output) _lumet_files "csv|wav|edf|bdf|sr"; return ;;
    --plot | --view-snapshot) _lumet_files "png"; return ;;
    -d | --document) _lumet_files "json|lumet"; return ;;
    --block | --events)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --bundle | --snapshot-dir)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    --block-byte-order)
      COMPREPLY=($(compgen -W "little big" -- "$cur"))
      return
      ;;
    --stdout-format)
      COMPREPLY=($(compgen -W "csv f32" -- "$cur"))
      return
      ;;
    --publish)
      compopt -o nospace 2>/dev/null
      COMPREPLY=($(compgen -W "tcp:// ipc://" -- "$cur"))
      return
      ;;
    --rate)
      COMPREPLY=($(compgen -W "100 200 400 1000 2000 4000 10000 20000 40000 100000 200000" -- "$cur"))
      return
      ;;
    --seconds | --rows | --channels | --channel | --formula | --range | --off | --seed | --list-separator | \
      --decimal-separator | --publish-wait)
      return
      ;;
  esac

  if [[ -z $command && $cur != -* ]]; then
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$(_lumet_options "$command")" -- "$cur"))
  fi
}

complete -F _lumet lumet
