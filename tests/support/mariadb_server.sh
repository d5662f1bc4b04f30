#!/usr/bin/env bash
# Starts or stops one private MariaDB server with its data directory, socket and log under DIR.
#
#   mariadb_server.sh start DIR   stops a stale server of DIR, starts one on a freshly initialised data directory
#   mariadb_server.sh stop DIR    shuts the server of DIR down and waits for it to end
#   mariadb_server.sh pause DIR   shuts the server of DIR down, keeping its data and DIR/env
#   mariadb_server.sh resume DIR  starts the paused server of DIR again on its data, at the address it had
#
# The server listens on port 3306 (the program's port is fixed) of a loopback address of its own:
# KELTA_TEST_DB_HOST when set, else the first of 127.0.0.42, 127.0.0.43, ... on which nothing listens yet,
# so that two builds on one machine do not meet. It runs as root and has a user that may create databases.
# DIR/env tells the tests (and scripts/run.sh) how to reach it, as shell assignments:
#   KELTA_TEST_DB_HOST, KELTA_TEST_DB_PORT, KELTA_TEST_DB_SOCKET, KELTA_TEST_DB_USER, KELTA_TEST_DB_PASSWORD
# Needs only the Debian 12 packages mariadb-server-core and mariadb-client-core.
set -euo pipefail

readonly DB_PORT=3306
readonly DB_USER=kelta
readonly DB_PASSWORD=kelta-test
readonly WAIT_STEPS=600 # tenths of a second: one minute to start or to stop

usage()
{
    echo "usage: $0 start|stop|pause|resume DIR" >&2
    exit 2
}

fail()
{
    echo "mariadb_server.sh: $*" >&2
    exit 1
}

[ $# -eq 2 ] || usage
action=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)
datadir=$dir/data
pidfile=$dir/mariadbd.pid
logfile=$dir/mariadbd.log
envfile=$dir/env

