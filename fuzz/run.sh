#!/usr/bin/env bash
# Builds every libFuzzer harness (clang, address and undefined-behaviour checks) into
# build-fuzz/ and runs each for the given number of seconds (default 60), starting from
# seeds the project's own writers make. At most QUELLARO_FUZZ_JOBS harnesses run at once
# (default 4). Inputs that crash, hang or over-allocate are kept in
# build-fuzz/findings/<harness>/; the exit status is non-zero when there is any.
#   fuzz/run.sh [seconds] [harness ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/cmake/setup.sh"

seconds="${1:-60}"
shift || true
jobs="${QUELLARO_FUZZ_JOBS:-4}"
build="$root/build-fuzz"

# clang and its fuzzer runtime are needed only here.
QUELLARO_PACKAGES+=(clang libclang-rt-dev)
quellaro_install_packages

if [ ! -f "$build/build.ninja" ]; then
    launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUELLARO_FUZZ=ON "${launcher[@]}"
fi
cmake --build "$build" --parallel "${QUELLARO_BUILD_JOBS:-$(nproc)}" --target quellaro_fuzzers

work="$build/fuzz-work"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$work/seeds" "$build/findings"
HOME="$home" "$build/fuzz/fuzz_seed_writer" "$work/seeds"

if [ $# -gt 0 ]; then
    harnesses=("$@")
else
    mapfile -t harnesses < "$build/fuzz/harnesses.txt"
fi

# Leaks matter (a reader must not leak on damaged input); JUCE's leak detector reports
# through the same channel. Memory beyond 2 GB in one process, or one allocation beyond
# 1 GB, counts as a finding: no input here may ask for that much.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:abort_on_error=1:symbolize=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizer/undefined.supp"

run_one()
{
    local h="$1"
    local corpus="$work/corpus/$h" findings="$build/findings/$h"
    mkdir -p "$corpus" "$findings" "$work/seeds/$h"
    local status=0
    HOME="$home" "$build/fuzz/$h" "$corpus" "$work/seeds/$h" \
        -max_total_time="$seconds" -runs="${QUELLARO_FUZZ_RUNS:--1}" -timeout=20 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 \
        > "$work/$h.log" 2>&1 || status=$?
    local runs
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$h.log" | grep -o '[0-9]*$' || echo '?')"
    if [ $status -eq 0 ]; then
        echo "$h: no finding in $runs inputs"
    else
        echo "$h: FINDING (status $status), see $work/$h.log and $findings/"
    fi
    return $status
}

failed=0
running=0
pids=()
for h in "${harnesses[@]}"; do
    run_one "$h" &
    pids+=($!)
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit $failed
