#include "app/autoplay/BotController.h"

#include "app/autoplay/StealthPlanner.h"
#include "content/GameSession.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/Ui.h"
#include "game/level/Gamemanager.h"
#include "game/player/InputHandler.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/PickLocks.h"

#include <algorithm>
#include <cmath>

namespace cellbreak::autoplay {

namespace {

constexpr const char* kControls = "Canvas/GameplayButtons/";
// Seconds a take-down holds the player behind the guard.
constexpr float kTakeDownHold = 3.3f;
// The noise meter's fill above which a guard hears the player.
constexpr float kHearing = 0.3f;
// Seconds the next step must stay out of a camera's sweep before the bot takes it.
constexpr float kCrossing = 1.5f;
// Game seconds the bot follows one guard before it goes in to fight instead.
constexpr double kPatience = 25;
// A guard this near a patrol, in its room, joins in when the patrol sees the player.
constexpr float kCompany = 9.0f;
// Guards whose way round is priced each time the bot plans.
constexpr int kTargetsWeighed = 6;

float Flat(const engine::Vec3& a, const engine::Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A small deterministic mix of the seed, for the bot's own choices (how long it watches first).
double SeededFraction(std::uint64_t seed, int salt) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(salt) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return static_cast<double>(x % 10000) / 10000.0;
}

}  // namespace

BotController::BotController(GameSession& session, std::uint64_t seed,
                             std::function<void(const nlohmann::json&)> record)
    : session_(session), seed_(seed), record_(std::move(record)) {}

BotController::~BotController() = default;

bool BotController::Shown(const std::string& path) const {
    const engine::GameObject* object = session_.Ctx().world->Find(path);
    return object && object->ActiveInHierarchy();
}

std::string BotController::Label(const std::string& path) const {
    const engine::GameObject* object = session_.Ctx().world->Find(path);
    if (!object) return {};
    if (const auto* text = object->GetComponent<engine::Text>()) return text->text;
    if (const auto* label = object->GetComponent<engine::UILabel>()) return label->text;
    return {};
}

bool BotController::Press(const std::string& path) {
    return engine::Ui::ClickButton(*session_.Ctx().world, path).empty();
}

void BotController::Note(const char* kind, const nlohmann::json& extra) {
    const engine::Vec3 p = eyes_ ? eyes_->View().player : engine::Vec3{0, 0, 0};
    nlohmann::json fields = {{"level", levelIndex_ + 1},
                             {"x", std::round(static_cast<double>(p.x) * 100) / 100},
                             {"z", std::round(static_cast<double>(p.z) * 100) / 100},
                             {"health", eyes_ ? std::round(eyes_->View().health * 100.0f) : 0.0f}};
    for (auto it = extra.begin(); extra.is_object() && it != extra.end(); ++it) fields[it.key()] = it.value();
    session_.Ctx().trace->Record(kind, fields);
    if (record_) {
        nlohmann::json r = fields;
        r["kind"] = kind;
        record_(r);
    }
}

bool BotController::WaitForLevel() {
    engine::Context& ctx = session_.Ctx();
    bool ready = false;
    for (int frame = 0; frame < 20 * 60 && !ready; ++frame) {
        ready = ctx.scenes->ActiveSceneName() == "01" && Shown("Canvas/ObjectiveDialog/OKButton");
        if (ready) break;
        if (beforeFrame_ && !beforeFrame_()) return false;
        session_.Engine().RunFrames(1);
    }
    if (!ready) return false;
    Gamemanager* manager = Gamemanager::_gameManagerInstance.Get();
    if (!manager) return false;
    levelIndex_ = manager->LevelNo;
    const auto& records = LevelCatalogRecords();
    if (levelIndex_ < 0 || static_cast<std::size_t>(levelIndex_) >= records.size()) return false;
    alarmLoses_ = records[static_cast<std::size_t>(levelIndex_)].alarmLose;
    engine::GameObject* root = ctx.world->Find(records[static_cast<std::size_t>(levelIndex_)].name);
    if (!root) return false;
    eyes_ = std::make_unique<LevelEyes>(ctx, *root);
    eyes_->Look(ctx.time->GameTimeExact());
    planner_ = std::make_unique<StealthPlanner>(ctx, eyes_->View());
    planner_->SetAlarmLoses(alarmLoses_);
    const LevelView& v = eyes_->View();
    hostile_.assign(v.guards.size(), false);
    alive_.clear();
    for (const GuardView& g : v.guards) alive_.push_back(g.alive);
    cameraAlerted_.assign(v.cameras.size(), false);
    carStopped_.assign(v.cars.size(), false);
    // A player takes a moment to look at the level before moving; how long differs per run.
    holdUntil_ = 0.3 + 1.5 * SeededFraction(seed_, levelIndex_);
    return true;
}

LevelOutcome BotController::PlayLevel(double maxGameSeconds) {
    outcome_ = {};
    started_ = -1;
    if (!WaitForLevel()) {
        outcome_.decided = true;
        outcome_.why = "the level did not load";
        return outcome_;
    }
    engine::Engine& engine = session_.Engine();
    engine::Context& ctx = session_.Ctx();
    const double begin = ctx.time->RealtimeExact();
    // A level decided or past its time: the game's own countdown ends it first.
    while (!outcome_.decided && ctx.time->RealtimeExact() - begin < maxGameSeconds + 60) {
        Frame();
        if (outcome_.decided) break;
        if (started_ >= 0 && ctx.time->GameTimeExact() - started_ > maxGameSeconds) {
            outcome_.decided = true;
            outcome_.why = "time out";
            break;
        }
        if (beforeFrame_ && !beforeFrame_()) {
            outcome_.why = "stopped";
            break;
        }
        engine.RunFrames(1);
    }
    Stop();
    if (!outcome_.decided && outcome_.why.empty()) outcome_.why = "time out";
    eyes_->Look(ctx.time->GameTimeExact());
    outcome_.healthLeft = std::round(eyes_->View().health * 1000.0f) / 10.0f;
    return outcome_;
}

std::string WhyLevelLost(const LevelView& v, bool alarmLoses, bool keypadFailed, bool lockOpen) {
    if (v.health <= 0.001f) return "beaten";
    if (keypadFailed) return "wrong codes";
    if (lockOpen) return "lock timed out";
    if (v.countdown == "000") return "time out";
    // A camera that loses the level keeps its alert colour for seconds after the sighting.
    bool sighted = false;
    for (const CameraView& c : v.cameras) sighted = sighted || (c.losesLevel && c.alerted);
    if (alarmLoses && v.alarm && sighted) return "seen by a camera";
    return "lost";
}

std::string BotController::WhyLost() const {
    return WhyLevelLost(eyes_->View(), alarmLoses_, keypadFailed_, sawLock_ && lockOpen_);
}

bool BotController::HandleDialogs() {
    engine::Context& ctx = session_.Ctx();
    const double real = ctx.time->RealtimeExact();
    if (Shown("Canvas/WinDialog")) {
        outcome_.decided = true;
        outcome_.won = true;
        outcome_.timeToWin = std::round((ctx.time->GameTimeExact() - started_) * 10.0) / 10.0;
        Note("bot_won", {{"time", outcome_.timeToWin}});
        return true;
    }
    if (Shown("Canvas/LoseDialog")) {
        eyes_->Look(ctx.time->GameTimeExact());
        outcome_.decided = true;
        outcome_.why = WhyLost();
        Note("bot_lost", {{"why", outcome_.why}});
        return true;
    }
    for (const char* dialog : {"Canvas/ObjectiveDialog", "Canvas/NotificationDialog"}) {
        if (!Shown(dialog)) continue;
        Stop();
        // Read it, then acknowledge.
        if (dialogSeen_ < 0) dialogSeen_ = real;
        if (real - dialogSeen_ >= 0.4 && Press(std::string(dialog) + "/OKButton")) {
            dialogSeen_ = -1;
            if (started_ < 0 && std::string(dialog) == "Canvas/ObjectiveDialog") {
                started_ = ctx.time->GameTimeExact();
                holdUntil_ += started_;
            }
        }
        return true;
    }
    dialogSeen_ = -1;
    // A full-screen ad or a pause holds the game: nothing to steer.
    if (ctx.time->TimeScale() == 0 && !Shown("LockCanvas/ClassicLock") && !Shown("LockCanvas/DigitalLock")) {
        Stop();
        return true;
    }
    return false;
}

bool BotController::HandleLocks() {
    engine::Context& ctx = session_.Ctx();
    const double real = ctx.time->RealtimeExact();
    const bool classic = Shown("LockCanvas/ClassicLock");
    const bool keypad = Shown("LockCanvas/DigitalLock");
    if (!classic && !keypad) {
        lockOpen_ = false;
        codeTried_ = 0;
        return false;
    }
    Stop();
    if (!lockOpen_) {
        lockOpen_ = true;
        sawLock_ = true;
        codeTried_ = 0;
        nextPress_ = real + 0.5;
        Note("bot_lock", {{"lock", classic ? "classic" : "keypad"}});
    }
    if (classic) {
        // The pick slides under the pins; a tap lifts it, and a pin still down above its tip is set.
        Gamemanager* manager = Gamemanager::_gameManagerInstance.Get();
        ClassLockPicking* lock = manager ? manager->_classicLockReference : nullptr;
        if (!lock || !lock->_referenceObject || lock->_pickingStatus) return true;
        const float tip = lock->_referenceObject->Position().x;
        for (PickLocks* pin : lock->_locks) {
            if (!pin || pin->_lockStatus) continue;
            if (std::abs(tip - pin->GetTransform().Position().x) < pin->_offset * 0.5f) {
                Press("LockCanvas/ClassicLock/Container");
                break;
            }
        }
        return true;
    }
    // The keypad shows three codes and allows three tries: each is tried in turn.
    if (real < nextPress_) return true;
    const std::string field = Label("LockCanvas/DigitalLock/PasswordField");
    if ((field == "Enter Code" || field == "Access Denied") && codeTried_ < 3) {
        const std::string code = Label("LockCanvas/DigitalLock/Combination" + std::to_string(codeTried_));
        for (char c : code) Press(std::string("LockCanvas/DigitalLock/Keypad/") + c);
        Press("LockCanvas/DigitalLock/Keypad/Return");
        ++codeTried_;
        if (codeTried_ == 3 && Label("LockCanvas/DigitalLock/PasswordField") == "Access Denied")
            keypadFailed_ = true;
        nextPress_ = real + 0.6;
    }
    return true;
}

void BotController::Steer(float worldX, float worldZ, float magnitude) {
    float h = 0, v = 0;
    const float length = std::sqrt(worldX * worldX + worldZ * worldZ);
    if (length > 1e-5f && magnitude > 0) {
        const float dx = worldX / length, dz = worldZ / length;
        // The keys move the player along the camera's flattened right and forward.
        engine::Vec3 forward{0, 0, 1}, right{1, 0, 0};
        if (engine::GameObject* player = session_.Ctx().world->FindWithTag("Player"))
            if (const auto* input = player->GetComponent<InputHandler>(); input && input->_camTransform) {
                forward = input->_camTransform->Forward();
                right = input->_camTransform->Right();
            }
        forward.y = right.y = 0;
        if (engine::SqrMagnitude(forward) > 1e-6f) forward = engine::Normalized(forward);
        if (engine::SqrMagnitude(right) > 1e-6f) right = engine::Normalized(right);
        h = (dx * right.x + dz * right.z) * magnitude;
        v = (dx * forward.x + dz * forward.z) * magnitude;
    }
    session_.Ctx().input->SetAxis("Horizontal", std::clamp(h, -1.0f, 1.0f));
    session_.Ctx().input->SetAxis("Vertical", std::clamp(v, -1.0f, 1.0f));
}

void BotController::Stop() { Steer(0, 0, 0); }

void BotController::SteerAlong(const engine::Vec3& target, float speed) {
    const engine::Vec3 p = eyes_->View().player;
    Steer(target.x - p.x, target.z - p.z, speed);
}

void BotController::Frame() {
    engine::Context& ctx = session_.Ctx();
    now_ = ctx.time->GameTimeExact();
    if (HandleDialogs()) return;
    if (HandleLocks()) return;
    const LevelView& v = eyes_->Look(now_);
    planner_->Refresh();

    // Sightings, each counted once as it happens.
    for (std::size_t i = 0; i < v.guards.size(); ++i) {
        const GuardView& g = v.guards[i];
        const bool after = g.alive && now_ - g.lastRunning < 2.5;
        if (after && !hostile_[i]) {
            ++outcome_.timesSeen;
            Note("bot_seen", {{"by", g.name}});
        }
        hostile_[i] = after;
        // A guard seen to go down; one dropped by the car comes alive first.
        if (alive_[i] && !g.alive) {
            ++outcome_.kills;
            Note("bot_down", {{"guard", g.name}});
        }
        alive_[i] = g.alive;
    }
    for (std::size_t i = 0; i < v.cameras.size(); ++i) {
        if (v.cameras[i].alerted && !cameraAlerted_[i]) {
            ++outcome_.timesSeen;
            Note("bot_seen", {{"by", "camera"}});
        }
        cameraAlerted_[i] = v.cameras[i].alerted;
    }
    for (std::size_t i = 0; i < v.cars.size(); ++i) {
        if (v.cars[i].stopped && !carStopped_[i]) {
            ++outcome_.timesSeen;
            Note("bot_seen", {{"by", "police car"}});
        }
        carStopped_[i] = v.cars[i].stopped;
    }
    // How fast the crouched walk goes, as measured on the way.
    if (v.crouched && now_ > lastStepAt_ + 0.2) {
        if (lastStepAt_ > 0)
            crouchSpeed_ = std::clamp(
                std::max(crouchSpeed_, Flat(v.player, lastStep_) / static_cast<float>(now_ - lastStepAt_)),
                0.5f, 3.0f);
        lastStep_ = v.player;
        lastStepAt_ = now_;
    } else if (!v.crouched) {
        lastStepAt_ = 0;
    }
    if (v.health < lastHealth_ - 1e-4f) hurtAt_ = now_;
    lastHealth_ = v.health;
    const double real = ctx.time->RealtimeExact();
    if (now_ >= nextNote_) {
        Note("bot");
        nextNote_ = now_ + 0.25;
    }
    if (v.takeDownShown && real >= nextPress_ && TakeDownUnwatched()) {
        Stop();
        if (Press(std::string(kControls) + "TakeDownButton")) {
            ++outcome_.takedowns;
            Note("bot_takedown");
        }
        nextPress_ = real + 0.5;
        return;
    }
    if (Fight()) return;
    // Crouched, the foot-steps stay under what a guard hears.
    if (!v.crouched && real >= nextPress_) {
        Press(std::string(kControls) + "CrouchButton");
        nextPress_ = real + 0.3;
        Stop();
        return;
    }
    if (now_ < holdUntil_) {
        Stop();
        return;
    }
    Stalk();
}

bool BotController::OutOfSweeps(engine::Vec3& out) {
    const LevelView& v = eyes_->View();
    // The nearest place no camera that loses the level covers from the moment the bot could
    // get there (at a crouch) until a while after.
    auto clear = [&](const engine::Vec3& p) {
        const float reach = Flat(p, v.player) / 0.9f;
        for (const CameraView& c : v.cameras)
            if (c.losesLevel && c.CoversWithin(p.x, p.z, reach + 2.0f, 0.7f)) return false;
        return true;
    };
    return planner_->NearestWhere(v.player, clear, out, 16) || planner_->NearestHiding(v.player, out);
}

bool BotController::TakeDownUnwatched() const {
    const LevelView& v = eyes_->View();
    // The guard in reach; the take-down holds the player behind it for three seconds.
    const GuardView* guard = nullptr;
    float best = 2.5f;
    for (const GuardView& g : v.guards)
        if (g.alive && Flat(g.position, v.player) < best) best = Flat(g.position, v.player), guard = &g;
    if (!guard) return true;
    const engine::Vec3 at = guard->position - guard->forward * 0.7f;
    for (const CameraView& c : v.cameras)
        if (c.CoversWithin(at.x, at.z, kTakeDownHold, 0.4f) ||
            c.CoversWithin(v.player.x, v.player.z, 0.5f, 0.4f))
            return false;
    return true;
}

bool BotController::Fight() {
    const LevelView& v = eyes_->View();
    int foe = -1;
    float best = 12;
    for (std::size_t i = 0; i < v.guards.size(); ++i) {
        const GuardView& g = v.guards[i];
        if (!g.alive) continue;
        const float d = Flat(g.position, v.player);
        engine::Vec3 toPlayer = v.player - g.position;
        toPlayer.y = 0;
        const bool facing = d > 1e-3f && glm::dot(g.forward, toPlayer / d) > 0.6f;
        // Running at the player, or close by and turned to him, or hitting him (the health bar drops).
        const bool after = now_ - g.lastRunning < 2.5 || (d < 2.2f && (facing || now_ - hurtAt_ < 3));
        if (after && d < best) best = d, foe = static_cast<int>(i);
    }
    if (foe < 0) return false;
    const GuardView& g = v.guards[static_cast<std::size_t>(foe)];
    engine::Vec3 to = g.position - v.player;
    to.y = 0;
    const float d = engine::Magnitude(to);
    // Close in, then keep facing it while swinging; where a camera would see the step and lose
    // the level, hold the ground and let the guard come.
    bool cameraAhead = false;
    if (alarmLoses_ && d > 1e-3f) {
        const engine::Vec3 ahead = v.player + to / d * 0.8f;
        for (const CameraView& c : v.cameras)
            if (c.losesLevel && c.now.halfX > 0 && c.now.Contains(ahead.x, ahead.z, 1.0f)) cameraAhead = true;
    }
    // Caught where a camera that loses the level sweeps: out of its sweep first, and let the
    // guard follow there.
    engine::Vec3 away;
    if (alarmLoses_ && CameraComing(v.player) && OutOfSweeps(away))
        SteerAlong(away);
    else
        SteerAlong(g.position, cameraAhead ? (d > 1.1f ? 0.0f : 0.2f) : d > 1.1f ? 1.0f : 0.35f);
    const double real = session_.Ctx().time->RealtimeExact();
    // No swing from a crouch: stand up to fight.
    if (v.crouched && real >= nextPress_) {
        Press(std::string(kControls) + "CrouchButton");
        nextPress_ = real + 0.2;
    } else if (d < 1.8f && d > 1e-3f && glm::dot(v.playerForward, to / d) > 0.6f && real >= nextPress_) {
        if (!Press(std::string(kControls) + "BatButton")) Press(std::string(kControls) + "PunchButton");
        nextPress_ = real + 0.5;
    }
    if (now_ >= nextFightNote_) {
        Note("bot_fight", {{"with", g.name}, {"d", std::round(d * 100) / 100}, {"health", v.health}});
        nextFightNote_ = now_ + 0.25;
    }
    return true;
}

bool BotController::CameraComing(const engine::Vec3& at) const {
    for (const CameraView& c : eyes_->View().cameras)
        if (c.losesLevel && c.CoversWithin(at.x, at.z, 1.2f, 0.8f)) return true;
    return false;
}

bool BotController::CanCatch(const GuardView& g, const std::vector<engine::Vec3>& path) const {
    if (!g.patrolling || g.route.size() < 2) return true;
    // Alone in its room, a patrol that turns round on the follower is one fight, which is won;
    // with company, the others join in.
    bool company = false;
    for (const GuardView& other : eyes_->View().guards)
        for (const Footprint& room : g.rooms)
            if (&other != &g && other.alive && room.Contains(other.position.x, other.position.z) &&
                Flat(other.position, g.position) < kCompany)
                company = true;
    if (!company) return true;
    float length = 0;
    engine::Vec3 from = eyes_->View().player;
    for (const engine::Vec3& p : path) length += Flat(from, p), from = p;
    const float speed = engine::Magnitude(g.velocity);
    if (speed < 0.3f) {
        // Standing at a point: it turns once its pause is over.
        const double standing = g.standingSince >= 0 ? now_ - g.standingSince : 0;
        return length / crouchSpeed_ < kPatrolPause - static_cast<float>(standing);
    }
    // Walking towards the player, it comes into reach on its own.
    const engine::Vec3 heading = g.velocity / speed;
    const engine::Vec3 player = eyes_->View().player;
    if ((g.position.x - player.x) * heading.x + (g.position.z - player.z) * heading.z < 0) return true;
    // The point it walks to: the route point most nearly straight ahead.
    const engine::Vec3* stop = nullptr;
    float straightest = 0.7f;
    for (const engine::Vec3& p : g.route) {
        const float d = Flat(p, g.position);
        if (d < 0.3f) continue;
        const float c = ((p.x - g.position.x) * heading.x + (p.z - g.position.z) * heading.z) / d;
        if (c > straightest) straightest = c, stop = &p;
    }
    if (!stop) return true;
    // Behind it at the stop: the way to its back now, then as far again as it still walks.
    const float walk = Flat(*stop, g.position);
    return (length + walk) / crouchSpeed_ < walk / speed + kPatrolPause;
}

void BotController::Stalk() {
    const LevelView& v = eyes_->View();
    StealthPlanner& plan = *planner_;
    int px, pz;
    plan.CellOf(v.player, px, pz);
    // A camera whose sighting loses the level sweeps this way: out of its sweep first.
    if (alarmLoses_ && CameraComing(v.player)) {
        engine::Vec3 hide;
        if (OutOfSweeps(hide)) {
            SteerAlong(hide);
            return;
        }
    }
    // Seen where it stands: into the nearest cover first.
    if (plan.CellDanger(px, pz) >= 2 && !bold_) {
        engine::Vec3 hide;
        if (plan.NearestHiding(v.player, hide)) {
            SteerAlong(hide);
            return;
        }
    }
    if (now_ >= nextPlan_) {
        nextPlan_ = now_ + 0.2;
        // The guard nearest to reach from behind; the current one is kept while it can be reached.
        std::vector<std::pair<float, int>> order;
        for (std::size_t i = 0; i < v.guards.size(); ++i)
            if (v.guards[i].alive)
                order.push_back({Flat(v.guards[i].position, v.player), static_cast<int>(i)});
        std::sort(order.begin(), order.end());
        if (target_ >= 0 && (static_cast<std::size_t>(target_) >= v.guards.size() ||
                             !v.guards[static_cast<std::size_t>(target_)].alive))
            target_ = -1;
        if (target_ >= 0) {
            auto it =
                std::find_if(order.begin(), order.end(), [&](const auto& o) { return o.second == target_; });
            if (it != order.end()) std::rotate(order.begin(), it, it + 1);
        }
        plan.AllowLockZones(false);
        path_.clear();
        pathReaches_ = false;
        // Of the nearest few, the one whose hidden way round to its back is cheapest; the
        // current one is kept unless another is clearly cheaper. One that can be caught before
        // it turns is preferred, one that cannot is followed only when nothing better is in reach.
        int tried = 0, fallback = -1;
        float bestCost = 0;
        std::vector<engine::Vec3> fallbackPath;
        for (const auto& [distance, i] : order) {
            if (++tried > kTargetsWeighed) break;
            const GuardView& g = v.guards[static_cast<std::size_t>(i)];
            bool reached = false;
            auto path = plan.FindPath(v.player, g.position - g.forward * 0.75f, reached);
            if (!reached) continue;
            if (!CanCatch(g, path)) {
                if (fallback < 0) fallback = i, fallbackPath = std::move(path);
                continue;
            }
            const float cost = plan.LastCost() * (i == target_ ? 0.75f : 1.0f);
            if (pathReaches_ && cost >= bestCost) continue;
            target_ = i;
            path_ = std::move(path);
            pathReaches_ = true;
            lastCatchable_ = now_;
            bestCost = cost;
            (void)distance;
        }
        // A guard that could be caught a moment ago is waited for a little first.
        if (!pathReaches_ && fallback >= 0 && (target_ == fallback || now_ - lastCatchable_ > 4.0)) {
            target_ = fallback;
            path_ = std::move(fallbackPath);
            pathReaches_ = true;
        }
        if (!pathReaches_) {
            // No guard to reach: a door to open, else as near the nearest guard as cover allows.
            plan.AllowLockZones(true);
            for (const auto& door : v.doors) {
                if (!door.armed) continue;
                bool reached = false;
                auto path = plan.FindPath(v.player, door.zone, reached);
                if (reached) {
                    path_ = std::move(path);
                    pathReaches_ = true;
                    break;
                }
            }
            plan.AllowLockZones(false);
        }
        if (target_ != lastTarget_) {
            lastTarget_ = target_;
            targetSince_ = now_;
        }
        if (pathReaches_) lastReached_ = now_;
        bold_ = !pathReaches_ && now_ - lastReached_ > 14.0;
        // A patrol followed for long without getting behind it (it walks faster than a crouch):
        // go in and fight it, unless a camera that loses the level watches where it stands.
        if (pathReaches_ && target_ >= 0 && now_ - targetSince_ > kPatience) {
            const GuardView& g = v.guards[static_cast<std::size_t>(target_)];
            bool watched = false;
            for (const CameraView& c : v.cameras)
                watched = watched ||
                          (alarmLoses_ && c.losesLevel && c.CoversWithin(g.position.x, g.position.z, 8, 1));
            if (!watched) {
                bold_ = true;
                path_ = plan.FindPath(v.player, g.position - g.forward * 0.75f, pathReaches_, true);
            }
        }
        if (!pathReaches_ && !order.empty()) {
            // The way in to the guard picked last (else the nearest) as if nothing watched it:
            // kept waiting too long, go in anyway and fight whoever sees; else wait at its last
            // step out of every watcher's way for them to turn away.
            const int waitFor = target_ >= 0 ? target_ : order.front().second;
            const GuardView& g = v.guards[static_cast<std::size_t>(waitFor)];
            bool whole = false;
            path_ = plan.FindPath(v.player, g.position - g.forward * 0.75f, whole, true);
            if (!bold_) {
                // Up to the first step seen now, back to the last one nothing may see soon.
                std::size_t seen = 0, hidden = 0;
                for (; seen < path_.size(); ++seen) {
                    int cx, cz;
                    plan.CellOf(path_[seen], cx, cz);
                    const int danger = plan.CellDanger(cx, cz);
                    if (danger == 2) break;
                    if (danger == 0) hidden = seen + 1;
                }
                path_.resize(hidden);
            }
        }
    }
    if (path_.empty()) {
        Stop();
        return;
    }
    // Drop the points already passed.
    while (path_.size() > 1 && Flat(path_.front(), v.player) < 0.3f) path_.erase(path_.begin());
    const engine::Vec3 aim = path_[std::min<std::size_t>(1, path_.size() - 1)];
    // Foot-steps still loud at the edge of a guard's room: let them fade first.
    if (v.noise > kHearing && !plan.QuietNeeded(v.player.x, v.player.z, 0.3f) &&
        plan.QuietNeeded(aim.x, aim.z, 0.5f)) {
        Stop();
        return;
    }
    // A camera that loses the level sweeps over the next steps soon: wait for it to pass,
    // where it stands is out of the sweep for now.
    if (alarmLoses_ && !bold_) {
        bool coming = false;
        for (const CameraView& c : v.cameras)
            coming = coming || (c.losesLevel && c.CoversWithin(aim.x, aim.z, kCrossing, 0.6f));
        if (coming) {
            Stop();
            return;
        }
    }
    // Something sees the next step now: wait for it to turn away.
    int ax, az;
    plan.CellOf(aim, ax, az);
    if (plan.CellDanger(ax, az) == 2 && !bold_) {
        Stop();
        return;
    }
    if (path_.size() == 1 && Flat(aim, v.player) < 0.15f) {
        Stop();
        return;
    }
    // Unstick: walking without getting anywhere.
    if (now_ < unstickUntil_) {
        Steer(unstickDir_.x, unstickDir_.z, 1);
        return;
    }
    if (Flat(stuckAt_, v.player) > 0.25f) {
        stuckAt_ = v.player;
        stuckSince_ = now_;
    } else if (now_ - stuckSince_ > 2.0) {
        const engine::Vec3 to = aim - v.player;
        const float side = SeededFraction(seed_, static_cast<int>(now_ * 10)) < 0.5 ? 1.0f : -1.0f;
        unstickDir_ = {-to.z * side, 0, to.x * side};
        unstickUntil_ = now_ + 0.6;
        stuckSince_ = now_ + 0.6;
    }
    SteerAlong(aim);
}

}  // namespace cellbreak::autoplay
