#pragma once
// The keys the game keeps in the preference store, with their types and the default every
// reader passes, and the few rules that more than one writer shares. All other writers and
// readers go through these names so a key is spelled once.
//
//   key                 type    read default  written by
//   "SelectedLevel"     int     0             main menu (chosen level index)
//   "Level"             int     0             level manager (win, skip), level selection
//   "Unlock Levels"     int     1             level manager (win, skip)
//   "CompletedLevels"   string  ""            level selection ("2,5,7": each number once)
//   "PlayerCoins"       int     0             every reward (+amount)
//   "FirstSession"      int     0             level manager (1 at every level set-up)
//   "justads"           int     (write only)  level manager (Next 1, Main menu 0)
//   "AdTimer"           float   0             level manager, interstitial units (remote value)
//   "soundstatus"       int     0             main menu sound buttons (0 on, 1 off)
//   "weather"           int     (write only)  loading screen setter
//   "day"               int     0             time-of-day buttons (0 day, 1 night); the level's look
//   "SPINREWARD"        int     (write only)  rewarded prize wheel
//   "Reward Day"        int     0             daily rewards (0 to 6, cycling)
//   "LastLogIn"         int     (write only)  daily rewards (minute of the hour)
//
// Keys are never deleted. The store is saved explicitly after level selection writes, when a
// daily prize is claimed (with its coins), after every reward-game pay-out, when the time of day
// is chosen and after the interstitial units rewrite "AdTimer"; every other write relies on the
// store's own persistence.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Prefs;
}

namespace SavedProgress {

inline constexpr const char* kSelectedLevel = "SelectedLevel";
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kUnlockLevels = "Unlock Levels";
inline constexpr const char* kCompletedLevels = "CompletedLevels";
inline constexpr const char* kPlayerCoins = "PlayerCoins";
inline constexpr const char* kFirstSession = "FirstSession";
inline constexpr const char* kJustAds = "justads";
inline constexpr const char* kAdTimer = "AdTimer";
inline constexpr const char* kSoundStatus = "soundstatus";
inline constexpr const char* kWeather = "weather";
inline constexpr const char* kDay = "day";
inline constexpr const char* kSpinReward = "SPINREWARD";
inline constexpr const char* kRewardDay = "Reward Day";
inline constexpr const char* kLastLogIn = "LastLogIn";

// Read defaults that are not the store's own 0.
inline constexpr int kUnlockLevelsDefault = 1;

// Coins a won level pays.
inline constexpr int kWinCoins = 250;
// Number of levels; "Level" and "Unlock Levels" may pass it after the last win.
inline constexpr int kLevelCount = 15;

// Typed reads with the reader's default.
int SelectedLevel(const engine::Prefs& prefs);
int Level(const engine::Prefs& prefs);
int UnlockLevels(const engine::Prefs& prefs);
int PlayerCoins(const engine::Prefs& prefs);
int FirstSession(const engine::Prefs& prefs);
float AdTimer(const engine::Prefs& prefs);
int SoundStatus(const engine::Prefs& prefs);
int RewardDay(const engine::Prefs& prefs);
// The time of day the player chose for the levels: "day" 1 is night, anything else day.
bool IsNight(const engine::Prefs& prefs);
std::string CompletedLevels(const engine::Prefs& prefs);

// Adds `amount` to "PlayerCoins". The balance saturates at the int range instead of wrapping.
void AddCoins(engine::Prefs& prefs, int amount);

// The two progress rules of a won (or skipped) level, applied in this order. A replayed level
// ("SelectedLevel" below "Level") changes neither key.
// "Unlock Levels" is raised by one when it is at most "Level" + 1, else written back unchanged;
void RaiseUnlockLevels(engine::Prefs& prefs);
// "Level" is raised by one when "SelectedLevel" is "Level", the highest level reached.
void RaiseLevel(engine::Prefs& prefs);

// "CompletedLevels": the numbers of a comma-separated text, pieces that are not integers skipped.
std::vector<int> ParseCompletedLevels(std::string_view text);
// Adds `level` to the set; writes the set back (joined with ",") only if it was new, and says so.
// The caller saves the store.
bool AddCompletedLevel(engine::Prefs& prefs, int level);

// "Reward Day" after the reward of `day` was handled: below 6 it advances by one, else it wraps to 0.
int NextRewardDay(int day);

// a + b clamped to the int range.
int SaturatingAdd(int a, int b);

}  // namespace SavedProgress
