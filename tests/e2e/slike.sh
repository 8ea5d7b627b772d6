#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bigletters-slike as a parent runs it: check on a folder with problems, make a whole folder
# from photos (one of them stored turned), check it clean, and the program shows it upright.
. "$(dirname "$0")/lib.sh"

slike=${SLIKE:?set SLIKE to bigletters-slike}
test_photo=${TEST_PHOTO:?set TEST_PHOTO to the test photo maker}

# status_of COMMAND...: prints the command's exit status, its output in $work/out
status_of() {
    local status=0
    "$@" >"$work/out" 2>"$work/err" || status=$?
    echo "$status"
}

# no_half_files FOLDER: no temporary file of make is left in FOLDER
no_half_files() {
    local left
    left=$(find "$1" -name '*.jpg.*')
    [ -z "$left" ] && return 0
    echo "  left behind: $left" >&2
    return 1
}

# fewer_files_than COUNT FOLDER: FOLDER holds fewer than COUNT files
fewer_files_than() {
    local count
    count=$(find "$2" -mindepth 1 -maxdepth 1 | wc -l)
    [ "$count" -lt "$1" ] && return 0
    echo "  $2 holds $count files" >&2
    return 1
}

# -- check on a folder with problems
bad="$work/bad/Slike"
mkdir -p "$bad"
picture "$bad/a.jpg" 100x100 red
picture "$bad/b.jpg" 1000x800 blue
echo 'not a picture' >"$bad/t.jpg"
mkfifo "$bad/p.jpg"
echo notes >"$bad/readme.txt"
check "check on a folder with problems ends with status 1" test "$(status_of "$slike" check --json "$bad")" = 1
json=$(cat "$work/out")
for expected in '"kind": "missing-placeholder"' '"kind": "cut"' '"reason": "not-a-picture"' \
    '"reason": "not-a-regular-file"' '"kind": "no-key"' '"allLettersShown": false' '"problem": "missing"'; do
    check "--json reports $expected" grep -qF "$expected" <<<"$json"
done
status_of "$slike" check "$bad" >/dev/null
check "the table names the refused file and the reason" \
    grep -q "t.jpg: program je ne pokaže, ker ni slika v znani obliki" "$work/out"
check "the table tells the placeholder is missing" \
    grep -q "Nadomestne slike empty.jpg ni mogoče pokazati: datoteka ne obstaja" "$work/out"
check "the table shows a's own picture" grep -qE '^a +svojo sliko +a.jpg$' "$work/out"
(cd "$work/bad" && status_of "$slike" check --json) >/dev/null
check "check in the folder's parent looks at ./Slike" grep -qF '"folder": "Slike"' "$work/out"
check "bad usage ends with status 2" test "$(status_of "$slike" check --bogus)" = 2
check "no command is bad usage too" test "$(status_of "$slike")" = 2

# -- make a whole folder from photos
photos="$work/photos"
mkdir -p "$photos"
"$test_photo" "$photos/turned.jpg" 900x1200 6
"$test_photo" "$photos/landscape.jpg" 1200x800 1
convert -size 500x700 xc:none -fill red -draw 'rectangle 0,0 499,349' "$photos/star.png"
folder="$work/made/Slike"
sources=("d=$photos/turned.jpg" "empty=$photos/star.png")
for letter in a b c č e f g h i j k l m n o p r s š t u v z ž; do
    sources+=("$letter=$photos/landscape.jpg")
done
check "make turns the photos into a folder" test "$(status_of "$slike" make --into "$folder" "${sources[@]}")" = 0
check "check finds the made folder clean" test "$(status_of "$slike" check "$folder")" = 0
check "make does not overwrite without --force" \
    test "$(status_of "$slike" make --into "$folder" "a=$photos/landscape.jpg")" = 1
check "make overwrites with --force" \
    test "$(status_of "$slike" make --force --into "$folder" "a=$photos/landscape.jpg")" = 0
check "an unknown letter is refused" test "$(status_of "$slike" make --into "$folder" "ab=$photos/star.png")" = 1
check "an unreadable source is refused" test "$(status_of "$slike" make --into "$work/other" "$photos/none.jpg")" = 1
touch "$work/blocker"
check "a folder it cannot write is refused" \
    test "$(status_of "$slike" make --into "$work/blocker/Slike" "$photos/star.png")" = 1
check "make without --into is bad usage" test "$(status_of "$slike" make "$photos/star.png")" = 2
check "no half file is left behind" no_half_files "$work/made"

# Ctrl+C in a long run: the file being made is thrown away, the ones made stay
"$test_photo" "$photos/huge.jpg" 6000x4000 1
long=()
for letter in a b c č d e f g h i j k l m n o p r s š t u v z ž; do long+=("$letter=$photos/huge.jpg"); done
interrupted="$work/interrupted"
"$slike" make --into "$interrupted" "${long[@]}" >"$work/out" 2>"$work/err" &
maker=$!
pids+=("$maker")
wait_until "the first file made" test -f "$interrupted/a.jpg"
kill -INT "$maker"
maker_status=0
wait "$maker" || maker_status=$?
check "Ctrl+C ends make with status 130" test "$maker_status" = 130
check "saying so" grep -q Prekinjeno "$work/err"
check "and leaves only whole files" \
    all_of no_half_files "$interrupted" -- fewer_files_than 25 "$interrupted"

# -- the program shows the turned photo upright
start_x 1024x768
start_program "$work/made"
key d
check_eventually "d's photo, stored turned, shows upright: red across the top, blue below" \
    screen_shows Picture1+16+20=red Picture1+376+20=red Picture1+16+580=blue Picture1+376+580=blue
finish
