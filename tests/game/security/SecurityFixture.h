#pragma once
// A small gameplay world for the security tests: a level manager without level records (so no
// objective dialog pauses the game), its controls group and dialogs, the player tagged
// "Player", and both lock screens wired into the manager.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ClassLockPicking;
class DigitalLock;
class Gamemanager;

namespace securitytest {

class SecurityFixture : public ::testing::Test {
protected:
    SecurityFixture();
    ~SecurityFixture() override;

    engine::Context& ctx() { return engine_->Ctx(); }
    engine::World& world();
    // Runs whole frames for `seconds` of (virtual) time.
    void RunSeconds(double seconds) { engine_->RunFor(seconds); }
    void Frames(int n) { engine_->RunFrames(n); }
    int Plays(const std::string& clip) const;
    bool Visible(const engine::GameObject* object) const;
    bool Decided() const;
    bool LoseShown() const;
    bool NotificationShown() const;
    std::string NotificationText() const;
    std::string Click(const std::string& path);

    std::unique_ptr<engine::Engine> engine_;
    engine::CaptureSink log;
    Gamemanager* manager = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* controls = nullptr;  // the manager's gameplaybutton
    engine::GameObject* loseDialog = nullptr;
    engine::GameObject* notificationDialog = nullptr;
    engine::Text* notificationText = nullptr;
    ClassLockPicking* classic = nullptr;
    DigitalLock* keypad = nullptr;
};

}  // namespace securitytest
