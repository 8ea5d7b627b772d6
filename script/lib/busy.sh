# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A busy machine for the tests to pass on: processes that each keep a core turning.

busy_pids=()

# start_busy COUNT SECONDS: COUNT processes that spin at the tests' own priority, each for
# SECONDS at most; they end with the script that started them
start_busy() {
    local count=$1 seconds=$2 i
    for ((i = 0; i < count; i++)); do
        timeout "$seconds" bash -c 'while :; do :; done' &
        busy_pids+=($!)
    done
    trap stop_busy EXIT
    echo "Running beside $count busy processes (load $(cut -d' ' -f1 /proc/loadavg))"
}

stop_busy() {
    [ ${#busy_pids[@]} -gt 0 ] || return 0
    kill "${busy_pids[@]}" 2>/dev/null || true
    wait "${busy_pids[@]}" 2>/dev/null || true
    busy_pids=()
}
