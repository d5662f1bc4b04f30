#!/usr/bin/env bash
# Start-up benchmark: wall time and peak resident memory from process start to the main window shown, for the
# kiosk with the settings of scripts/run.sh (over a fresh local MariaDB with the demo data and the locker-service
# simulator) and for a bare Qt Widgets window started the same way, offscreen; then, in the same setting, the
# processor time of the kiosk's page switches (tests/bench/bench_page_switch.cpp). Prints the median of RUNS runs of
# each (default 9), after a warm-up run of each (none with WARM_UP=0). Fails when a run of the kiosk did not show
# Home or a page failed to build: its figure would not be a start-up. The kiosk is the edition of COMPANY (default
# unless set); the page switches go round the default journey, so they are measured for the default edition only.
#
#   [COMPANY=NAME] bash scripts/bench_startup.sh [build-dir]
#
# The build directory must hold bench_startup_kiosk, bench_startup_bare, bench_page_switch and locker-service-sim
# (`--target benchmarks` of a build with the tests, Release for figures worth quoting).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-9}
work=$(mktemp -d)

cleanup() {
    [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
    bash "$root/tests/support/mariadb_server.sh" stop "$work/mariadb" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

for program in bench_startup_kiosk bench_startup_bare bench_page_switch locker-service-sim; do
    [ -x "$build/$program" ] || { echo "bench_startup.sh: $build/$program is missing" >&2; exit 1; }
done

bash "$root/tests/support/mariadb_server.sh" start "$work/mariadb" >/dev/null
# shellcheck disable=SC1091
source "$work/mariadb/env"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot -e \
    "CREATE DATABASE kelta CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot kelta <"$root/db/schema.sql"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot kelta <"$root/db/demo_data.sql"

"$build/locker-service-sim" --port 0 --quiet >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 500); do
    grep -q 'listening on' "$work/sim.out" && break
    sleep 0.01
done
sim_url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/sim.out") \
    || { echo "bench_startup.sh: locker-service-sim did not start" >&2; exit 1; }

# Only what the kiosk reads; nothing of the caller's environment but PATH and a sanitizer build's options.
outer=(PATH="$PATH")
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!name:-}" ] || outer+=("$name=${!name}")
done
log_path=$work/log
# shellcheck source=scripts/kiosk_settings.sh
source "$root/scripts/kiosk_settings.sh"
kiosk_env=(
    "${outer[@]}" HOME="$work" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
    USERDB="$KELTA_TEST_DB_USER" PASSWORDDB="$KELTA_TEST_DB_PASSWORD" HOSTDB="$KELTA_TEST_DB_HOST" DATABASE=kelta
    "${kiosk_settings[@]}"
)
bare_env=("${outer[@]}" HOME="$work" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work")

# A kiosk run that reached its window without showing Home, or with a page that failed to build, is no start-up.
check_kiosk_log() {
    if ! grep -q "Navigation réussie vers la page 'Home'" "$log_path/main.log" 2>/dev/null \
        || grep -q "Erreur lors de l'initialisation" "$log_path/main.log"; then
        echo "bench_startup.sh: the kiosk did not start to Home with every page built:" >&2
        grep -h -e ' - ERROR - ' -e 'Navigation' "$log_path/main.log" >&2 || true
        exit 1
    fi
}

# One run: "<microseconds> <peak KiB>".
run_once() {
    local program=$1
    shift
    local start line
    rm -rf "$log_path"
    start=$(date +%s%N)
    line=$(cd "$work" && env -i "$@" "$build/$program" | grep '^shown_ns=')
    [ "$program" != bench_startup_kiosk ] || check_kiosk_log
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
    [ "${WARM_UP:-1}" = 0 ] || run_once "$program" "$@" >/dev/null # warm-up: file cache, fonts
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

company=${COMPANY:-default}
report "kiosk, COMPANY=$company, to Home" bench_startup_kiosk "${kiosk_env[@]}"
report "bare Qt Widgets window" bench_startup_bare "${bare_env[@]}"
[ "$company" = default ] || exit 0

# The page switches inside the same kiosk: the main thread's processor time per page arrived at, which a loaded
# machine lengthens much less than the wall-clock times of bench_kiosk; with BENCH_PAUSE_SECONDS=N, also the switch
# after each of three pauses of N seconds on Home.
rm -rf "$log_path"
(cd "$work" && env -i "${kiosk_env[@]}" ROUNDS="$((runs > 1 ? 40 : 2))" BENCH_PAUSE_SECONDS="${BENCH_PAUSE_SECONDS:-0}" \
    "$build/bench_page_switch") |
    sed -n '/^Page switches/,$p' | grep -v ' - [A-Z]* - '
check_kiosk_log
