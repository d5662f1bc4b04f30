#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, starts the services the tests need
# (through CTest fixtures) and runs every test. Exits non-zero on any failure.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
build_root=${KELTA_TEST_BUILD_ROOT:-$root/build-test}

# Each stage's wall time, printed at the end (a failed run too), so that the next slow stage shows at once.
stage_names=()
stage_seconds=()
stage_name=
stage_start=0
stage() {
    stage_name=$1
    stage_start=$SECONDS
    shift
    "$@"
    stage_names+=("$stage_name")
    stage_seconds+=($((SECONDS - stage_start)))
    stage_name=
}
print_stages() {
    local i
    if [ -n "$stage_name" ]; then
        stage_names+=("$stage_name (failed)")
        stage_seconds+=($((SECONDS - stage_start)))
    fi
    echo "Stage times:"
    for i in "${!stage_names[@]}"; do
        printf '  %-24s %4d:%02d\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    done
    printf '  %-24s %4d:%02d\n' total $((SECONDS / 60)) $((SECONDS % 60))
}
cleanup=()
on_exit() {
    local status=$?
    print_stages
    ((${#cleanup[@]} == 0)) || rm -rf "${cleanup[@]}"
    return $status
}
trap on_exit EXIT

stage deps bash "$root/scripts/deps.sh"

# Layout is the repository's .clang-format: a file that differs fails the run before anything is built.
check_layout() {
    (cd "$root" && git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror)
    # QtTest's own checks report only inside a QtTest run: in the GoogleTest programs a failing one passes.
    local qtest_checks='(^|[^A-Za-z0-9_])Q(TRY_[A-Z0-9_]+|COMPARE[A-Z0-9_]*|VERIFY[A-Z0-9_]*|FAIL|SKIP|EXPECT_FAIL) *\('
    if (cd "$root" && git grep -nE "$qtest_checks" -- tests); then
        echo "QtTest checks above cannot fail a GoogleTest test: use GoogleTest's checks, and to wait" \
            "EXPECT_EVENTUALLY or EXPECT_EVENTUALLY_EQ from tests/support/eventually.h" >&2
        return 1
    fi
}
stage layout check_layout

# Line tables are enough for the sanitizers' reports and make compiling and linking lighter; lld links the test
# programs several times faster than the default linker; ccache, when present, keeps the objects of earlier runs.
# In its depend mode ccache reads a file's headers from the compiler's dependency output instead of running the
# preprocessor once more on a miss: about half a second saved on each file of a cold build.
build_options=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
if command -v ld.lld >/dev/null; then
    build_options+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
fi
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
    build_options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELTA_WERROR=ON "${build_options[@]}" "$@" >/dev/null
}

# Every test, built with AddressSanitizer and UndefinedBehaviorSanitizer. The two libraries are shared here, so
# that the hundred and fifty test programs link them instead of copying them in (0.7 s a link instead of 3.9 s).
stage "asan configure" configure "$build_root/asan" -DKELTA_SANITIZE=ON -DKELTA_SHARED_LIBRARIES=ON
stage "asan build" cmake --build "$build_root/asan" --parallel "$jobs"
stage "asan tests" ctest --test-dir "$build_root/asan" --output-on-failure --parallel "$jobs"

# The library, reader and thread tests again under ThreadSanitizer, with no report suppressed: the reader threads
# emit towards the GUI thread through src/utils/queued_hand_over, which shows the tool the hand-over and keeps Qt's
# own bookkeeping of a queued call out of its sight.
stage "tsan configure" configure "$build_root/tsan" -DKELTA_TSAN=ON -DKELTA_THREAD_TESTS_ONLY=ON
stage "tsan build" cmake --build "$build_root/tsan" --parallel "$jobs" --target thread_tests
stage "tsan tests" env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build_root/tsan" --output-on-failure --parallel "$jobs" -L 'threads|pcsc'

# The fuzz targets, when clang and its fuzzer runtime are here: built as libFuzzer targets and each run a few
# seconds from its seed corpus (one input of each code kind or scanner frame), what it finds kept in a folder of
# the run (longer runs by hand, see tests/src/services/opening_codes/fuzz/CMakeLists.txt).
if command -v clang >/dev/null && command -v clang++ >/dev/null \
    && [ -f "$(clang -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
    CC=clang CXX=clang++ stage "fuzz configure" configure "$build_root/fuzz" -DKELTA_FUZZ=ON -DKELTA_SANITIZE=ON
    fuzz_targets=(fuzz_opening_code_identifier fuzz_zero_default_decoding fuzz_rcv_parser)
    stage "fuzz build" cmake --build "$build_root/fuzz" --parallel "$jobs" --target "${fuzz_targets[@]}"
    fuzz_dir=$(mktemp -d)
    cleanup+=("$fuzz_dir")
    run_fuzz() {
        local target seeds max_len
        for target in "${fuzz_targets[@]}"; do
            # The scanner parser's inputs are 64-byte reports, a frame over two of them included.
            if [ "$target" = fuzz_rcv_parser ]; then
                seeds=$root/tests/libtarvex/fuzz_corpus max_len=256
            else
                seeds=$root/tests/src/services/opening_codes/fuzz/corpus max_len=64
            fi
            mkdir -p "$fuzz_dir/$target.found"
            (cd "$fuzz_dir" && "$build_root/fuzz/$target" -max_total_time=5 -timeout=5 -max_len=$max_len \
                "$target.found" "$seeds" 2>"$target.log") || { cat "$fuzz_dir/$target.log"; return 1; }
        done
    }
    stage "fuzz runs" run_fuzz
else
    echo "clang or its fuzzer runtime is missing: the fuzz targets are not built"
fi

# A short run of every benchmark on the sanitizer build, so that a benchmark that no longer runs fails here; its
# figures mean nothing on this build and are not checked. About 30 s on a quiet machine, minutes on a loaded one.
stage "benchmark build" cmake --build "$build_root/asan" --parallel "$jobs" \
    --target bench_kiosk bench_startup_kiosk bench_startup_bare bench_page_switch
stage "benchmark runs" env LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0" \
    bash "$root/scripts/benchmark.sh" --short "$build_root/asan"

# What an install lays down.
install_dir=$(mktemp -d)
cleanup+=("$install_dir")
check_install() {
    cmake --install "$build_root/asan" --prefix "$install_dir" >/dev/null
    bash "$root/scripts/check_install.sh" "$install_dir"
}
stage install check_install
