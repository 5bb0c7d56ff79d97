#pragma once
// `cellbreak --headless`: the real game on the virtual clock with the bot as the player. From
// the splash it goes to the menu, presses PLAY, picks the next level in level selection and plays
// it; after a win it presses Next and goes on, after a loss it tries again (three tries a
// level), until the frame budget is spent or level 15 is won. Full-screen ads are closed the
// way a player closes them. It prints the scenes it passed, the levels won, the coins and the
// ads shown.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>

namespace cellbreak::autoplay {

struct HeadlessGameOptions {
    nlohmann::json profile = nlohmann::json::object();  // device, remote, networks (the desktop's)
    std::uint64_t seed = 1;
    long long frames = 36000;
    bool verbose = false;  // echo the game's log
};

struct HeadlessGameResult {
    long long frames = 0;
    std::vector<int> levelsWon;  // 1-based, in the order won
    int levelsLost = 0;
    int coins = 0;
    int adsShown = 0;
    std::vector<std::string> scenes;
    std::vector<std::string> errors;
};

HeadlessGameResult PlayHeadlessGame(const HeadlessGameOptions& options);
// Plays and prints the summary to `out`; exit 0 when the game ran (whatever the bot won).
int RunHeadlessGame(const HeadlessGameOptions& options, std::FILE* out);

}  // namespace cellbreak::autoplay
