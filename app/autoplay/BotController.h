#pragma once
// The bot that plays a level of scene "01" as a player does: it acknowledges the dialogs with
// their buttons, steers with the movement axes, presses the on-screen crouch, take-down and
// attack buttons by their paths and works the lock screens with their own controls. It plans
// with what the screen shows (LevelEyes) and a stealth grid (StealthPlanner):
//
//   - stalk: pick the guard that is easiest to reach from behind, walk there crouched (the noise
//     meter settled below the hearing threshold) along cells no guard, camera or car sees, wait
//     in cover while a cone sweeps over the way, and press "Take down" when it shows;
//   - fight: a guard running at the player is met with the weapon, facing it, swing after swing;
//   - doors: with no guard left to reach, walk into an armed lock zone and open the lock: tap the
//     classic lock when the pick's tip is under a pin still down, try the keypad's shown codes
//     in turn.

#include "app/autoplay/LevelView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cellbreak {
class GameSession;
}

namespace cellbreak::autoplay {

class StealthPlanner;

// How a level ended for the bot.
struct LevelOutcome {
    bool decided = false;
    bool won = false;
    std::string why;       // a loss: "seen by a camera", "beaten", "time out", "wrong codes", ...
    double timeToWin = 0;  // game seconds from the objective's OK to the win
    int takedowns = 0;     // guards taken down from behind
    int kills = 0;         // guards seen to go down (take-downs and fights)
    int timesSeen = 0;     // guards that came after the player, camera and car sightings
    float healthLeft = 0;  // percent
};

// Why a level was lost, from what the screen showed at the loss: the health bar, the countdown,
// the siren and the cameras' cones, and whether the bot's keypad codes failed or a lock screen
// was still open. The siren alone is no camera's sighting: the police car sounds it too.
std::string WhyLevelLost(const LevelView& view, bool alarmLoses, bool keypadFailed, bool lockOpen);

class BotController {
public:
    // `record` receives the bot's own trace records (its path and sightings); may be empty.
    BotController(GameSession& session, std::uint64_t seed,
                  std::function<void(const nlohmann::json&)> record = {});
    ~BotController();

    // Plays the level now in scene "01" (waiting for it to load) until it is decided or
    // `maxGameSeconds` of game time have passed.
    LevelOutcome PlayLevel(double maxGameSeconds);
    // Called before every frame the bot runs; returning false stops the level undecided (the
    // headless game's frame budget, closing ads as a player does).
    void SetBeforeFrame(std::function<bool()> beforeFrame) { beforeFrame_ = std::move(beforeFrame); }

private:
    bool WaitForLevel();
    void Frame();
    bool HandleDialogs();
    bool HandleLocks();
    void Stalk();
    // Whether a camera that loses the level looks at `at` now or within the next second.
    bool CameraComing(const engine::Vec3& at) const;
    // Whether the crouched walk along `path` gets behind `g` before it turns: a patrol walking
    // away stands a moment at its next point and then turns back, and a slower follower is
    // caught in the open when it does.
    bool CanCatch(const GuardView& g, const std::vector<engine::Vec3>& path) const;
    // The nearest place out of the cameras' sweeps for as long as it takes to get there.
    bool OutOfSweeps(engine::Vec3& out);
    // Whether no camera would see the player held behind the guard in reach for the take-down.
    bool TakeDownUnwatched() const;
    bool Fight();
    void SteerAlong(const engine::Vec3& target, float speed = 1.0f);
    void Steer(float worldX, float worldZ, float magnitude);
    void Stop();
    bool Press(const std::string& path);
    bool Shown(const std::string& path) const;
    std::string Label(const std::string& path) const;
    void Note(const char* kind, const nlohmann::json& extra = {});
    std::string WhyLost() const;

    GameSession& session_;
    std::uint64_t seed_;
    std::function<void(const nlohmann::json&)> record_;
    std::function<bool()> beforeFrame_;
    std::unique_ptr<LevelEyes> eyes_;
    std::unique_ptr<StealthPlanner> planner_;
    int levelIndex_ = -1;
    bool alarmLoses_ = false;
    LevelOutcome outcome_;

    // Pacing.
    double now_ = 0;        // game time
    double started_ = -1;   // game time the objective was acknowledged
    double holdUntil_ = 0;  // a seeded pause before the first move
    double nextPlan_ = 0;
    double nextPress_ = 0;
    double nextNote_ = 0;
    double nextFightNote_ = 0;
    double dialogSeen_ = -1;
    // Stalking.
    int target_ = -1;
    int lastTarget_ = -1;
    double targetSince_ = 0;
    std::vector<engine::Vec3> path_;
    bool pathReaches_ = false;
    double lastReached_ = 0;       // game time a hidden way to a guard or door was last found
    double lastCatchable_ = -100;  // game time a hidden way behind a guard that can be caught was last found
    bool bold_ = false;
    float lastHealth_ = 1;
    // A patrol stands about this long at each of its points before it turns back.
    static constexpr float kPatrolPause = 2.0f;
    float crouchSpeed_ = 0.8f;  // the fastest crouched walk seen, metres a second
    engine::Vec3 lastStep_{0, 0, 0};
    double lastStepAt_ = 0;
    double hurtAt_ = -100;
    engine::Vec3 stuckAt_{0, 0, 0};
    double stuckSince_ = 0;
    double unstickUntil_ = 0;
    engine::Vec3 unstickDir_{1, 0, 0};
    // What has been seen already, to count sightings once.
    std::vector<bool> hostile_;
    std::vector<bool> alive_;
    std::vector<bool> cameraAlerted_;
    std::vector<bool> carStopped_;
    // Locks.
    bool lockOpen_ = false;
    int codeTried_ = 0;
    bool sawLock_ = false;
    bool keypadFailed_ = false;
};

}  // namespace cellbreak::autoplay
