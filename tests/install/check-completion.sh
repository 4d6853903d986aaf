#!/usr/bin/env bash
# tormelinctl's bash completion, asked as bash asks it: for each command line (the word being
# completed last), the words it offers. Usage: check-completion.sh COMPLETION-FILE
set -uo pipefail
source "$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" && mkdir backups && touch site-a.hwg site-b.hwg notes.txt

status=0
# expect "COMMAND LINE" "WORDS OFFERED, sorted, blank-separated"
expect() {
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tormelinctl
    local offered
    offered=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
    if [ "$offered" != "$2" ]; then
        echo "'$1': offered '$offered', expected '$2'"; status=1
    fi
}

expect "tormelinctl " "apply card check doctor list provision set-address show"
expect "tormelinctl --json " "apply card check doctor list provision set-address show"
expect "tormelinctl c" "card check"
expect "tormelinctl --" "--help --json --rs232 --version"
expect "tormelinctl apply --" "--all --backup-dir --index --no-backup --reader --rs232"
expect "tormelinctl check site-a.hwg --" "--all --index --reader --rs232"
expect "tormelinctl show --" "--index --output --reader --rs232"
expect "tormelinctl card --" "--index --mask --reader --rs232 --watch"
expect "tormelinctl list --" "--rs232"
expect "tormelinctl doctor --" "--rs232"
expect "tormelinctl check " "backups site-a.hwg site-b.hwg"
expect "tormelinctl --rs232 1-4 apply site" "site-a.hwg site-b.hwg"
expect "tormelinctl apply site-a.hwg " ""
expect "tormelinctl apply site-a.hwg --backup-dir " "backups"
expect "tormelinctl show --output n" "notes.txt"
expect "tormelinctl card --reader " ""
expect "tormelinctl set-address 3 --" "--index --reader --rs232"
expect "tormelinctl set-address 3 --index " ""
expect "tormelinctl apply site-a.hwg --index 1 " ""
expect "tormelinctl provision --" "--address-from --backup-dir --count --interval --log --no-backup --rs232"
expect "tormelinctl provision " "backups site-a.hwg site-b.hwg"
expect "tormelinctl provision --address-from 10 site" "site-a.hwg site-b.hwg"
expect "tormelinctl provision site-a.hwg --log n" "notes.txt"
expect "tormelinctl provision site-a.hwg --count " ""
[ $status -eq 0 ] && echo "completion: every command line offers what it should"
exit $status
