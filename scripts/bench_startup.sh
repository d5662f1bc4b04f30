#!/usr/bin/env bash
# Start-up benchmark: wall time and peak resident memory from process start to the main window shown, for the
# kiosk with COMPANY=default (over a fresh local MariaDB with the demo data) and for a bare Qt Widgets window
# started the same way, offscreen. Prints the median of RUNS runs of each (default 9).
#
#   bash scripts/bench_startup.sh [build-dir]
#
# The build directory must hold bench_startup_kiosk and bench_startup_bare (`--target benchmarks` of a build with the
# tests, Release for figures worth quoting).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-9}
work=$(mktemp -d)

cleanup() {
    bash "$root/tests/support/mariadb_server.sh" stop "$work/mariadb" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

for program in bench_startup_kiosk bench_startup_bare; do
    [ -x "$build/$program" ] || { echo "bench_startup.sh: $build/$program is missing" >&2; exit 1; }
done

bash "$root/tests/support/mariadb_server.sh" start "$work/mariadb" >/dev/null
# shellcheck disable=SC1091
source "$work/mariadb/env"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot -e \
    "CREATE DATABASE kelta CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot kelta <"$root/db/schema.sql"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot kelta <"$root/db/demo_data.sql"

# Only what the kiosk reads; nothing of the caller's environment but PATH.
kiosk_env=(
    PATH="$PATH" HOME="$work" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
    USERDB="$KELTA_TEST_DB_USER" PASSWORDDB="$KELTA_TEST_DB_PASSWORD" HOSTDB="$KELTA_TEST_DB_HOST" DATABASE=kelta
    COMPANY=default IDLE_TIME=60 LANGUAGES="fr,Français;en,English" LOG_PATH="$work/log" LOCKERS_URL=localhost
    KELTA_JOURNEYS_DIR="$root/journeys"
)
bare_env=(PATH="$PATH" HOME="$work" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work")

# One run: "<milliseconds> <peak KiB>".
run_once() {
    local program=$1
    shift
    local start line
    start=$(date +%s%N)
    line=$(cd "$work" && env -i "$@" "$build/$program" | grep '^shown_ns=')
    local shown=${line#shown_ns=}
    shown=${shown%% *}
    local rss=${line##*peak_rss_kb=}
    echo "$(((shown - start) / 1000)) $rss"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

report() {
    local name=$1 program=$2
    shift 2
    run_once "$program" "$@" >/dev/null # warm-up: file cache, fonts
    local results=()
    for _ in $(seq "$runs"); do
        results+=("$(run_once "$program" "$@")")
    done
    local time_us rss_kb
    time_us=$(printf '%s\n' "${results[@]}" | cut -d' ' -f1 | median)
    rss_kb=$(printf '%s\n' "${results[@]}" | cut -d' ' -f2 | median)
    printf '%-34s %8.1f ms %8.1f MiB   (median of %d runs)\n' "$name" \
        "$(awk -v t="$time_us" 'BEGIN { print t / 1000 }')" "$(awk -v k="$rss_kb" 'BEGIN { print k / 1024 }')" "$runs"
}

report "kiosk, COMPANY=default" bench_startup_kiosk "${kiosk_env[@]}"
report "bare Qt Widgets window" bench_startup_bare "${bare_env[@]}"
