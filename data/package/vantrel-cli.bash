# bash completion for vantrel-cli: its options, the profiles it offers (by name, asked of the
# program itself, so the user's own profiles come along) and files and folders.

_vantrel_cli()
{
    local cur prev
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    local options="--profile --output --simultaneous --overwrite --rename --subfolders
        --no-subfolders --placement --set --start --end --list-profiles --dry-run --quiet
        --progress=json --help --version"

    case "$prev" in
        --profile)
            local IFS=$'\n' names
            # A profile's line starts at the line's start; its parameters are indented.
            names=$("${COMP_WORDS[0]}" --list-profiles 2>/dev/null \
                | sed -n 's/^\([^ ].*\)  (.*)$/\1/p')
            COMPREPLY=($(compgen -W "$names" -- "$cur"))
            # A name with blanks stays one word.
            local i
            for i in "${!COMPREPLY[@]}"; do
                COMPREPLY[i]=$(printf '%q' "${COMPREPLY[i]}")
            done
            return
            ;;
        --output)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --placement)
            COMPREPLY=($(compgen -W "output beside tree" -- "$cur"))
            return
            ;;
        --progress)
            COMPREPLY=($(compgen -W "json" -- "$cur"))
            return
            ;;
        --simultaneous)
            COMPREPLY=($(compgen -W "auto" -- "$cur"))
            return
            ;;
        --set | --start | --end)
            return
            ;;
    esac

    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _vantrel_cli vantrel-cli
