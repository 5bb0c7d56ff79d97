#!/usr/bin/env bash
# The kill test: a helper program saves preferences in a loop and is killed with SIGKILL at
# random moments; after every kill the store must pass SQLite's integrity check and hold every
# value committed before the kill. Every tenth kill hits two writers sharing the store, which
# must leave it sound too.
#
#   tools/kill_test.sh [KILLS] [BUILD_DIR]     (default: 200 kills, build/dev)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kills="${1:-200}"
build="${2:-$root/build/dev}"
writer="$build/tools/cellbreak_prefs_writer"
if [ ! -x "$writer" ]; then
    echo "kill_test: build $writer first (cmake --build $build --target cellbreak_prefs_writer)" >&2
    exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
db="$work/prefs.db"

# The last round a writer reported whole ("N." and a newline).
last_round() { awk '/^[0-9]+\.$/ { r = $0 + 0 } END { print r + 0 }' "$1"; }

committed=0
for ((i = 1; i <= kills; i++)); do
    pids=()
    writers=$((i % 10 == 0 ? 2 : 1))
    for ((w = 1; w <= writers; w++)); do
        "$writer" write "$db" >"$work/out$w" 2>"$work/err$w" &
        pids+=($!)
    done
    # Anywhere from the open to a few dozen commits in.
    sleep "0.$(printf '%03d' $((RANDOM % 250)))"
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ "$writers" -eq 1 ]; then
        round="$(last_round "$work/out1")"
        [ "$round" -gt "$committed" ] && committed="$round"
        if ! "$writer" check "$db" "$committed"; then
            echo "kill_test: kill $i: a committed value was lost or the store is damaged" >&2
            exit 1
        fi
    elif ! "$writer" check-file "$db"; then
        echo "kill_test: kill $i (two writers at once): the store is damaged" >&2
        exit 1
    fi
    # The next writer goes on from what is on disk.
    committed="$("$writer" round "$db")"
done
echo "kill_test: $kills kills; the store stayed sound and kept every committed value"
