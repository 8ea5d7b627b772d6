#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bigletters-slike as a parent runs it: check on a folder with problems, make a whole folder
# from photos (one of them stored turned), check it clean, and the program shows it upright.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_pictures.sh"

slike=${SLIKE:?set SLIKE to bigletters-slike}
test_photo=${TEST_PHOTO:?set TEST_PHOTO to the test photo maker}
without_code_page=${WITHOUT_CODE_PAGE:?set WITHOUT_CODE_PAGE to the library that hides the code page}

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
    grep -q "t.jpg: program je ne pokaže, ker datoteka ni slika v znani obliki" "$work/out"
check "in the program's words alone: the decoder's English is for --json" \
    grep -qx -- "- t.jpg: program je ne pokaže, ker datoteka ni slika v znani obliki" "$work/out"
check "the table tells the placeholder is missing" \
    grep -q "Nadomestne slike empty.jpg ni mogoče pokazati: datoteka ne obstaja" "$work/out"
check "the table shows a's own picture" grep -qE '^a +svojo sliko +a.jpg$' "$work/out"
# with no folder given, the family's: Slike in the Pictures folder, the home folder where
# user-dirs.dirs names none
(cd / && HOME=$work/bad XDG_CONFIG_HOME=$work/bad/.config status_of "$slike" check --json) >/dev/null
check "check without a folder looks at the family's folder" \
    grep -qF "\"folder\": \"$work/bad/Slike\"" "$work/out"
check "bad usage ends with status 2" test "$(status_of "$slike" check --bogus)" = 2
check "no command is bad usage too" test "$(status_of "$slike")" = 2
check "which names every command" grep -qF "manjka ukaz: check, make ali posnemi." "$work/err"
check "a countdown out of range is bad usage" \
    test "$(status_of "$slike" posnemi --countdown 99)" = 2
check "which says what --countdown takes" \
    grep -qF "Napačna uporaba: --countdown sprejme od 0 do 10 sekund." "$work/err"
# a sanitizer's runtime would otherwise insist on being loaded before the preloaded library
check "a system without the code page ends check with status 1" test "$(
    LD_PRELOAD=$without_code_page ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        status_of "$slike" check "$bad")" = 1
check "saying so in the program's words" \
    grep -qF "bigletters-slike: Sistem ne pozna kodne strani windows-1250" "$work/err"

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

# -- a shared folder and hostile sources: each row an attack that once worked
# only_prefixed_lines: every line make or check left on standard error is the tool's own
only_prefixed_lines() { ! grep -qv '^bigletters-slike: ' "$work/err"; }
said() { grep -qF -- "$1" "$work/err"; }
never_said() { ! grep -qF -- "$1" "$work/err"; }
same_content() { cmp -s "$1" "$2"; }
not_a_link() { test -f "$1" && test ! -L "$1"; }
shared="$work/shared"
victim="$work/victim"
mkdir -p "$shared" "$victim"
echo "the victim's own words" >"$victim/important.txt"
cp "$victim/important.txt" "$work/victim-words"

ln -s "$victim/important.txt" "$shared/a.jpg"
check "make refuses a symlink planted in a shared folder" \
    test "$(status_of "$slike" make --into "$shared" "a=$photos/landscape.jpg")" = 1
check "and says it is there" said "a.jpg že obstaja"
check "leaving the victim's file as it was" same_content "$victim/important.txt" "$work/victim-words"
check "with --force make replaces the link" \
    test "$(status_of "$slike" make --force --into "$shared" "a=$photos/landscape.jpg")" = 0
check "the link itself, not its target" not_a_link "$shared/a.jpg"
check "whose file stays as it was" same_content "$victim/important.txt" "$work/victim-words"
ln -s "$victim/new.txt" "$shared/b.jpg"
status_of "$slike" make --force --into "$shared" "b=$photos/landscape.jpg" >/dev/null
check "a dangling link with --force creates nothing where it points" test ! -e "$victim/new.txt"
check "and no temporary file is left in the folder" no_half_files "$shared"

# a 64 GB sparse file first: refused from its size, and the run goes on to the next source
truncate -s 64G "$photos/sparse.jpg"
printf '\377\330' | dd of="$photos/sparse.jpg" conv=notrunc status=none
check "a 64 GB sparse source fails alone, with status 1" \
    test "$(status_of "$slike" make --into "$work/bounded" "a=$photos/sparse.jpg" "b=$photos/landscape.jpg")" = 1
check "said to be too large" said "ker je slika prevelika"
check "the next source is made all the same" test -f "$work/bounded/b.jpg"

check "a missing source is one that does not exist" \
    test "$(status_of "$slike" make --into "$shared" "a=$photos/none.jpg")" = 1
