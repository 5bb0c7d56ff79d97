#!/bin/sh
# Pictures of the main menu's screens as a new player sees them: the menu with the daily
# rewards up at the first start, the bare menu, each reward panel, the time of day and level
# selection, the quit dialog and the seven-day panel after COLLECT. Runs the desktop game under a
# virtual display on a fresh data folder (nothing of the player's own saved data is read).
#
#   tools/menu_screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build/dev, build/screenshots/menu)
set -eu
build=${1:-build/dev}
out=${2:-build/screenshots/menu}
exe="$build/app/cellbreak"
[ -x "$exe" ] || { echo "no $exe: build the cellbreak target first" >&2; exit 2; }
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# shot NAME PRESS... : the main menu, the presses (PATH@FRAME), a picture at frame 40.
shot() {
    name=$1
    shift
    args=""
    for press in "$@"; do args="$args --press $press"; done
    rm -rf "$data/cellbreak"
    # shellcheck disable=SC2086
    # The GL driver keeps a few allocations to the end of the process; a sanitized build is not
    # failed for them.
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} XDG_DATA_HOME="$data" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$exe" --scene MainMenu --frames 40 --screenshot "$out/$name.png" $args
}

close=DailyRewards/DailyRewardsCanvas/CloseButton@3
shot menu_daily_rewards
shot menu_daily_double_offer DailyRewards/DailyRewardsCanvas/ClaimButton@5
shot menu_daily_coins_flying DailyRewards/DailyRewardsCanvas/ClaimButton@5 DailyRewards/DailyRewardsCanvas/DoubleRewardPanel/SkipButton@20
shot menu "$close"
shot menu_time_of_day "$close" MainMenu/MainPanel/PlayButton@6
shot menu_level_selection "$close" MainMenu/MainPanel/PlayButton@6 MainMenu/TimeSelection/NightButton@9
shot menu_slide_spin "$close" MainMenu/MainPanel/SlideSpinButton@6
shot menu_prize_wheel "$close" MainMenu/MainPanel/PrizeWheelButton@6
shot menu_free_spin "$close" MainMenu/MainPanel/FreeWheelButton@6
shot menu_bonus_slider "$close" MainMenu/MainPanel/RewardSliderButton@6
shot menu_seven_days "$close" MainMenu/MainPanel/SevenDaysButton@6 SevenDayRewards/RewardMainPanel/CollectButton@9
shot menu_quit_dialog "$close" MainMenu/MainPanel/BackButton@6
echo "pictures in $out"