# A unix socket path must stay below 108 bytes; a deep build tree moves it to /tmp.
socket=$dir/mariadbd.sock
if [ ${#socket} -gt 100 ]; then
    socket=/tmp/kelta-mariadb-$(printf '%s' "$dir" | md5sum | cut -c1-16).sock
fi

find_tool()
{
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null 2>&1; then
            command -v "$name"
            return 0
        fi
        if [ -x "/usr/sbin/$name" ]; then
            echo "/usr/sbin/$name"
            return 0
        fi
    done
    return 1
}

server_bin=$(find_tool mariadbd mysqld) || fail "mariadbd not found (install mariadb-server-core)"
client_bin=$(find_tool mariadb mysql) || fail "mariadb client not found (install mariadb-client-core)"

# The pid of the server of DIR when it is alive, else nothing.
running_pid()
{
    local pid
    [ -f "$pidfile" ] || return 1
    pid=$(cat "$pidfile" 2>/dev/null || true)
    [[ "$pid" =~ ^[0-9]+$ ]] || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    # Only a server started on this data directory counts; a recycled pid does not.
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--datadir=$datadir" || return 1
    echo "$pid"
}

as_root_sql()
{
    "$client_bin" --no-defaults --protocol=socket --socket="$socket" --user=root --batch --skip-column-names "$@"
}

stop_server()
{
    local pid step
    pid=$(running_pid) || {
        rm -f "$pidfile"
        return 0
    }
    kill -TERM "$pid" 2>/dev/null || true
    for ((step = 0; step < WAIT_STEPS; step++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        for ((step = 0; step < 50; step++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    kill -0 "$pid" 2>/dev/null && fail "server $pid of $dir does not stop"
    rm -f "$pidfile"
}

port_in_use()
{
    # bash's /dev/tcp connects when something listens there.
    (exec 3<>"/dev/tcp/$1/$DB_PORT") 2>/dev/null
}

choose_host()
{
    local last
    if [ -n "${KELTA_TEST_DB_HOST:-}" ]; then
        port_in_use "$KELTA_TEST_DB_HOST" && fail "something already listens on $KELTA_TEST_DB_HOST:$DB_PORT"
        echo "$KELTA_TEST_DB_HOST"
        return 0
    fi
    for last in $(seq 42 99); do
        if ! port_in_use "127.0.0.$last"; then
            echo "127.0.0.$last"
            return 0
        fi
    done
    fail "no free loopback address between 127.0.0.42 and 127.0.0.99 on port $DB_PORT"
}

initialise_datadir()
{
    rm -rf "$datadir"
    mkdir -p "$datadir" "$dir/tmp"
    # root without password over the socket only: the server listens on loopback and lives for one test run.
    if ! find_tool mariadb-install-db mysql_install_db >/dev/null; then
        fail "mariadb-install-db not found (install mariadb-server-core)"
    fi
    # A starting server removes every temporary table file of its temporary directory: in the shared /tmp, another
    # server starting at the same time (the second test server, another build) would remove this one's.
    "$(find_tool mariadb-install-db mysql_install_db)" --no-defaults --user=root --datadir="$datadir" \
        --tmpdir="$dir/tmp" --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
        --skip-log-bin --innodb-log-file-size=8M >"$dir/install-db.log" 2>&1 ||
        fail "initialising $datadir failed, see $dir/install-db.log"
}

launch_server()
{
    : >"$logfile"
    "$server_bin" --no-defaults --user=root --datadir="$datadir" --socket="$socket" --pid-file="$pidfile" \
        --bind-address="$1" --port="$DB_PORT" --tmpdir="$dir/tmp" --log-error="$logfile" \
        --skip-name-resolve --skip-log-bin --max-connections=1000 \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --innodb-buffer-pool-size=64M --innodb-log-file-size=8M --innodb-flush-log-at-trx-commit=2 \
        --innodb-doublewrite=0 \
        </dev/null >/dev/null 2>&1 &
    pid=$!
}

# Succeeds once the server answers; fails when it ended at start-up. A server still silent after the wait is left
# for the caller to find.
wait_for_server()
{
    local step
    for ((step = 0; step < WAIT_STEPS; step++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        if as_root_sql -e 'SELECT 1' >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 0
}

start_server()
{
    local host pid
    stop_server
    initialise_datadir
    rm -f "$socket" "$envfile"
    mkdir -p "$dir/tmp"
    # Another test run may take the chosen address between the check and the server's bind: take the next one.
    local attempt
    for attempt in 1 2 3 4 5; do
        host=$(choose_host)
        launch_server "$host"
        if wait_for_server; then
            break
        fi
        grep -q "Address already in use" "$logfile" && [ "$attempt" -lt 5 ] ||
            fail "mariadbd ended at start-up, see $logfile: $(tail -n 5 "$logfile" | tr '\n' ' ')"
    done
    if ! as_root_sql -e 'SELECT 1' >/dev/null 2>&1; then
        kill -TERM "$pid" 2>/dev/null || true
        fail "mariadbd did not answer within $((WAIT_STEPS / 10)) s, see $logfile"
    fi
    as_root_sql <<SQL || fail "creating the user $DB_USER failed"
DELETE FROM mysql.global_priv WHERE User = 'root' AND Host <> 'localhost';
CREATE OR REPLACE USER '$DB_USER'@'%' IDENTIFIED BY '$DB_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'%';
FLUSH PRIVILEGES;
SQL
    cat >"$envfile" <<ENV
KELTA_TEST_DB_HOST=$host
KELTA_TEST_DB_PORT=$DB_PORT
KELTA_TEST_DB_SOCKET=$socket
KELTA_TEST_DB_USER=$DB_USER
KELTA_TEST_DB_PASSWORD=$DB_PASSWORD
ENV
    echo "MariaDB of $dir listening on $host:$DB_PORT (socket $socket)"
}

# The server of DIR again, on the data directory and the address it had before `pause`.
resume_server()
{
    local host pid
    [ -f "$envfile" ] || fail "no paused server in $dir ($envfile is missing)"
    host=$(sed -n 's/^KELTA_TEST_DB_HOST=//p' "$envfile")
    [ -n "$host" ] || fail "no address in $envfile"
    running_pid >/dev/null && return 0
    launch_server "$host"
    wait_for_server || fail "mariadbd ended at start-up, see $logfile: $(tail -n 5 "$logfile" | tr '\n' ' ')"
    as_root_sql -e 'SELECT 1' >/dev/null 2>&1 || fail "mariadbd did not answer within $((WAIT_STEPS / 10)) s"
}

case "$action" in
start) start_server ;;
pause) stop_server ;;
resume) resume_server ;;
stop)
    stop_server
    rm -f "$envfile" "$socket"
    ;;
*) usage ;;
esac
