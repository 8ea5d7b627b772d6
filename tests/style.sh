#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's own files in its one style, for CTest:
#   tests/style.sh shell    shellcheck over every shell script (.shellcheckrc at the top)
#   tests/style.sh c++      clang-format --dry-run --Werror over every C++ file (.clang-format)
# The files are those git tracks, or every file of the tree where it is no git checkout; the
# build folders are never looked at.
set -euo pipefail
cd "$(dirname "$0")/.."

project_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard
    else
        find . -path './build*' -prune -o -type f -printf '%P\0'
    fi
}

# shell_script FILE: a .sh file, or one whose first line runs bash or sh
shell_script() {
    case $1 in
    *.sh) return 0 ;;
    *.*) return 1 ;;
    esac
    local first
    IFS= read -r first <"$1" 2>/dev/null || return 1
    [[ $first =~ ^#!.*(/|env\ )(ba)?sh([[:space:]]|$) ]]
}

files=() sorted=()
case ${1:-} in
shell)
    while IFS= read -r -d '' file; do
        [ -f "$file" ] && shell_script "$file" && files+=("$file")
    done < <(project_files)
    echo "shellcheck over ${#files[@]} shell files"
    # one shellcheck per file, STYLE_JOBS at once (as many as there are cores unless told): each
    # follows the files its file sources on its own, so the findings are those of one run over
    # all of them; the largest start first, so that none is left running alone at the end
    while IFS= read -r file; do
        sorted+=("$file")
    done < <(wc -c -- "${files[@]}" | sort -rn | awk '$2 != "total" { sub(/^ *[0-9]+ /, ""); print }')
    printf '%s\0' "${sorted[@]}" | xargs -0 -n 1 -P "${STYLE_JOBS:-$(nproc)}" shellcheck
    ;;
c++)
    while IFS= read -r -d '' file; do
        case $file in *.cpp | *.h) [ -f "$file" ] && files+=("$file") ;; esac
    done < <(project_files)
    echo "clang-format over ${#files[@]} C++ files"
    clang-format --dry-run --Werror "${files[@]}"
    ;;
*)
    echo "usage: tests/style.sh shell|c++" >&2
    exit 2
    ;;
esac
