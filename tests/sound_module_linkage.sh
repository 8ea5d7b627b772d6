#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program links none of the sound's libraries, which only its module bigletters-sound.so
# may, and the module shows the program nothing but its one entry: its copies of the layers
# below stay its own.
#   usage: sound_module_linkage.sh PROGRAM MODULE
set -euo pipefail
program=${1:?usage: $0 PROGRAM MODULE}
module=${2:?usage: $0 PROGRAM MODULE}
failed=0

# needed FILE: the libraries the file names as needed, one a line
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
sound_libraries='^lib(pulse|gst|sndfile|ebur128|FLAC|vorbis|ogg|opus|mpg123|mp3lame)'

if linked=$(needed "$program" | grep -E "$sound_libraries"); then
    echo "FAIL: the program links the sound's libraries: $(echo "$linked" | tr '\n' ' ')"
    failed=1
else
    echo "ok: the program links none of the sound's libraries"
fi
if needed "$module" | grep -qE '^libpulse'; then
    echo "ok: the module links libpulse"
else
    echo "FAIL: the module does not link libpulse: is it the sound's module?"
    failed=1
fi

# what the module defines for others to see, but the linker's own marks and a sanitizer's
shown=$(nm -D --defined-only "$module" | awk '{ print $3 }' |
    grep -vE '^(_edata|_end|__bss_start|_init|_fini|__asan.*|__odr_asan.*|__ubsan.*|__tsan.*)$' || true)
if [ "$shown" = bigletters_key_sound_module ]; then
    echo "ok: the module shows only its entry"
else
    echo "FAIL: the module shows more than its entry: $(echo "$shown" | head -20 | tr '\n' ' ')"
    failed=1
fi
exit "$failed"
