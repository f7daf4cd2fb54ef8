# Bash completion of balkovan-lig: its commands, their options, the output
# forms, the tie-break rules and the models, folders after --dir, season files
# for import and update, and the names of the leagues in the folder the
# command line reads (its --dir, else BALKOVAN_DATA, else the working one).

# The league names of the registry, one a line, as the tool's JSON form gives
# them; $@ is the --dir of the command line, if it has one.
_balkovan_lig_leagues() {
  local line
  balkovan-lig "$@" --format json leagues 2>/dev/null | while IFS= read -r line; do
    [[ $line =~ ^\ *\{\"no\":\ [0-9]+,\ \"name\":\ \"(([^\"\\]|\\.)*)\" ]] || continue
    line=${BASH_REMATCH[1]}
    line=${line//\\\"/\"}
    printf '%s\n' "${line//\\\\/\\}"
  done
}

_balkovan_lig() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local commands="leagues teams table fixture week forecast odds import update"
  local valued="--dir --format --week --seasons --seed --threads --tiebreak --model --promoted --relegated --title --file --encoding"
  local -A options=(
    [leagues]="--check" [teams]="" [fixture]="" [week]=""
    [table]="--week --predictions --tiebreak"
    [forecast]="--seasons --seed --threads --tiebreak --model --promoted --relegated --places"
    [odds]="--week --model"
    [import]="--title --file --encoding"
    [update]="--force --encoding"
  )
  COMPREPLY=()

  # The option whose value is being completed ("--format json" or
  # "--format=json", which bash splits at the "=").
  local option=${COMP_WORDS[COMP_CWORD - 1]}
  if [[ $option == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == "=" ]]; then
    option=${COMP_WORDS[COMP_CWORD - 1]}
    cur=""
  fi
  case $option in
    --dir)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "text csv json html" -- "$cur")
      return
      ;;
    --tiebreak)
      mapfile -t COMPREPLY < <(compgen -W "goals head-to-head" -- "$cur")
      return
      ;;
    --model)
      mapfile -t COMPREPLY < <(compgen -W "results strengths" -- "$cur")
      return
      ;;
    --encoding)
      mapfile -t COMPREPLY < <(compgen -W "utf-8 cp1254" -- "$cur")
      return
      ;;
    --week | --seasons | --seed | --threads | --promoted | --relegated | --title | --file) return ;;
  esac

  # The command, how many of its arguments come before the word, and --dir.
  local i word command="" arguments=0 dir=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ " $valued " == *" $word "* || $word == --*=* ]]; then
      local value
      if [[ $word == --*=* ]]; then
        value=${word#*=}
        word=${word%%=*}
      else
        ((i++))
        [[ ${COMP_WORDS[i]} == "=" ]] && ((i++))
        value=${COMP_WORDS[i]}
      fi
      if [[ $word == --dir ]]; then
        # As the shell would take the name: a leading ~, without quotes.
        value=${value/#\~/$HOME}
        value=${value//[\"\']/}
        dir=(--dir "${value//\\/}")
      fi
    elif [[ $word != -* ]]; then
      if [[ -z $command ]]; then command=$word; else ((arguments++)); fi
    fi
  done

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "--dir --format --help --version ${command:+${options[$command]}}" -- "$cur")
  elif [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
  elif [[ ($command == import && $arguments -eq 0) || ($command == update && $arguments -eq 1) ]]; then
    # A season file, named from the working directory whatever --dir says.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  elif [[ $arguments -eq 0 && $command != leagues && $command != import &&
    " $commands " == *" $command "* ]]; then
    # League names as one word each, quoted as the word was begun.
    local name quote=${cur:0:1} typed
    [[ $quote == [\"\'] ]] || quote=""
    typed=${cur#"$quote"}
    [[ -z $quote ]] && typed=${typed//\\/}
    while IFS= read -r name; do
      [[ $name == "$typed"* ]] || continue
      if [[ $quote == "'" ]]; then
        COMPREPLY+=("'${name//\'/\'\\\'\'}'")
      elif [[ $quote == '"' ]]; then
        name=${name//\\/\\\\}
        name=${name//\"/\\\"}
        name=${name//\$/\\\$}
        COMPREPLY+=("\"${name//\`/\\\`}\"")
      else
        COMPREPLY+=("$(printf '%q' "$name")")
      fi
    done < <(_balkovan_lig_leagues "${dir[@]}")
  fi
}

complete -F _balkovan_lig balkovan-lig
