/*
 * Drives a complete game session from a test: it starts the session, loads a level, then feeds it
 * button presses and movement axes while running the engine's clock. The constructor goes through
 * the splash scene into EnterLevel, which finds the level's root object and, by default,
 * acknowledges the objective. After that the test alternates between input (Click, Steer),
 * simulated time (Wait, WaitUntil, WalkTo) and reading state back (Shown, Label, Logged). Input
 * alone does not advance the game; a test has to run time for it to take effect. The live objects
 * are looked up afresh on request, while the level root is kept in levelRoot_ and renewed by
 * EnterLevel.
 */
#include "tests/content/playtest/Playthrough.h"

#include "app/scenario/ScenarioRunner.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/Ui.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"
#include "game/player/Camera_Follow.h"
#include "game/player/InputHandler.h"
#include "game/player/PlayerHealthManager.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <gtest/gtest.h>

namespace playtest {

namespace {

// Runs one scenario step; an empty answer means success, and a failure prints the step's JSON. The
// ASSERT leaves only this function, so the caller carries on after a failed step.
void Step(cellbreak::GameSession& session, const nlohmann::json& step) {
    const std::string why = cellbreak::RunScenarioStep(session, step, {});
    ASSERT_EQ(why, "") << step.dump();
}

}  // namespace

Playthrough::Playthrough(int index, const nlohmann::json& prefs, PlayOptions options) : options_(options) {
    nlohmann::json all = prefs;
    // Written after the copy, so the index argument wins over a "SelectedLevel" already in prefs.
    all["SelectedLevel"] = index;
    // Ads fill and close on their own; the timed interstitial never comes, so a long walk is not
    // interrupted by an ad.
    const nlohmann::json profile =
        cellbreak::SelfClosingAdsProfile(all, static_cast<std::uint64_t>(options_.seed));
    cellbreak::SessionOptions sessionOptions;
    sessionOptions.seed = static_cast<std::uint64_t>(options_.seed);
    if (options_.touch) sessionOptions.inputMode = "mobile";
    session_ = std::make_unique<cellbreak::GameSession>(profile, sessionOptions);
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(session_->Ok()) << (session_->Errors().empty() ? "" : session_->Errors().front());
    // The shipped level files (the scene registers them itself once it takes them from the
    // catalog; registering first keeps this the same either way).
    engine::Context& ctx = session_->Ctx();
    const auto& records = cellbreak::LevelCatalogRecords();
    // Only the first record's name is looked up; finding it is taken to mean the whole catalog is
    // registered.
    if (!records.empty() && !ctx.resources->Has("Level/" + records.front().name)) {
        const auto loaded = cellbreak::RegisterLevelCatalog(ctx);
        EXPECT_TRUE(loaded);
    }
    session_->Start("Splash");
    Step(*session_, {{"wait", 1.0}});
    Step(*session_, {{"load", "01"}});
    EnterLevel();
}

void Playthrough::EnterLevel() {
    engine::Context& ctx = session_->Ctx();
    // Cleared before waiting, so that if an assertion below ends this early, Find answers null
    // instead of searching the previous level's root.
    levelRoot_ = nullptr;
    Step(*session_, {{"wait_scene", "01"}, {"timeout", 8}});
    // The scene is built; its manager has set up the level and shows the objective.
    ASSERT_TRUE(WaitUntil([&] { return Shown("Canvas/ObjectiveDialog/OKButton"); }, 2.0)) << "the objective";
    const auto& records = cellbreak::LevelCatalogRecords();
    // The number comes from the manager, not from the constructor's index, since a level picked
    // later in the menu can differ from the one the session began with.
    const int index = Manager().LevelNo;
    const std::string name = index >= 0 && static_cast<std::size_t>(index) < records.size()
                                 ? records[static_cast<std::size_t>(index)].name
                                 : "";
    levelRoot_ = ctx.world->Find(name);
    EXPECT_NE(levelRoot_, nullptr) << "level content " << name;
    if (options_.acknowledge) Acknowledge();
}

void Playthrough::Acknowledge() {
    Step(*session_, {{"wait", 0.5}});
    Click("Canvas/ObjectiveDialog/OKButton");
    if (!options_.touch) {
        // Keys instead of the on-screen stick: the player and the camera read the desktop axes.
        Input()._currentInputMode = InputMode::Desktop;
        // The camera rig is optional here, whereas the player's InputHandler has to exist.
        if (Camera_Follow* rig = Camera_Follow::getInstance()) rig->_inputMode = InputMode::Desktop;
    }
    Wait(0.1);
}

Playthrough::~Playthrough() = default;

engine::Context& Playthrough::Ctx() { return session_->Ctx(); }

// These accessors dereference what they look up, so they need a loaded level scene. Fetch them
// again after a reload instead of keeping the references.
Gamemanager& Playthrough::Manager() const { return *Gamemanager::_gameManagerInstance.Get(); }
EnemyManager* Playthrough::Counter() const { return EnemyManager::_instance.Get(); }

engine::GameObject& Playthrough::Player() const { return *session_->Ctx().world->FindWithTag("Player"); }
InputHandler& Playthrough::Input() const { return *Player().GetComponent<InputHandler>(); }
StateManager& Playthrough::States() const { return *Player().GetComponent<StateManager>(); }
PlayerHealthManager& Playthrough::Health() const { return *Player().GetComponent<PlayerHealthManager>(); }

Enemy& Playthrough::Guard(const std::string& name) const {
    engine::GameObject* object = Find(name);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<Enemy>();
}

// Paths here start below the level root, unlike those of Click, Shown and Label, which are looked
// up in the whole world.
engine::GameObject* Playthrough::Find(const std::string& pathUnderLevel) const {
    if (!levelRoot_) return nullptr;
    engine::Transform* t = levelRoot_->GetTransform().Find(pathUnderLevel);
    return t ? &t->GetGameObject() : nullptr;
}

void Playthrough::Click(const std::string& path) {
    const std::string why = engine::Ui::ClickButton(*session_->Ctx().world, path);
    EXPECT_EQ(why, "") << path;
}

bool Playthrough::Shown(const std::string& path) const {
    const engine::GameObject* object = session_->Ctx().world->Find(path);
    // A missing object counts as not shown, and so does an active one under an inactive parent.
    return object && object->ActiveInHierarchy();
}

std::string Playthrough::Label(const std::string& path) const {
    const engine::GameObject* object = session_->Ctx().world->Find(path);
    // A missing object or text yields a marker holding the path, so a failed comparison in a test
    // tells what was not found.
    if (!object) return "<no " + path + ">";
    if (auto* text = object->GetComponent<engine::Text>()) return text->text;
    if (auto* label = object->GetComponent<engine::UILabel>()) return label->text;
    return "<no text at " + path + ">";
}

void Playthrough::Wait(double seconds) { session_->Engine().RunFor(seconds); }

bool Playthrough::WaitUntil(const std::function<bool()>& done, double maxSeconds) {
    return session_->Engine().RunUntil(done, maxSeconds);
}

// Turns a world direction into the two axis values by projecting it on the camera's ground axes.
// With camera forward (1,0,0) and right (0,0,-1), dir (0,0,2) becomes (0,0,1), giving h = -1 and v
// = 0.
void Playthrough::Steer(const engine::Vec3& dir) {
    engine::Vec3 flat{dir.x, 0, dir.z};
    float h = 0, v = 0;
    // Compares squared length, so anything shorter than about 0.0001 leaves both axes at zero;
    // this is how Stop works, and it avoids normalizing a zero vector.
    if (engine::SqrMagnitude(flat) > 1e-8f) {
        flat = engine::Normalized(flat);
        // The player moves along the camera's flattened right and forward.
        engine::Vec3 forward{0, 0, 1}, right{1, 0, 0};
        if (InputHandler& input = Input(); input._camTransform) {
            forward = input._camTransform->Forward();
            right = input._camTransform->Right();
        }
        // Flattening shortens the vectors of a tilted camera, so they are normalized again:
        // looking 60 degrees down, forward keeps a ground length of only 0.5.
        forward.y = 0;
        right.y = 0;
        forward = engine::Normalized(forward);
        right = engine::Normalized(right);
        h = glm::dot(flat, right);
        v = glm::dot(flat, forward);
    }
    // Both axes are written together, so nothing of an earlier direction remains.
    session_->Ctx().input->SetAxis("Horizontal", h);
    session_->Ctx().input->SetAxis("Vertical", v);
}

void Playthrough::Stop() { Steer({0, 0, 0}); }

// Steers anew toward the target whenever the condition is tested, which corrects for a turning
// camera. A true `until` also returns true, so the result alone does not prove the target was
// reached.
bool Playthrough::WalkTo(const engine::Vec3& target, float reach, double maxSeconds,
                         const std::function<bool()>& until) {
    engine::Engine& engine = session_->Engine();
    const bool arrived = engine.RunUntil(
        [&] {
            const engine::Vec3 to = target - Player().GetTransform().Position();
            // Height is ignored: an offset of (0.1, 5, 0.2) measures about 0.22 and is within a
            // reach of 0.3.
            const bool there = std::sqrt(to.x * to.x + to.z * to.z) <= reach;
            if (there || (until && until())) return true;
            Steer(to);
            return false;
        },
        maxSeconds);
    // Releases the axes on a timeout too; otherwise the player would keep walking during later
    // waits.
    Stop();
    return arrived;
}

// Moves the player at once without touching the axes, so a direction still held by Steer stays in
// force.
void Playthrough::Place(const engine::Vec3& position, float yawDegrees) {
    engine::Transform& t = Player().GetTransform();
    t.SetPosition(position);
    t.SetEulerAngles({0, yawDegrees, 0});
}

std::vector<std::string> Playthrough::Events() const {
    std::vector<std::string> out;
    for (const auto& r : session_->Ctx().trace->Records())
        if (r.value("kind", "") == "event") out.push_back(r.value("name", ""));
    return out;
}

// Matches the exact name anywhere in the trace, so an event from before a restart within the same
// session can also satisfy it.
bool Playthrough::Logged(const std::string& event) const {
    for (const auto& name : Events())
        if (name == event) return true;
    return false;
}

}  // namespace playtest
