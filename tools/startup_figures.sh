#!/bin/bash
# Start-up figures of the desktop game under a virtual display with Mesa's software renderer,
# the process pinned to two cores: for every start scene, the game's own count from the
# program's load to its first shown frame, as the median (lowest to highest) of the runs. Given
# several executables, their runs take turns (one of each, then the next round), so a change in
# the machine's load falls on all of them alike.
#
#   tools/startup_figures.sh [runs] [EXECUTABLE...]   # default 10 runs of build/rel/app/cellbreak
#
# CORES picks the two cores (default 0,1); fresh saved data for every run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
shift || true
exes=("$@")
[ ${#exes[@]} -gt 0 ] || exes=("$PWD/build/rel/app/cellbreak")
cores=${CORES:-0,1}
scenes=(
    "Splash|--scene Splash"
    "MainMenu|--scene MainMenu"
    "level selection|--scene MainMenu --press DailyRewards/DailyRewardsCanvas/CloseButton@0 --press MainMenu/MainPanel/PlayButton@0 --press MainMenu/TimeSelection/DayButton@0"
    "level 1|--level 1"
    "level 15|--level 15"
    "DesktopShowcase|--scene DesktopShowcase"
    "DesktopShowcaseAds|--scene DesktopShowcaseAds"
    "DesktopLevel|--scene DesktopLevel"
    "DesktopClassicLock|--scene DesktopClassicLock"
    "DesktopDigitalLock|--scene DesktopDigitalLock"
)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the start, cores $cores, $runs runs"
for entry in "${scenes[@]}"; do
    label=${entry%%|*}
    args=${entry#*|}
    for _ in $(seq "$runs"); do
        for i in "${!exes[@]}"; do
            data=$(mktemp -d)
            # shellcheck disable=SC2086
            ms=$(XDG_DATA_HOME=$data xvfb-run -a -s "-screen 0 1280x720x24" taskset -c "$cores" "${exes[$i]}" \
                --width 1280 --height 720 --frames 2 $args 2>/dev/null |
                sed -n 's/^cellbreak: first frame shown \([0-9.]*\) ms.*/\1/p')
            rm -rf "$data"
            echo "$label|$i|${ms:-nan}" >>"$out"
        done
    done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
python3 - "$out" "${exes[@]}" <<'EOF'
import statistics, sys
rows = [line.rstrip("\n").split("|") for line in open(sys.argv[1])]
exes = sys.argv[2:]
labels = list(dict.fromkeys(r[0] for r in rows))
for label in labels:
    parts = []
    for i, exe in enumerate(exes):
        ms = [float(r[2]) for r in rows if r[0] == label and r[1] == str(i) and r[2] != "nan"]
        parts.append("%s %s" % (exe, "%.0f (%.0f to %.0f)" % (statistics.median(ms), min(ms), max(ms)) if ms else "no frame"))
    print("%s: %s" % (label, "; ".join(parts)))
EOF
