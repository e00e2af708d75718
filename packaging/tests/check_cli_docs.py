#!/usr/bin/env python3
"""Checks that tarvinel-cli's --help, its manual page source and its bash,
zsh and fish completions name the same commands and the same options, so none of the three
can drift from the program. Names are compared, never wording or layout."""

import argparse
import re
import subprocess
import sys

# An option name: a dash or two and a letter, not inside a word ("mail-safe").
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def run_help(cli, *command):
    result = subprocess.run([cli, *command, "--help"], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{cli} {' '.join(command)} --help failed: {result.stderr}")
    return result.stdout


def help_commands(text):
    """Commands are the first words of the indented lines under a heading
    that speaks of commands ("Commands:", "Subcommands:")."""
    commands, in_commands = set(), False
    for line in text.splitlines():
        if line and not line[0].isspace():
            in_commands = line.rstrip().endswith(":") and "command" in line.lower()
        elif in_commands and line.strip():
            commands.add(line.split()[0])
    return commands


def help_options(text):
    return set(OPTION.findall(text))


def man_sections(source):
    """Options per command from the page source: the global ones under
    "# OPTIONS" (key ""), each command's under "## NAME" in "# COMMANDS".
    Only definition lines, those that start with a bold option, count."""
    sections, section, subsection = {}, "", None
    for line in source.splitlines():
        if line.startswith("# "):
            section, subsection = line[2:].strip(), None
            if section == "OPTIONS":
                sections.setdefault("", set())
        elif line.startswith("## ") and section == "COMMANDS":
            subsection = line[3:].strip()
            sections.setdefault(subsection, set())
        elif line.startswith("*-"):
            key = "" if section == "OPTIONS" else subsection
            if key is not None:
                sections[key].update(re.findall(r"\*(--?[A-Za-z][\w-]*)\*", line))
    return sections


def run_shell(command, script, *arguments):
    result = subprocess.run([*command, script, *arguments], capture_output=True, text=True,
                            check=False)
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed on {' '.join(arguments)}: {result.stderr}")
    return {word for word in result.stdout.splitlines() if word}


def complete_bash(share, *words):
    """What the bash completion offers for the last word of the line."""
    script = (
        'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); '
        'COMPREPLY=(); _tarvinel_cli; printf "%s\n" "${COMPREPLY[@]}"'
    )
    return run_shell(["bash", "-c"], script, "bash",
                     f"{share}/bash-completion/completions/tarvinel-cli", "tarvinel-cli", *words)


def complete_zsh(share, *words):
    """What the zsh completion hands to compadd, the completion system's own
    builtins replaced by stubs that print, so no terminal is needed."""
    script = r"""
        fpath=("$1/zsh/vendor-completions" $fpath); shift
        zmodload zsh/parameter
        autoload -Uz _tarvinel-cli
        compdef() { : }
        compadd() {
            while (($#)); do
                case $1 in
                    -a) print -rl -- ${(P)2}; return ;;
                    -) shift; print -rl -- "$@"; return ;;
                esac
                shift
            done
        }
        compset() { return 1 }
        words=("$@"); CURRENT=$#
        _tarvinel-cli
    """
    # zsh leaves the filtering by the typed prefix to compadd.
    prefix = words[-1]
    offered = run_shell(["zsh", "-f", "-c"], script, "zsh", share, "tarvinel-cli", *words)
    return {word for word in offered if word.startswith(prefix)}


def complete_fish(share, *words):
    line = " ".join(["tarvinel-cli", *words])
    script = 'source $argv[1]; complete -C $argv[2]'
    offered = run_shell(["fish", "-c"], script,
                        f"{share}/fish/vendor_completions.d/tarvinel-cli.fish", line)
    return {word.split("\t")[0] for word in offered}


COMPLETERS = {"bash": complete_bash, "zsh": complete_zsh, "fish": complete_fish}


def completions(share, *words):
    """source -> what each shell's completion offers for the line."""
    return {f"{shell} completion": complete(share, *words) for shell, complete in COMPLETERS.items()}


def compare(what, named):
    """named: source -> set of names. Prints and counts disagreements."""
    (first_source, first), *others = named.items()
    failures = 0
    for source, names in others:
        if names != first:
            failures += 1
            print(f"FAIL {what}: {first_source} and {source} differ")
            if first - names:
                print(f"     only in {first_source}: {' '.join(sorted(first - names))}")
            if names - first:
                print(f"     only in {source}: {' '.join(sorted(names - first))}")
    if not failures:
        print(f"ok   {what}: {', '.join(named)} agree ({' '.join(sorted(first))})")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--man", required=True, help="the page's scdoc source")
    parser.add_argument("--completion-share", required=True,
                        help="a folder laid out as share/ holding the completions")
    args = parser.parse_args()

    top_help = run_help(args.cli)
    with open(args.man, encoding="utf-8") as source:
        man = man_sections(source.read())
    commands = help_commands(top_help)
    failures = compare("commands", {
        "--help": commands,
        "manual page": set(man) - {""},
        **completions(args.completion_share, ""),
    })
    global_options = help_options(top_help)
    failures += compare("program options", {
        "--help": global_options,
        "manual page": man.get("", set()),
        **completions(args.completion_share, "-"),
    })
    for command in sorted(commands):
        failures += compare(f"{command} options", {
            "--help": help_options(run_help(args.cli, command)) | global_options,
            "manual page": man.get(command, set()) | man.get("", set()),
            **completions(args.completion_share, command, "-"),
        })
    print(f"{failures} disagreement(s)")
    if failures:
        print("A new or renamed option or command goes into the manual page source "
              "(packaging/man/tarvinel-cli.1.scd.in) and the bash completion "
              "(packaging/completion/tarvinel-cli.bash, which zsh and fish follow) as well.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
