#!/bin/bash
# The desktop's frame and start-up figures under a virtual display with Mesa's software
# renderer, the process pinned to two cores. Prints, for each run, the game's own frame line
# (means and the 99th percentile of whole frames, the first 60 frames left out) and the time
# from launching the process to its first shown frame.
#
#   tools/desktop_figures.sh [runs] [level]   # default 3 runs of each; "level": level 15 only
#
# CELLBREAK names the executable (default build/run/app/cellbreak, a Release build).
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${CELLBREAK:-$PWD/build/run/app/cellbreak}
runs=${1:-3}
only=${2:-}
cores=${CORES:-0,1}
# The X server on other cores than the game's (it copies each shown frame): XCORES, or all
# from the third on.
if [ -n "${XCORES:-}" ]; then
    xpin=(taskset -c "$XCORES")
elif [ "$(nproc)" -gt 2 ]; then
    xpin=(taskset -c "2-$(($(nproc) - 1))")
else
    xpin=()
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME=$data
run() {  # label, then the game's options
    local label=$1
    shift
    for _ in $(seq "$runs"); do
        "${xpin[@]}" xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cores" "$exe" --width 1280 --height 720 "$@" 2>/dev/null |
            grep "frames at" | sed "s/^cellbreak: /$label: /"
    done
}
start() {  # label, then the game's options
    local label=$1
    shift
    for _ in $(seq "$runs"); do
        xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
            t0=$(date +%s%N)
            taskset -c "$0" "$1" --width 1280 --height 720 --frames 1 --verbose "${@:2}" 2>/dev/null |
                grep -q "first frame shown" && echo $(( ($(date +%s%N) - t0) / 1000000 ))' "$cores" "$exe" "$@" |
            sed "s/^/$label: process start to exit after one frame, ms: /"
        xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cores" "$exe" --width 1280 --height 720 --frames 2 "$@" \
            2>/dev/null | grep "first frame shown" | sed "s/^cellbreak: /$label: /"
    done
}
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"
if [ "$only" != level ]; then
run "main menu" --scene MainMenu --press DailyRewards/DailyRewardsCanvas/CloseButton@40 --frames 600
run "main menu, daily panel up" --scene MainMenu --frames 600
fi
# The game's own choice first (on a software rasterizer, quality 1), then each level.
run "level 15, default quality" --level 15 --press Canvas/ObjectiveDialog/OKButton@30 --frames 600
for q in 3 2 1 0; do
    run "level 15, quality $q" --level 15 --quality "$q" --press Canvas/ObjectiveDialog/OKButton@30 --frames 600
done
[ "$only" != level ] || exit 0
for scene in "--scene Splash" "--scene MainMenu" "--level 1" "--level 15"; do
    start "start ${scene#--}" $scene
done
