#!/usr/bin/env bash
# Sets up and runs the kiosk on this machine: installs what is missing, builds a release, starts a
# local MariaDB with the kiosk's schema and demo data (db/demo_data.sql) and a locker-service simulator
# on 127.0.0.1, then starts the program: in a 1280x800 window with ENV=dev (the default here), full
# screen otherwise. Settings already in the environment win (COMPANY, ENV, SCREEN_RES, ...).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELTA_RUN_BUILD_DIR:-$root/build}
run_dir=$build/run
sim_port=${KELTA_SIM_PORT:-8089}

bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELTA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

cleanup() {
    [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
    bash "$root/tests/support/mariadb_server.sh" stop "$run_dir/mariadb" >/dev/null 2>&1 || true
}
trap cleanup EXIT

# A fresh local database on every run.
bash "$root/tests/support/mariadb_server.sh" start "$run_dir/mariadb"
# shellcheck disable=SC1091
source "$run_dir/mariadb/env"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot -e \
    "CREATE DATABASE kelta CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot kelta <"$root/db/schema.sql"
mariadb --no-defaults -S "$KELTA_TEST_DB_SOCKET" -uroot kelta <"$root/db/demo_data.sql"

"$build/locker-service-sim" --port "$sim_port" &
sim_pid=$!

export USERDB=$KELTA_TEST_DB_USER PASSWORDDB=$KELTA_TEST_DB_PASSWORD HOSTDB=$KELTA_TEST_DB_HOST DATABASE=kelta
# The development settings; one already in the environment wins.
sim_url=http://127.0.0.1:$sim_port
log_path=$run_dir/log
# shellcheck source=scripts/kiosk_settings.sh
source "$root/scripts/kiosk_settings.sh"
for setting in "${kiosk_settings[@]}"; do
    name=${setting%%=*}
    # shellcheck disable=SC2163 # the NAME=VALUE text is what export takes
    [ -n "${!name:-}" ] || export "$setting"
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display found; running offscreen (set DISPLAY to see the kiosk)" >&2
    export QT_QPA_PLATFORM=offscreen
fi

"$build/ihm-kelta"
