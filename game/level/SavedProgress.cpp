/*
 * Reads and updates the player's progress in the preference store. Each reader supplies its key's
 * default, and the writers build on those readers, so a missing key behaves like a fresh game.
 * Sums go through one saturating add, and the completed levels are kept as comma-separated text
 * that is parsed, extended and joined again.
 */
#include "game/level/SavedProgress.h"

#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace SavedProgress {

int SelectedLevel(const engine::Prefs& prefs) { return prefs.GetInt(kSelectedLevel, 0); }
int Level(const engine::Prefs& prefs) { return prefs.GetInt(kLevel, 0); }
// The default of 1 keeps a fresh store one ahead of "Level" at 0, the relation the unlock rule
// tests.
int UnlockLevels(const engine::Prefs& prefs) { return prefs.GetInt(kUnlockLevels, kUnlockLevelsDefault); }
int PlayerCoins(const engine::Prefs& prefs) { return prefs.GetInt(kPlayerCoins, 0); }
int FirstSession(const engine::Prefs& prefs) { return prefs.GetInt(kFirstSession, 0); }
float AdTimer(const engine::Prefs& prefs) { return prefs.GetFloat(kAdTimer, 0.0f); }
int SoundStatus(const engine::Prefs& prefs) { return prefs.GetInt(kSoundStatus, 0); }
int RewardDay(const engine::Prefs& prefs) { return prefs.GetInt(kRewardDay, 0); }
bool IsNight(const engine::Prefs& prefs) { return prefs.GetInt(kDay, 0) == 1; }
std::string CompletedLevels(const engine::Prefs& prefs) { return prefs.GetString(kCompletedLevels, ""); }

int SaturatingAdd(int a, int b) {
    // Widening one operand first makes the sum 64-bit, so INT_MAX + 250 is computed exactly and
    // then clamped to INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void AddCoins(engine::Prefs& prefs, int amount) {
    prefs.SetInt(kPlayerCoins, SaturatingAdd(PlayerCoins(prefs), amount));
}

// Must run before RaiseLevel. On a fresh store, 1 <= 0 + 1 raises the unlock count to 2; with
// "Level" already raised to 1, selected level 0 would count as a replay and unlock nothing.
void RaiseUnlockLevels(engine::Prefs& prefs) {
    const int unlocked = UnlockLevels(prefs);
    const int level = Level(prefs);
    // A replayed level, below the highest reached, opens nothing new.
    if (SelectedLevel(prefs) < level) return;
    prefs.SetInt(kUnlockLevels, unlocked <= SaturatingAdd(level, 1) ? SaturatingAdd(unlocked, 1) : unlocked);
}

void RaiseLevel(engine::Prefs& prefs) {
    const int level = Level(prefs);
    if (SelectedLevel(prefs) == level) prefs.SetInt(kLevel, SaturatingAdd(level, 1));
}

std::vector<int> ParseCompletedLevels(std::string_view text) {
    std::vector<int> out;
    while (true) {
        const auto comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        // The cast matters because isspace is undefined for negative char values.
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front())))
            piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back())))
            piece.remove_suffix(1);
        // from_chars rejects a leading plus sign, so it is dropped here.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int value = 0;
        const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The end pointer check refuses partly numeric pieces: "2, +5,7a" gives 2 and 5. Numbers
        // too large for int fail through the error code.
        if (!piece.empty() && r.ec == std::errc() && r.ptr == piece.data() + piece.size())
            out.push_back(value);
        if (comma == std::string_view::npos) return out;
        text.remove_prefix(comma + 1);
    }
}

bool AddCompletedLevel(engine::Prefs& prefs, int level) {
    std::vector<int> set;
    // The parser keeps duplicates, so they are dropped here: adding 7 to "2,5,5" stores "2,5,7".
    for (int n : ParseCompletedLevels(CompletedLevels(prefs)))
        if (std::find(set.begin(), set.end(), n) == set.end()) set.push_back(n);
    if (std::find(set.begin(), set.end(), level) != set.end()) return false;
    set.push_back(level);
    std::string joined;
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (i) joined += ',';
        joined += std::to_string(set[i]);
    }
    prefs.SetString(kCompletedLevels, joined);
    return true;
}

int NextRewardDay(int day) { return day < 6 ? day + 1 : 0; }

}  // namespace SavedProgress
