#pragma once
// A level of the real game in play, headless, for the benchmarks: scene "01" on a chosen level,
// the objective dismissed and the guards on their rounds.

#include "content/GameSession.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/level/Gamemanager.h"
#include "game/security/Enemy.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace bench {

// Both ad networks fill and close their ads on their own; remote "AdTimer" 0 keeps the timed
// interstitial off, so the level stays in play for the whole run.
inline nlohmann::json Profile(int level) {
    nlohmann::json profile = nlohmann::json::parse(R"({
      "device": {"memory_mb": 4096, "reachable": true, "internet": true, "debug_build": false, "android_sdk": 30},
      "remote": {"fetch": "success", "latency_s": 0.5, "values": {"allads": "true", "AdTimer": "0", "SplashAd": "false"}},
      "networks": {"admob": {"fill": 1.0, "load_latency_s": 0.5, "auto_close_s": 2.0},
                   "max": {"fill": 1.0, "load_latency_s": 0.5, "auto_close_s": 2.0}}
    })");
    profile["prefs"] = {{"SelectedLevel", level}};
    return profile;
}

// A level in play: scene "01" started on `level`, the objective dismissed and `settle` seconds
// played so that every guard is on its patrol or at its post. `throughMenu` starts from the
// splash instead, so the monetization layer is up (Firebase, both networks, banners) and the
// level is loaded from the main menu the way the game does it.
class LevelInPlay {
public:
    explicit LevelInPlay(int level, bool throughMenu = false, double settle = 5.0) {
        session = std::make_unique<cellbreak::GameSession>(Profile(level));
        if (!session->Ok()) {
            error = "profile: " + session->Errors().front();
            return;
        }
        engine::Engine& engine = session->Engine();
        engine::Context& ctx = session->Ctx();
        if (throughMenu) {
            session->Start("Splash");
            if (!engine.RunUntil([&] { return ctx.scenes->ActiveSceneName() == "MainMenu"; }, 15.0)) {
                error = "the main menu never came up";
                return;
            }
            engine.RunFor(2.0);
            ctx.scenes->LoadSceneAsync("01");
        } else {
            session->Start("01");
        }
        const bool dialog = engine.RunUntil(
            [&] {
                const engine::GameObject* ok = ctx.world->Find("Canvas/ObjectiveDialog/OKButton");
                return ok && ok->ActiveInHierarchy();
            },
            10.0);
        if (!dialog) {
            error = "the objective dialog never came up";
            return;
        }
        const std::string clicked = engine::Ui::ClickButton(*ctx.world, "Canvas/ObjectiveDialog/OKButton");
        if (!clicked.empty()) {
            error = clicked;
            return;
        }
        engine.RunFor(settle);
        manager = Gamemanager::_gameManagerInstance.Get();
        if (!manager) {
            error = "no level manager";
            return;
        }
        // A long benchmark run plays far past the level's own time limit.
        manager->_timer = 1e6f;
        guardList = ctx.world->FindObjectsOfType<Enemy>();
        for (Enemy* guard : guardList) {
            if (guard->_enemyMovementType == EnemyMovement::Patrolling) ++patrolling;
            start.push_back(guard->GetTransform().Position());
        }
        error = InPlayProblem();
    }

    // Guards that have walked more than half a metre since the set-up.
    int GuardsMoved() const {
        int moved = 0;
        for (std::size_t i = 0; i < guardList.size(); ++i)
            if (glm::distance(guardList[i]->GetTransform().Position(), start[i]) > 0.5f) ++moved;
        return moved;
    }

    // Empty while the level is still undecided and no alarm is up.
    std::string InPlayProblem() const {
        if (!manager || manager != Gamemanager::_gameManagerInstance.Get())
            return "the level manager is gone";
        if (manager->_gameDecision) return "the level was decided";
        if (Gamemanager::_alarmStatus) return "the alarm went up";
        return {};
    }

    std::unique_ptr<cellbreak::GameSession> session;
    Gamemanager* manager = nullptr;
    std::vector<Enemy*> guardList;
    std::vector<engine::Vec3> start;
    int patrolling = 0;
    std::string error;
};

}  // namespace bench
