#!/usr/bin/env bash
# Measures the kiosk as a customer meets it, each figure beside its floor measured in the same run: start-up and
# peak memory beside a bare Qt window (scripts/bench_startup.sh), then (tests/e2e/bench_kiosk.cpp) scanned code to
# opening request and to the next page beside one locker-service round trip, processor time on an idle Home and a
# counting Screen_lock.
#
#   bash scripts/benchmark.sh [--company NAME] [--openings N] [--idle-seconds N] [--pause-seconds N]
#                             [--pause-every N]
#   bash scripts/benchmark.sh --short BUILD-DIR
#
# Builds a release tree of its own (build-bench) and starts a private MariaDB for the run. Takes about five minutes
# with the defaults (50 openings back to back); --pause-seconds 60 leaves the kiosk untouched on Home for a minute
# before every --pause-every-th visit (default 10), as customers come: 1,500 openings with a pause every 100 take
# about 35 minutes. --company measures that edition's start-up and its memory on Home (the round of openings is the
# default journey's). --short runs every benchmark once, briefly, with one short pause, on a build that is already
# there (scripts/test.sh, so that a broken benchmark fails the tests; its figures mean nothing and nobody checks
# them).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELTA_BENCH_BUILD_DIR:-$root/build-bench}

if [ "${1:-}" = --short ]; then
    build=$(cd "$2" && pwd)
    export RUNS=1 WARM_UP=0
    set -- --openings 2 --idle-seconds 1 --pause-seconds 1 --pause-every 2
    kind="$(grep -o 'CMAKE_BUILD_TYPE:STRING=.*' "$build/CMakeCache.txt" | cut -d= -f2), short run"
else
    bash "$root/scripts/deps.sh"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --parallel "$(nproc)" \
        --target bench_kiosk bench_startup_kiosk bench_startup_bare bench_page_switch locker-service-sim
    kind=Release
fi

# The edition, for the start-up benchmark as well: the default one unless --company names another.
args=("$@")
export COMPANY=default
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    [ "${args[i]}" != --company ] || COMPANY=${args[i + 1]}
    # The page switches inside the kiosk after pauses as long.
    [ "${args[i]}" != --pause-seconds ] || export BENCH_PAUSE_SECONDS=${args[i + 1]}
done

export KELTA_SOURCE_DIR=$root KELTA_TEST_DB_DIR=$build/bench-mariadb KELTA_TEST_SCHEMA=$root/db/schema.sql
trap 'bash "$root/tests/support/mariadb_server.sh" stop "$KELTA_TEST_DB_DIR" >/dev/null 2>&1 || true' EXIT
bash "$root/tests/support/mariadb_server.sh" start "$KELTA_TEST_DB_DIR" >/dev/null
echo "Machine: $(nproc) cores, $(uname -r); build: $kind"
bash "$root/scripts/bench_startup.sh" "$build"
"$build/bench_kiosk" "$@"
