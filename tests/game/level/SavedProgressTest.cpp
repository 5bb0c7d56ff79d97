/*
 * Checks the rules for reading and raising saved progress against an in-memory store. Tests write
 * the raw keys directly and then call SavedProgress, or the other way round, so a renamed key
 * shows up as a failure as well as a changed rule. The cases cover defaults on an empty store, the
 * unlock and level steps after a win, coin totals, the comma-separated list of completed levels,
 * and the reward day cycle.
 */
#include "game/level/SavedProgress.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class SavedProgressTest : public ::testing::Test {
protected:
    // Declared before prefs because the initializer of prefs uses it.
    engine::Log log;
    engine::Prefs prefs{":memory:", log};
};

TEST_F(SavedProgressTest, AFreshInstallHasOneLevelUnlockedAndNothingElse) {
    EXPECT_EQ(SavedProgress::SelectedLevel(prefs), 0);
    EXPECT_EQ(SavedProgress::Level(prefs), 0);
    // The one default here that is not zero or empty: the first level has to be open before
    // anything has been saved.
    EXPECT_EQ(SavedProgress::UnlockLevels(prefs), 1);
    EXPECT_EQ(SavedProgress::PlayerCoins(prefs), 0);
    EXPECT_EQ(SavedProgress::AdTimer(prefs), 0.0f);
    EXPECT_EQ(SavedProgress::FirstSession(prefs), 0);
    EXPECT_EQ(SavedProgress::SoundStatus(prefs), 0);
    EXPECT_EQ(SavedProgress::RewardDay(prefs), 0);
    EXPECT_EQ(SavedProgress::CompletedLevels(prefs), "");
}

TEST_F(SavedProgressTest, KeysAreSpelledAsStored) {
    // Other components and saved installs use these exact texts, spaces and case included.
    EXPECT_STREQ(SavedProgress::kUnlockLevels, "Unlock Levels");
    EXPECT_STREQ(SavedProgress::kRewardDay, "Reward Day");
    EXPECT_STREQ(SavedProgress::kJustAds, "justads");
    EXPECT_STREQ(SavedProgress::kSpinReward, "SPINREWARD");
    EXPECT_STREQ(SavedProgress::kSoundStatus, "soundstatus");
    EXPECT_STREQ(SavedProgress::kLastLogIn, "LastLogIn");
}

// Starting values for one win, then the values expected afterwards. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct ProgressCase {
    const char* name;
    int selected, level, unlocked;
    int expectLevel, expectUnlocked;
};

class WinProgressTest : public SavedProgressTest, public ::testing::WithParamInterface<ProgressCase> {};

// In these cases Level rises only when the selected level equals it: 5 on 5 gives 6, while 2 or 7
// against 5 leaves 5. The unlock count grows by one at most, so winning level 7 with 6 unlocked
// gives 7, not more.
TEST_P(WinProgressTest, RaisesUnlockThenLevel) {
    const auto& c = GetParam();
    prefs.SetInt("SelectedLevel", c.selected);
    prefs.SetInt("Level", c.level);
    prefs.SetInt("Unlock Levels", c.unlocked);
    SavedProgress::RaiseUnlockLevels(prefs);
    SavedProgress::RaiseLevel(prefs);
    EXPECT_EQ(prefs.GetInt("Level"), c.expectLevel);
    EXPECT_EQ(prefs.GetInt("Unlock Levels"), c.expectUnlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WinProgressTest,
    ::testing::Values(ProgressCase{"AReplayOfAnEarlierLevelRaisesNeither", 2, 5, 6, 5, 6},
                      ProgressCase{"TheHighestReachedLevel", 5, 5, 6, 6, 7},
                      ProgressCase{"AFreshInstallWinningTheFirstLevel", 0, 0, 1, 1, 2},
                      ProgressCase{"UnlockAheadOfLevelIsWrittenBackUnchanged", 1, 1, 5, 2, 5},
                      ProgressCase{"ALevelBeyondTheReachedOneRaisesOnlyUnlock", 7, 5, 6, 5, 7},
                      ProgressCase{"TheLastLevelGoesPastTheCount", 14, 14, 15, 15, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedProgressTest, CoinsAddToTheBalanceAndSaturate) {
    SavedProgress::AddCoins(prefs, 250);
    SavedProgress::AddCoins(prefs, 1000);
    EXPECT_EQ(prefs.GetInt("PlayerCoins"), 1250);
    // Ten below the limit, so adding 250 would overflow by 240; the balance must stop at INT_MAX
    // rather than wrap to a negative number.
    prefs.SetInt("PlayerCoins", INT_MAX - 10);
    SavedProgress::AddCoins(prefs, 250);
    EXPECT_EQ(prefs.GetInt("PlayerCoins"), INT_MAX);
}

TEST_F(SavedProgressTest, CompletedLevelsSkipPiecesThatAreNotNumbers) {
    EXPECT_EQ(SavedProgress::ParseCompletedLevels(""), std::vector<int>{});
    // Empty pieces, "x" and "1a" are dropped whole, so "1a" does not count as 1, while spaces
    // around a number are accepted.
    EXPECT_EQ(SavedProgress::ParseCompletedLevels("2,x,,5, 7 ,1a"), (std::vector<int>{2, 5, 7}));
}

TEST_F(SavedProgressTest, CompletedLevelsAddEachNumberOnce) {
    EXPECT_TRUE(SavedProgress::AddCompletedLevel(prefs, 3));
    EXPECT_EQ(prefs.GetString("CompletedLevels"), "3");
    prefs.SetString("CompletedLevels", "2,junk,5");
    EXPECT_TRUE(SavedProgress::AddCompletedLevel(prefs, 7));
    // Adding a new number rewrites the whole list from its parsed form, which is why "junk"
    // disappears.
    EXPECT_EQ(prefs.GetString("CompletedLevels"), "2,5,7");

    // A number already there writes nothing: the junk-free text stays as it was stored.
    prefs.SetString("CompletedLevels", "2,junk,5");
    int writes = 0;
    // Attached after the SetString above, so only writes made by AddCompletedLevel are counted.
    prefs.SetObserver([&](const std::string&, const engine::Prefs::Value&) { ++writes; });
    EXPECT_FALSE(SavedProgress::AddCompletedLevel(prefs, 5));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(prefs.GetString("CompletedLevels"), "2,junk,5");
}

TEST_F(SavedProgressTest, RewardDaysCycleThroughTheWeek) {
    EXPECT_EQ(SavedProgress::NextRewardDay(0), 1);
    EXPECT_EQ(SavedProgress::NextRewardDay(5), 6);
    EXPECT_EQ(SavedProgress::NextRewardDay(6), 0);
    // A stored day past the end restarts at 0; a plain modulo of the next day would give 10 % 7 =
    // 3.
    EXPECT_EQ(SavedProgress::NextRewardDay(9), 0);
}

}  // namespace
