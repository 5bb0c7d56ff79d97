#!/usr/bin/env bash
# Runs the tests where threads meet under the thread sanitizer: the Firebase simulation's
# completion worker against the analytics queue, trace and log records made off the main
# thread, the HTTP client and its test servers, and the desktop start-up, whose first frame
# runs on a worker while the window loads (under Xvfb when it is installed).
#
#   tools/tsan.sh [TEST_EXECUTABLE...]   (default: every thread-meeting test executable)
#
# Builds in build/tsan (Debug, -DCELLBREAK_TSAN=ON, no precompiled headers). Each executable
# runs whole, with halt_on_error=0 so that one run collects every report; reports go to
# build/tsan/tsan-logs/<executable>.<pid>. The script fails when a test fails or any report
# is written. tools/tsan.supp holds the only suppressions: reports inside third-party libraries.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/tsan"
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
    targets=(tests_platform tests_monetization_core tests_engine tests_content tests_app tests_app_desktop)

jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCELLBREAK_TSAN=ON -DCELLBREAK_NO_PCH=ON \
    -DCELLBREAK_DESKTOP=ON "${launcher[@]}" >/dev/null
# The desktop tests start the game itself.
cmake --build "$build" -j"$jobs" --target "${targets[@]}" cellbreak

logs="$build/tsan-logs"
rm -rf "$logs"
mkdir -p "$logs"
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$root/tools/tsan.supp log_path=$logs/tsan"

# Without a session bus, SDL's D-Bus library autolaunches one: it forks, and the forked child
# exits through exit() while the game's first-frame worker is finished but not yet joined, so
# TSAN reports that worker as leaked in the child. No bus for these runs: nothing forks.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent

failed=()
for t in "${targets[@]}"; do
    echo "tsan: $t"
    if ! (cd "$build/tests" && "./$t" --gtest_brief=1 >"$logs/$t.out" 2>&1); then
        failed+=("$t")
        tail -n 30 "$logs/$t.out" >&2
    fi
done

# A log holds a report when it has a warning (TSAN also logs notes there).
reports=$(grep -l 'WARNING: ThreadSanitizer' "$logs"/tsan.* 2>/dev/null | sort || true)
if [ -n "$reports" ]; then
    echo "tsan: reports in:" >&2
    echo "$reports" >&2
    grep -h '^SUMMARY' $reports | sort | uniq -c >&2
fi
if [ ${#failed[@]} -gt 0 ] || [ -n "$reports" ]; then
    [ ${#failed[@]} -gt 0 ] && echo "tsan: failed: ${failed[*]}" >&2
    exit 1
fi
echo "tsan: clean"