check "said so, in Slovenian" said "none.jpg: iz tega ni mogoče narediti slike, ker datoteka ne obstaja"
check "not that its target already exists" never_said "že obstaja"
cp "$photos/landscape.jpg" "$photos/avto.jpg"
check "two sources for one letter are refused" \
    test "$(status_of "$slike" make --into "$work/twice" "a=$photos/landscape.jpg" "$photos/avto.jpg")" = 1
check "naming both" said "$photos/landscape.jpg in $photos/avto.jpg sta obe za a.jpg"
check "and making neither" test ! -e "$work/twice/a.jpg"

# libpng warns of an ancillary chunk whose checksum is wrong, through Qt, and reads on
convert -size 500x700 xc:red -set comment hello "$work/commented.png"
python3 - "$work/commented.png" <<'PYTHON'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
at = data.find(b'tEXt')
length = int.from_bytes(data[at - 4:at], 'big')
data[at + 4 + length] ^= 0xFF  # the chunk's CRC
open(sys.argv[1], 'wb').write(data)
PYTHON
check "a PNG that libpng warns about is made" \
    test "$(status_of "$slike" make --into "$work/warned" "a=$work/commented.png")" = 0
check "with no warning of Qt's or libpng's on standard error" only_prefixed_lines
status_of "$slike" make --into "$shared" "a=$photos/none.jpg" >/dev/null
check "every line make tells has its prefix" only_prefixed_lines

convert -size 800x1200 xc:gray +noise Random "$photos/noise.png"
if mkdir -p "$work/full" && mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
    check "a full disk is refused" \
        test "$(status_of "$slike" make --into "$work/full" "a=$photos/noise.png")" = 1
    check "said to be full" said "na disku ni več prostora"
    check "leaving no half file" test -z "$(ls -A "$work/full")"
    umount "$work/full"
else
    echo "skipped: a full disk needs a tmpfs of its own, which only root may mount"
fi

# SIGTERM in a decode: the half-made file goes and make ends at once with today's cleanup
"$slike" make --into "$work/terminated" "${long[@]}" >"$work/out" 2>"$work/err" &
maker=$!
pids+=("$maker")
wait_until "the first file made" test -f "$work/terminated/a.jpg"
kill -TERM "$maker"
maker_status=0
wait "$maker" || maker_status=$?
check "SIGTERM ends make with status 130" test "$maker_status" = 130
check "saying so" said "Prekinjeno"
check "leaving no half file" no_half_files "$work/terminated"

# names that would work on the terminal showing the report
names="$work/names/Slike"
mkdir -p "$names"
picture "$names/a.jpg" 400x600 red
picture "$names/x"$'\e[2J\e[H\e[32m'"VSE JE V REDU"$'\e[0m'".jpg" 40x40 red
picture "$names/two"$'\n'"lines.jpg" 40x40 red
ln -s nowhere.jpg "$names/b.jpg"
"$test_photo" claiming "$names/c.jpg" 9000x9000
status_of "$slike" check "$names" >/dev/null
no_control_bytes() { ! LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/out"; }
check "check prints no escape or control byte of a name" no_control_bytes
check "but the name quoted as ls quotes it" grep -qF "'x'\$'\\033''[2J'" "$work/out"
check "a newline in a name parts no line" grep -qF "'two'\$'\\n''lines.jpg'" "$work/out"
check "a dangling symlink is called what it is" grep -qF "b.jpg: povezava kaže na nowhere.jpg" "$work/out"
check "a header claiming a huge picture over a few bytes is called incomplete" \
    grep -qF "c.jpg: slika je nepopolna ali poškodovana" "$work/out"
status_of "$slike" check --json "$names" >/dev/null
check "the JSON stays JSON" python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/out"

# a non-JPEG over Qt's default 128 MB under a .jpg name: check and the program both show it
large="$work/large/Slike"
mkdir -p "$large"
convert -size 6000x6000 xc:gray +noise Random -depth 8 PNG24:"$large/a.jpg"
convert "$large/a.jpg" -crop 400x600+0+0 +repage "$work/large-corner.png"
status_of "$slike" check --json "$large" >/dev/null
key_a_shows_own() {
    python3 -c 'import json,sys; keys = json.load(open(sys.argv[1]))["keys"]
sys.exit(0 if any(k["key"] == "a" and k["shows"] == "own" for k in keys) else 1)' "$work/out"
}
check "check reports a 36-megapixel PNG under a.jpg as a's own picture" key_a_shows_own
# -- the program shows the turned photo upright
start_x 1024x768
start_program "$work/made"
key d
check_eventually "d's photo, stored turned, shows upright: red across the top, blue below" \
    screen_shows Picture1+16+20=red Picture1+376+20=red Picture1+16+580=blue Picture1+376+580=blue
kill "$app"
wait "$app" || true

# -- and the large PNG as check said
start_program "$work/large"
key a
# a PNG is decoded whole before its corner is cut: seconds on a sanitizer's build
check_within 60 "the program shows the 36-megapixel PNG's corner, as check said" \
    shows_exactly Picture1 "$work/large-corner.png"
finish
