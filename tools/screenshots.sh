#!/bin/bash
# Renders the game's pictures into docs/screenshots/ under a virtual display: the splash, the
# main menu, level selection, each reward panel, levels 1, 8 and 15 in play (and level 1 at
# night, chosen on the menu), both lock screens, the level's objective, pause, win and lose
# dialogs, a full-screen test ad and the MAX debugger. Every picture comes from the real game started
# from the command line (scenes, presses of on-screen buttons by path, held keys and commands
# at given frames) on the fixed picture clock, with fresh saved data, so the same build draws
# the same pictures. The frame figures of each run go to docs/screenshots/figures.txt.
#
#   tools/screenshots.sh [picture-name ...]     # all pictures, or only the ones named
#
# CELLBREAK names the executable (default: build/run/app/cellbreak, built in Release when
# missing); QUALITY the graphics quality (default 3, the desktop's own level with a graphics
# card: under the virtual display's software rasterizer the game would otherwise pick 1).
# Needs xvfb-run (package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/docs/screenshots
exe=${CELLBREAK:-$root/build/run/app/cellbreak}
if [ ! -x "$exe" ]; then
    cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/run -j"$(nproc)" --target cellbreak >/dev/null
fi
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is not installed (apt-get install xvfb)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Frames at 60 a second. The splash loads the menu after 5 s; the daily panel opens over the
# menu when it starts; a level shows its objective first.
menu=(--scene MainMenu --press DailyRewards/DailyRewardsCanvas/CloseButton@40)
fromSplash=(--press DailyRewards/DailyRewardsCanvas/CloseButton@400)
objectiveOk=(--press Canvas/ObjectiveDialog/OKButton@30)
# In play: a few steps into the level, so the camera is clear of the wall behind the start.
walkIn=(--hold W@35-60)

declare -A pictures=(
    [splash]="--frames 90"
    [main_menu]="${menu[*]} --frames 70"
    [daily_rewards]="--scene MainMenu --frames 70"
    [level_selection]="${menu[*]} --press MainMenu/MainPanel/PlayButton@50 --press MainMenu/TimeSelection/DayButton@60 --frames 80"
    [seven_day_rewards]="${menu[*]} --press MainMenu/MainPanel/SevenDaysButton@50 --frames 80"
    [slide_spin]="${menu[*]} --press MainMenu/MainPanel/SlideSpinButton@50 --frames 80"
    [prize_wheel]="${menu[*]} --press MainMenu/MainPanel/PrizeWheelButton@50 --frames 80"
    [free_wheel]="${menu[*]} --press MainMenu/MainPanel/FreeWheelButton@50 --frames 80"
    [reward_slider]="${menu[*]} --press MainMenu/MainPanel/RewardSliderButton@50 --frames 80"
    [level01]="--level 1 ${objectiveOk[*]} ${walkIn[*]} --frames 150"
    [level08]="--level 8 ${objectiveOk[*]} ${walkIn[*]} --frames 200"
    [level15]="--level 15 ${objectiveOk[*]} ${walkIn[*]} --frames 200"
    [level01_night]="${menu[*]} --press MainMenu/MainPanel/PlayButton@50 --press MainMenu/TimeSelection/NightButton@60 --press MainMenu/LevelSelection/Level1@70 --press Canvas/ObjectiveDialog/OKButton@400 --hold W@405-430 --frames 470"
    [lock_classic]="--level 3 ${objectiveOk[*]} --hold W@40-200 --press LockCanvas/ClassicLock/Container@250 --frames 262"
    [lock_keypad]="--level 4 ${objectiveOk[*]} --hold D@40-70 --hold W@40-200 --frames 260"
    [dialog_objective]="--level 1 --frames 40"
    [dialog_pause]="--level 1 ${objectiveOk[*]} --press Canvas/GameplayButtons/PauseButton@60 --frames 140"
    [dialog_win]="--level 1 ${objectiveOk[*]} --frames 240"
    [dialog_lose]="--level 1 ${objectiveOk[*]} --frames 150"
    [test_ad]="${fromSplash[*]} --press MainMenu/MainPanel/FreeCoinsButton@430 --frames 470"
    [max_debugger]="${fromSplash[*]} --press MainMenu/MainPanel/DebuggerButton@430 --frames 470"
)
# One guard alerted in the later levels, the rest on patrol.
pictures[level08]+=" --call Enemy.alert [\"Guard 2\"]@180"
pictures[level15]+=" --call Enemy.alert [\"Guard 2\"]@180"
# The level decided on the spot: won, or lost with the reward prompt counting down.
pictures[dialog_win]+=" --call Gamemanager.OnGameDecision [0]@60"
pictures[dialog_lose]+=" --call Gamemanager.OnGameDecision [1]@60"

names=("$@")
[ ${#names[@]} -gt 0 ] || names=(splash main_menu daily_rewards level_selection seven_day_rewards slide_spin prize_wheel
    free_wheel reward_slider level01 level08 level15 level01_night lock_classic lock_keypad dialog_objective
    dialog_pause dialog_win dialog_lose test_ad max_debugger)
figures=$out/figures.txt
[ $# -gt 0 ] || : >"$figures"
for name in "${names[@]}"; do
    args=${pictures[$name]:-}
    [ -n "$args" ] || { echo "screenshots: no picture named $name" >&2; exit 2; }
    data=$work/$name
    mkdir -p "$data"
    # The command calls carry JSON with spaces: split the options at " --", not at spaces.
    mapfile -t argv < <(printf '%s\n' " $args" | sed 's/ --/\n--/g' | sed '/^$/d' | while read -r option rest; do
        printf '%s\n' "$option"; [ -n "$rest" ] && printf '%s\n' "$rest"; done)
    log=$(XDG_DATA_HOME=$data ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x720x24" \
        "$exe" --width 1280 --height 720 --quality "${QUALITY:-3}" "${argv[@]}" --screenshot "$out/$name.png" 2>&1 | grep -v '^ALSA' || true)
    if ! grep -q "saved $out/$name.png" <<<"$log"; then
        echo "screenshots: $name failed:" >&2
        echo "$log" >&2
        exit 1
    fi
    grep -i "could not\|no active\|failed" <<<"$log" >&2 || true
    line=$(grep "frames at" <<<"$log" | sed 's/^cellbreak: //')
    echo "$name: $line" | tee -a "$figures"
done
