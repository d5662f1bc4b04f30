# shellcheck shell=bash
# The settings a development run of the kiosk uses (scripts/run.sh), and that its start-up benchmark starts it with
# (scripts/bench_startup.sh), so that the benchmark measures the start-up a run makes. Sourced with `root` (the
# source tree), `sim_url` (the locker-service simulator) and `log_path` set; the edition is COMPANY's, default
# unless it is set.
# shellcheck disable=SC2034,SC2154
kiosk_settings=(
    COMPANY="${COMPANY:-default}"
    ENV=dev
    LOG_PATH="$log_path"
    LOCKERS_URL="$sim_url/open"
    STOVANE_LOCKER_PILOT_URL="$sim_url"
    STOVANE_WORKER_URL="$sim_url"
    IDLE_TIME=60
    SCREEN_RES=1280
    SCREEN_LOCK_TIMER=60
    MIN_CODE_LENGTH=6
    "LANGUAGES=fr,Français;en,English"
    # The journey files of the source tree, as an install puts them in the journey directory.
    KELTA_JOURNEYS_DIR="$root/journeys"
)
