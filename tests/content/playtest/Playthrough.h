#pragma once
// A level of the real game played the way a player plays it: a session from the splash, the
// level chosen through the preferences and loaded the way the menu loads it, the objective
// acknowledged with its OK button, then the player steered with the desktop movement axes
// (camera-relative, as the keys are) and the on-screen buttons pressed by their paths.

#include "content/GameSession.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Context;
class GameObject;
}  // namespace engine

class Enemy;
class EnemyManager;
class Gamemanager;
class InputHandler;
class PlayerHealthManager;
class StateManager;

namespace playtest {

struct PlayOptions {
    // Press the objective's OK on entering a level (else the test does, with Acknowledge()).
    bool acknowledge = true;
    // The scene built for touch ("mobile" input): the player is steered with the on-screen
    // stick and look area instead of the keys.
    bool touch = false;
    // The run's seed.
    int seed = 3;
};

class Playthrough {
public:
    // Plays level `index` (0-based "SelectedLevel"); `prefs` are written before the splash.
    explicit Playthrough(int index, const nlohmann::json& prefs = nlohmann::json::object(),
                         PlayOptions options = {});
    ~Playthrough();

    // After a scene load of "01" (a restart, or a level picked in the menu): waits for the new
    // level, acknowledges its objective and takes the keys again.
    void EnterLevel();
    // Presses the objective's OK and, unless the level is played by touch, takes the keys.
    void Acknowledge();

    cellbreak::GameSession& Session() { return *session_; }
    engine::Context& Ctx();

    // The level's live objects.
    Gamemanager& Manager() const;
    EnemyManager* Counter() const;
    engine::GameObject& Player() const;
    InputHandler& Input() const;
    StateManager& States() const;
    PlayerHealthManager& Health() const;
    // A guard of the level content by object name ("Guard 1").
    Enemy& Guard(const std::string& name) const;
    engine::GameObject* Find(const std::string& pathUnderLevel) const;
    // The level content's root object.
    engine::GameObject* Level() const { return levelRoot_; }

    // Presses the active button at `path`; fails the test (with why) when it cannot.
    void Click(const std::string& path);
    bool Shown(const std::string& path) const;
    std::string Label(const std::string& path) const;

    // Time.
    void Wait(double seconds);
    // Runs frames until `done` or `maxSeconds`; true when done.
    bool WaitUntil(const std::function<bool()>& done, double maxSeconds);

    // Movement: holds the axes that move the player along world direction `dir` (flattened) for
    // the current camera; zero stops.
    void Steer(const engine::Vec3& dir);
    void Stop();
    // Walks toward `target` until within `reach` or `until` holds; true when it got there.
    bool WalkTo(const engine::Vec3& target, float reach, double maxSeconds,
                const std::function<bool()>& until = {});
    // Set-up for a case that starts mid-level: the player is put at `position`, turned `yawDegrees`.
    void Place(const engine::Vec3& position, float yawDegrees = 0);

    // Analytics events logged so far, in order.
    std::vector<std::string> Events() const;
    bool Logged(const std::string& event) const;

private:
    PlayOptions options_;
    std::unique_ptr<cellbreak::GameSession> session_;
    engine::GameObject* levelRoot_ = nullptr;
};

}  // namespace playtest
