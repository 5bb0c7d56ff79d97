#!/usr/bin/env bash
# Fuzzes every reader of outside input for a while: the level loader, the scenario reader,
# the network and device profiles, remote-config values and animator controller files.
#
#   tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default: 60 s each, every target)
#
# With clang and libFuzzer (Debian: clang, libclang-rt-14-dev; installed here when run as root)
# the targets are libFuzzer programs built in build/fuzz with the address and undefined-
# behaviour sanitizers; otherwise the same targets run under their own mutation driver
# (build/fuzz-gcc). Seeds come from content/ and fuzz/regressions/. A crashing input is kept
# under build/fuzz*/crashes/<target>/ and the script fails; add it to fuzz/regressions/<target>/
# so CTest replays it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(LevelLoader Scenario Profile RemoteConfig Animator)

# shellcheck source=../.ci/packages.sh
. "$root/.ci/packages.sh"
cellbreak_ensure_packages
cellbreak_ensure_fuzz_packages || echo "fuzz: clang's libFuzzer is not installed" >&2

seeds() {
    case "$1" in
        LevelLoader) echo "$root/content/levels" ;;
        Scenario) echo "$root/content/scenarios" ;;
        Profile) echo "$root/content/config $root/content/scenarios" ;;
        RemoteConfig) echo "$root/content/config" ;;
        Animator) echo "$root/content/anim" ;;
    esac
}

jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
common=(-DCMAKE_BUILD_TYPE=Debug -DCELLBREAK_SANITIZE=ON -DCELLBREAK_TESTS=OFF -DCELLBREAK_DESKTOP=OFF
        -DCELLBREAK_NO_PCH=ON)
if command -v clang++ >/dev/null &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    build="$root/build/fuzz"
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${common[@]}" -DCELLBREAK_FUZZ=ON >/dev/null
    libfuzzer=1
else
    echo "fuzz: no libFuzzer here; the targets run under their mutation driver" >&2
    build="$root/build/fuzz-gcc"
    cmake -S "$root" -B "$build" "${common[@]}" >/dev/null
    libfuzzer=0
fi
cmake --build "$build" -j"$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
for t in "${targets[@]}"; do
    crashes="$build/crashes/$t"
    corpus="$build/corpus/$t"  # what libFuzzer learns goes here, never into content/
    mkdir -p "$crashes" "$corpus"
    log="$build/fuzz_$t.log"
    # shellcheck disable=SC2046
    if [ "$libfuzzer" -eq 1 ]; then
        "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=1048576 -timeout=30 -rss_limit_mb=4096 \
            -artifact_prefix="$crashes/" "$corpus" "$root/fuzz/regressions/$t" $(seeds "$t") >"$log" 2>&1 ||
            { echo "fuzz: $t: crashed; the input is in $crashes/, the report in $log" >&2; failed=1; continue; }
    else
        "$build/fuzz/fuzz_$t" --seconds "$seconds" --crashes "$crashes" "$root/fuzz/regressions/$t" \
            $(seeds "$t") >"$log" 2>&1 ||
            { echo "fuzz: $t: crashed; the input is $crashes/last-input, the report in $log" >&2; failed=1; continue; }
    fi
    echo "fuzz: $t: clean for $seconds s"
done
exit "$failed"
