/*
 * Plays the game one frame at a time in place of a person: on the menu it looks up buttons by path
 * and clicks them, and in scene 01 it hands control to the bot until the level is decided. The
 * beforeFrame lambda runs ahead of the frames stepped here and is also given to the bot, so both
 * draw on one frame budget and both get ads closed. Scenes and ads are gathered through the trace
 * writer while the game runs, frames and coins are read at the end, and the result is printed as a
 * short summary.
 */
#include "app/autoplay/HeadlessGame.h"

#include "app/autoplay/BotController.h"
#include "content/GameSession.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Ui.h"
#include "game/level/Gamemanager.h"

#include <string>

namespace cellbreak::autoplay {

namespace {

// Reaching this count with a loss ends the whole run, not just the level. A win, or picking a
// different level, sets the count back to zero.
constexpr int kTriesPerLevel = 3;

// A path that finds no object counts as not shown, so callers can probe tiles that may not exist.
bool Shown(engine::World& world, const std::string& path) {
    const engine::GameObject* o = world.Find(path);
    return o && o->ActiveInHierarchy();
}

// An empty answer from ClickButton is taken as a click that went through.
bool Press(engine::World& world, const std::string& path) {
    return engine::Ui::ClickButton(world, path).empty();
}

// The level the selection screen offers next: the tile marked PLAY, else the first open one
// not done yet.
int NextLevelOnScreen(engine::World& world) {
    // The highlight gets a pass of its own so that it beats a lower open tile: with level 2 open
    // and level 4 highlighted, the answer is 4.
    for (int n = 1; n <= kCatalogLevelCount; ++n)
        if (Shown(world, "MainMenu/LevelSelection/Level" + std::to_string(n) + "/Highlight")) return n;
    for (int n = 1; n <= kCatalogLevelCount; ++n) {
        const std::string tile = "MainMenu/LevelSelection/Level" + std::to_string(n);
        if (Shown(world, tile) && !Shown(world, tile + "/Lock") && !Shown(world, tile + "/Complete"))
            return n;
    }
    // Levels count from 1, so 0 is free to mean that nothing can be picked.
    return 0;
}

}  // namespace

HeadlessGameResult PlayHeadlessGame(const HeadlessGameOptions& options) {
    HeadlessGameResult result;
    SessionOptions sessionOptions;
    sessionOptions.seed = options.seed;
    sessionOptions.echoLog = options.verbose;
    GameSession session(options.profile, sessionOptions);
    for (const auto& e : session.Errors()) result.errors.push_back(e);
    engine::Context& ctx = session.Ctx();
    engine::Trace& trace = *ctx.trace;
    trace.SetKeepInMemory(false);
    // Set before Start so that the first scene is recorded too. It holds a reference to result,
    // which is why it is taken off again before the return.
    trace.SetWriter([&](const nlohmann::json& r) {
        const std::string kind = r.value("kind", "");
        if (kind == "scene") result.scenes.push_back(r.value("name", ""));
        if (kind == "ad" && r.value("action", "") == "show") ++result.adsShown;
    });
    session.Start("Splash");

    engine::Engine& engine = session.Engine();
    const long long budget = options.frames;
    long long frames = 0;
    // -1 means no pause is being timed; otherwise this is the clock reading at the first paused
    // frame.
    double adUpSince = -1;
    // Every frame the game runs: the budget, and a full-screen ad closed after a few seconds,
    // as a player taps its close button.
    auto beforeFrame = [&]() -> bool {
        if (frames >= budget) return false;
        ++frames;
        const double real = ctx.time->RealtimeExact();
        // A full-screen ad pauses the app while it is up.
        if (ctx.app && ctx.app->IsPaused()) {
            if (adUpSince < 0) adUpSince = real;
            // A pause first noticed at 10.0 is closed on the first frame at 13.0 or later. Going
            // back to -1 gives a second ad its own three seconds.
            if (real - adUpSince >= 3.0) {
                session.ActOnShownAd("close");
                adUpSince = -1;
            }
        } else {
            adUpSince = -1;
        }
        return true;
    };
    BotController bot(session, options.seed);
    bot.SetBeforeFrame(beforeFrame);
    int level = 0, tries = 0;
    double lookedSince = -1;
    while (beforeFrame()) {
        engine.RunFrames(1);
        engine::World& world = *ctx.world;
        const std::string scene = ctx.scenes->ActiveSceneName();
        const double real = ctx.time->RealtimeExact();
        if (scene == "MainMenu") {
            // A moment to look at each screen, then the button a player presses.
            if (lookedSince < 0) lookedSince = real;
            // The timer is cleared after the wait, so the main panel and the level selection get
            // 1.5 seconds apiece.
            if (real - lookedSince < 1.5) continue;
            lookedSince = -1;
            if (Shown(world, "MainMenu/LevelSelection")) {
                const int next = NextLevelOnScreen(world);
                if (next == 0) break;  // nothing left to play
                // The level and its tries change only when the click went through; a failed click
                // is tried again after another wait.
                if (Press(world, "MainMenu/LevelSelection/Level" + std::to_string(next))) {
                    if (next != level) tries = 0;
                    level = next;
                }
            } else {
                Press(world, "MainMenu/MainPanel/PlayButton");
            }
            continue;
        }
        if (scene != "01") continue;
        const auto& records = LevelCatalogRecords();
        Gamemanager* manager = Gamemanager::_gameManagerInstance.Get();
        // LevelNo counts from 0. Without a manager, the level last picked on the menu is used.
        const int playing = manager ? manager->LevelNo + 1 : level;
        // Five seconds over the level's own limit leave the game time to call the loss itself.
        // Level 3 with a limit of 120 reads records[2] and gets 125; a number outside the
        // catalogue gets 300.
        const double limit = playing >= 1 && static_cast<std::size_t>(playing) <= records.size()
                                 ? records[static_cast<std::size_t>(playing - 1)].timeLimit + 5.0
                                 : 300.0;
        const LevelOutcome outcome = bot.PlayLevel(limit);
        if (!outcome.decided) break;  // out of frames
        ++tries;
        if (outcome.won) {
            result.levelsWon.push_back(playing);
            if (playing >= kCatalogLevelCount) break;
            tries = 0;
            // Next: back to the menu, which opens level selection on the next level.
            for (int f = 0; f < 60 && beforeFrame(); ++f) engine.RunFrames(1);
            // If the Next button cannot be clicked, the main menu button also leads back to level
            // selection.
            if (!Press(*ctx.world, "Canvas/WinDialog/NextButton"))
                Press(*ctx.world, "Canvas/WinDialog/MainMenuButton");
        } else {
            ++result.levelsLost;
            for (int f = 0; f < 60 && beforeFrame(); ++f) engine.RunFrames(1);
            if (tries >= kTriesPerLevel) break;
            Press(*ctx.world, "Canvas/LoseDialog/RestartButton");
        }
        // Let the next scene load.
        for (int f = 0; f < 30 && beforeFrame(); ++f) engine.RunFrames(1);
    }
    result.frames = ctx.time->FrameCount();
    result.coins = ctx.prefs->GetInt("PlayerCoins", 0);
    // The session is torn down after the return value is made, so a record written during teardown
    // must not reach result.
    trace.SetWriter({});
    return result;
}

int RunHeadlessGame(const HeadlessGameOptions& options, std::FILE* out) {
    const HeadlessGameResult r = PlayHeadlessGame(options);
    for (const auto& e : r.errors) std::fprintf(stderr, "cellbreak: %s\n", e.c_str());
    std::string scenes, won;
    for (const auto& s : r.scenes) {
        // Compares the name with the end of the text built so far: Splash, 01, 01 becomes "Splash
        // > 01".
        if (!scenes.empty() && scenes.size() >= s.size() &&
            scenes.compare(scenes.size() - s.size(), s.size(), s) == 0)
            continue;  // a scene reloaded counts once in a row
        scenes += (scenes.empty() ? "" : " > ") + s;
    }
    for (int n : r.levelsWon) won += (won.empty() ? "" : ", ") + std::to_string(n);
    std::fprintf(out, "cellbreak: ran %lld frames headless (seed %llu), the bot playing\n", r.frames,
                 static_cast<unsigned long long>(options.seed));
    std::fprintf(out, "  scenes: %s\n", scenes.empty() ? "none" : scenes.c_str());
    std::fprintf(out, "  levels won: %zu (%s), levels lost: %d\n", r.levelsWon.size(),
                 won.empty() ? "none" : won.c_str(), r.levelsLost);
    std::fprintf(out, "  coins: %d, full-screen ads shown: %d\n", r.coins, r.adsShown);
    return r.errors.empty() ? 0 : 1;
}

}  // namespace cellbreak::autoplay
