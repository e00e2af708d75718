# bash completion for tarvinel-cli                         -*- shell-script -*-

# What tarvinel-cli understands. The zsh completion runs this file and the
# fish completion is made from these functions, so they are the one place
# that names the commands, the options and their values.
_tarvinel_cli_commands() {
    echo "encode decode info"
}

# Options of each command; the program's own are understood everywhere.
_tarvinel_cli_options() {
    case $1 in
        encode) echo "-m --method -w --width --name --checksum -f --force" ;;
        decode) echo "-m --method -w --width -n --bytes --lenient -f --force" ;;
    esac
    echo "-h --help --version"
}

# Options that take the next word as their value.
_tarvinel_cli_takes_value() {
    case $1 in
        -m | --method | -w | --width | -n | --bytes | --name) return 0 ;;
    esac
    return 1
}

_tarvinel_cli_complete_value() {
    local option=$1 cur=$2
    case $option in
        -m | --method) COMPREPLY=($(compgen -W "2.0 1.2" -- "$cur")) ;;
        -w | --width) COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur")) ;;
        *) COMPREPLY=() ;;  # a free value: a name or a byte count
    esac
}

# What the first file name of a command is: "text" (a .trv) or "any" file.
_tarvinel_cli_input_kind() {
    case $1 in
        decode | info) echo text ;;
        *) echo any ;;
    esac
}

# Texts (*.trv) and folders to reach them; any file for everything else.
_tarvinel_cli_complete_file() {
    local want=$1 cur=$2
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    if [[ $want == text ]]; then
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[tT][rR][vV]' -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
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

    # Find the command and count the file names given after it.
    local command="" files=0 i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == = ]]; then
            i=$((i + 1))
        elif [[ $word == -?* ]]; then
            if [[ $word != *=* ]] && _tarvinel_cli_takes_value "$word"; then
                i=$((i + 1))
            fi
        elif [[ -z $command ]]; then
            command=$word
        else
            files=$((files + 1))
        fi
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_tarvinel_cli_options "$command")" -- "$cur"))
        return
    fi
    case $command in
        "") COMPREPLY=($(compgen -W "$(_tarvinel_cli_commands)" -- "$cur")) ;;
        info) ((files == 0)) && _tarvinel_cli_complete_file text "$cur" ;;
        *)
            if ((files == 0)); then
                _tarvinel_cli_complete_file "$(_tarvinel_cli_input_kind "$command")" "$cur"
            elif ((files == 1)); then
                _tarvinel_cli_complete_file any "$cur"
            fi
            ;;
    esac
}
complete -F _tarvinel_cli tarvinel-cli
