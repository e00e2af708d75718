# bash completion for tarvinel-cli                         -*- shell-script -*-

# What tarvinel-cli understands. The zsh completion runs this file and the
# fish completion is made from these functions, so they are the one place
# that names the commands, the options and their values.
_tarvinel_cli_commands() {
    echo "encode decode info page"
}

# Options of each command; the program's own are understood everywhere.
_tarvinel_cli_options() {
    case $1 in
        encode) echo "-m --method -w --width --name --checksum --split -o --output -c --stdout -f --force" ;;
        decode) echo "-m --method -w --width -n --bytes --text --lenient -o --output -c --stdout -f --force" ;;
        info) echo "--lenient" ;;
        page) echo "-o --output -c --stdout -f --force" ;;
    esac
    echo "-h --help --version"
}

# Options that take the next word as their value.
_tarvinel_cli_takes_value() {
    case $1 in
        -m | --method | -w | --width | -n | --bytes | --text | --name | --split | -o | --output) return 0 ;;
    esac
    return 1
}

# Options whose value is a file name.
_tarvinel_cli_value_is_file() {
    case $1 in
        -o | --output) return 0 ;;
    esac
    return 1
}

_tarvinel_cli_complete_value() {
    local option=$1 cur=$2
    case $option in
        -m | --method) COMPREPLY=($(compgen -W "2.0 1.2" -- "$cur")) ;;
        -w | --width) COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur")) ;;
        -o | --output) _tarvinel_cli_complete_file "$cur" ;;
        --split) COMPREPLY=($(compgen -W "4000 100K 4M" -- "$cur")) ;;
        *) COMPREPLY=() ;;  # a free value: a name or a byte count
    esac
}

# Every operand is an input, of any name: texts arrive as .trv, .eml, .txt
# or whatever a mailer called them.
_tarvinel_cli_complete_file() {
    local cur=$1
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}

_tarvinel_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}

    # "--method=1.2" arrives as "--method" "=" "1.2" where = breaks words.
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    fi
    if _tarvinel_cli_takes_value "$prev"; then
        _tarvinel_cli_complete_value "$prev" "$cur"
        return
    fi

    # Find the command, and whether "--" has ended the options.
    local command="" ended="" i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $ended ]]; then
            :
        elif [[ $word == = ]]; then
            i=$((i + 1))
        elif [[ $word == -- && -n $command ]]; then
            ended=1
        elif [[ $word == -?* ]]; then
            if [[ $word != *=* ]] && _tarvinel_cli_takes_value "$word"; then
                i=$((i + 1))
            fi
        elif [[ -z $command ]]; then
            command=$word
        fi
    done

    if [[ -z $ended && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_tarvinel_cli_options "$command")" -- "$cur"))
        return
    fi
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$(_tarvinel_cli_commands)" -- "$cur"))
    else
        _tarvinel_cli_complete_file "$cur"
    fi
}
complete -F _tarvinel_cli tarvinel-cli
