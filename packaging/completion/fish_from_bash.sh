#!/usr/bin/env bash
# Writes the fish completion of tarvinel-cli to standard output, made from its
# bash completion (the one place that names commands, options and values).
# Usage: fish_from_bash.sh BASH_COMPLETION
set -euo pipefail
source "$1"

# fish_option CONDITION OPTION...: one "complete" line for one option, named
# by a short and a long name or by one of them.
fish_option() {
    local condition=$1 option line="complete -c tarvinel-cli"
    shift
    [[ -n $condition ]] && line+=" -n '$condition'"
    for option; do
        if [[ $option == --* ]]; then line+=" -l ${option#--}"; else line+=" -s ${option#-}"; fi
    done
    if _tarvinel_cli_value_is_file "$option"; then
        line+=" -r -F"
    elif _tarvinel_cli_takes_value "$option"; then
        COMPREPLY=()
        _tarvinel_cli_complete_value "$option" ""
        line+=" -x"
        ((${#COMPREPLY[@]})) && line+=" -a '${COMPREPLY[*]}'"
    fi
    echo "$line"
}

echo "# fish completion for tarvinel-cli; made from its bash completion when built."
echo "complete -c tarvinel-cli -f"
echo "complete -c tarvinel-cli -n __fish_use_subcommand -a '$(_tarvinel_cli_commands)'"
# fish_options CONDITION OPTION...: the options as listed, a short name
# followed by a long one ("-m --method") being one option.
fish_options() {
    local condition=$1
    shift
    while (($#)); do
        if [[ $1 != --* && ${2-} == --* ]]; then
            fish_option "$condition" "$1" "$2"
            shift 2
        else
            fish_option "$condition" "$1"
            shift
        fi
    done
}

global=" $(_tarvinel_cli_options "") "
fish_options "" $global
for command in $(_tarvinel_cli_commands); do
    seen="__fish_seen_subcommand_from $command"
    own=()
    for option in $(_tarvinel_cli_options "$command"); do
        [[ $global == *" $option "* ]] || own+=("$option")
    done
    fish_options "$seen" "${own[@]}"
    echo "complete -c tarvinel-cli -n '$seen' -F"
done
