#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, starts the services the tests need
# (through CTest fixtures) and runs every test. Exits non-zero on any failure.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
build_root=${KELTA_TEST_BUILD_ROOT:-$root/build-test}

bash "$root/scripts/deps.sh"

# Layout is the repository's .clang-format: a file that differs fails the run before anything is built.
(cd "$root" && git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror)

configure() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELTA_WERROR=ON "$@" >/dev/null
}

# Every test, built with AddressSanitizer and UndefinedBehaviorSanitizer.
configure "$build_root/asan" -DKELTA_SANITIZE=ON
cmake --build "$build_root/asan" --parallel "$jobs"
(cd "$build_root/asan" && ctest --output-on-failure --parallel "$jobs")

# The library, reader and thread tests again under ThreadSanitizer.
configure "$build_root/tsan" -DKELTA_TSAN=ON
cmake --build "$build_root/tsan" --parallel "$jobs" --target thread_tests
(cd "$build_root/tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/support/tsan.supp" \
    ctest --output-on-failure --parallel "$jobs" -L 'threads|pcsc')

# What an install lays down.
install_dir=$(mktemp -d)
trap 'rm -rf "$install_dir"' EXIT
cmake --install "$build_root/asan" --prefix "$install_dir" >/dev/null
bash "$root/scripts/check_install.sh" "$install_dir"
