/*
 * Publishes game operations as named commands with JSON arguments. Registration stores a small
 * handler per command; when one runs, it typically asks a lookup function for the current
 * instance, converts the arguments, calls the member function and wraps the answer in a Result.
 * Because the lookup happens on each run, commands can be registered before the instance exists
 * and later reach whichever one is current. Some handlers keep a pointer to the Context given at
 * registration, so that object must outlive the commands.
 */
#include "content/scenes/GameCommands.h"

#include "engine/core/CommandArgs.h"
#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/level/EnemyManager.h"
#include "game/level/Gamemanager.h"
#include "game/security/Enemy.h"
#include "monetization/core/FirebaseManager.h"

#include <string>

namespace cellbreak {

namespace {

using Result = engine::Commands::Result;
using Args = nlohmann::json;
using KalvorSdk::Firebase::FirebaseManager;

// Integers out of int range are refused, not wrapped.
int Int(const Args& args, std::size_t i) { return engine::command_args::Int(args, i); }
// at() throws when the argument is missing and get<bool>() throws on a non-boolean, so 1 is not
// taken for true. The handlers below do not catch either exception.
bool Bool(const Args& args, std::size_t i) { return args.at(i).get<bool>(); }
std::string Text(const Args& args, std::size_t i) { return args.at(i).get<std::string>(); }

// Registers "<Type>.<operation>" with a handler that runs only while `live()` answers an instance.
template <class T, class Live, class F>
void Add(engine::Commands& commands, const std::string& type, Live live, const std::string& operation,
         int arity, F body) {
    // The handler outlives this call, so it captures by value; `live` is stored as a function and
    // not as its answer, which would go stale once the instance is gone.
    const std::string name = type + "." + operation;
    commands.Register(name, arity, [name, type, live, body](const Args& args) -> Result {
        T* instance = live();
        if (!instance) return Result::Fail(name + ": no live " + type);
        return body(*instance, args);
    });
}

// An operation with no arguments and no answer.
template <class T, class Live>
void AddAction(engine::Commands& commands, const std::string& type, Live live, const std::string& operation,
               void (T::*method)()) {
    Add<T>(commands, type, live, operation, 0, [method](T& t, const Args&) {
        (t.*method)();
        return Result::Ok();
    });
}

// A null from one of these turns into the "no live" failure in Add(), so the bodies can take a
// reference.
Gamemanager* LiveManager() { return Gamemanager::_gameManagerInstance.Get(); }
EnemyManager* LiveEnemyManager() { return EnemyManager::_instance.Get(); }
FirebaseManager* LiveFirebase() { return FirebaseManager::Main.Get(); }

// A list getter's answer: the list, or null when a piece did not convert.
template <class T>
nlohmann::json ListValue(const std::optional<std::vector<T>>& list) {
    // Null and an empty array mean different things to the caller: null is a failed conversion, []
    // is a list with no elements.
    if (!list) return nullptr;
    nlohmann::json out = nlohmann::json::array();
    // The cast matters for vector<bool>, whose elements may be proxy objects in some standard
    // libraries; it makes each a plain bool before it becomes JSON.
    for (const auto& v : *list) out.push_back(static_cast<T>(v));
    return out;
}

}  // namespace

void RegisterGamemanagerCommands(engine::Commands& commands, engine::Context& ctx) {
    const std::string G = "Gamemanager";
    auto live = &LiveManager;

    // T is spelled out because it appears in none of Add's parameters, so the compiler cannot
    // deduce it. The arity has to cover the highest index the body reads: 1 for Text(a, 0), 2 for
    // the dialog command below.
    Add<Gamemanager>(commands, G, live, "displayObjectiveDialog", 1, [](Gamemanager& m, const Args& a) {
        m.displayObjectiveDialog(Text(a, 0));
        return Result::Ok();
    });
    Add<Gamemanager>(commands, G, live, "displayNotificaitonDialog", 1, [](Gamemanager& m, const Args& a) {
        m.displayNotificaitonDialog(Text(a, 0));
        return Result::Ok();
    });
    // (dialog, show); a dialog outside the list does nothing, as in the manager.
    Add<Gamemanager>(commands, G, live, "DialogWindow", 2, [](Gamemanager& m, const Args& a) {
        m.DialogWindow(static_cast<Dialogs>(Int(a, 0)), Bool(a, 1));
        return Result::Ok();
    });

    AddAction(commands, G, live, "OnObjectiveOK", &Gamemanager::OnObjectiveOK);
    AddAction(commands, G, live, "OnNotificationOK", &Gamemanager::OnNotificationOK);
    AddAction(commands, G, live, "OnPause", &Gamemanager::OnPause);
    AddAction(commands, G, live, "OnResume", &Gamemanager::OnResume);
    AddAction(commands, G, live, "OnRestart", &Gamemanager::OnRestart);
    AddAction(commands, G, live, "OnMainMenu", &Gamemanager::OnMainMenu);
    AddAction(commands, G, live, "OnNext", &Gamemanager::OnNext);
    AddAction(commands, G, live, "SkipLevel", &Gamemanager::SkipLevel);
    AddAction(commands, G, live, "Grant1000Reward", &Gamemanager::Grant1000Reward);
    AddAction(commands, G, live, "OnSkipLevelReward", &Gamemanager::OnSkipLevelReward);
    AddAction(commands, G, live, "OnCoinsReward", &Gamemanager::OnCoinsReward);
    AddAction(commands, G, live, "OnWeapon", &Gamemanager::OnWeapon);
    AddAction(commands, G, live, "OnSwitchWeapon", &Gamemanager::OnSwitchWeapon);
    AddAction(commands, G, live, "OnCrouching", &Gamemanager::OnCrouching);
    AddAction(commands, G, live, "OnRunning", &Gamemanager::OnRunning);
    AddAction(commands, G, live, "LoseGame", &Gamemanager::LoseGame);
    AddAction(commands, G, live, "OnPickLocking", &Gamemanager::OnPickLocking);
    AddAction(commands, G, live, "OnPickLockingComplete", &Gamemanager::OnPickLockingComplete);

    // The level countdown's seconds left, and the engine's global time scale: what a scenario
    // reads to see whether the level stands still.
    Add<Gamemanager>(commands, G, live, "_timer", 0,
                     [](Gamemanager& m, const Args&) { return Result::Ok(m._timer); });
    // Registered directly and not through Add(), so the time scale can be read while no
    // Gamemanager is live. The pointer is followed at run time, which gives the scale at that
    // moment.
    engine::Context* clock = &ctx;
    commands.Register("Time.timeScale", 0,
                      [clock](const Args&) { return Result::Ok(clock->time->TimeScale()); });

    // (state): 0 Win, 1 Lose.
    Add<Gamemanager>(commands, G, live, "OnGameDecision", 1, [](Gamemanager& m, const Args& a) {
        m.OnGameDecision(static_cast<GameStates>(Int(a, 0)));
        return Result::Ok();
    });
    Add<Gamemanager>(commands, G, live, "setAlarm", 1, [](Gamemanager& m, const Args& a) {
        m.setAlarm(Bool(a, 0));
        return Result::Ok();
    });
    Add<Gamemanager>(commands, G, live, "setEnemyKillCountText", 1, [](Gamemanager& m, const Args& a) {
        m.setEnemyKillCountText(Text(a, 0));
        return Result::Ok();
    });

    // The level's kill counter, which guards report to.
    const std::string E = "EnemyManager";
    auto liveEnemies = &LiveEnemyManager;
    Add<EnemyManager>(commands, E, liveEnemies, "OnEnemyKill", 1, [](EnemyManager& e, const Args& a) {
        e.OnEnemyKill(Bool(a, 0));
        return Result::Ok();
    });
    AddAction(commands, E, liveEnemies, "setKillCount", &EnemyManager::setKillCount);

    // A guard of the level by its object name ("Guard 1"): the take-down the player's button
    // starts, and the alert a noise or a fellow raises.
    engine::Context* context = &ctx;
    // Guards have no single live instance, so the world is searched on each run and the name is
    // compared exactly: "Guard 1" does not match "Guard 10".
    auto guard = [context](const std::string& operation, void (Enemy::*method)()) {
        const std::string name = "Enemy." + operation;
        context->commands->Register(name, 1, [context, name, method](const Args& a) -> Result {
            const std::string guardName = Text(a, 0);
            // The first guard with the name is acted on and the return ends the search, so a
            // second one of the same name is not reached.
            for (Enemy* enemy : context->world->FindObjectsOfType<Enemy>())
                if (enemy->GetGameObject().Name() == guardName) {
                    (enemy->*method)();
                    return Result::Ok();
                }
            return Result::Fail(name + ": no active guard named " + guardName);
        });
    };
    guard("takeEnemyDown", &Enemy::takeEnemyDown);
    guard("alert", &Enemy::alert);
}

void RegisterFirebaseCommands(engine::Commands& commands, engine::Context& ctx) {
    const std::string F = "FirebaseManager";
    auto live = &LiveFirebase;
    engine::Context* context = &ctx;

    // The arity of -1 leaves the argument count to the body, which accepts one or two. Add() tests
    // for an instance before the body runs, so without one the caller sees that failure even when
    // the count is wrong.
    Add<FirebaseManager>(commands, F, live, "LogEvent", -1, [context](FirebaseManager& f, const Args& a) {
        // (eventName) or (eventName, sender path); a sender that is not in the scene is absent.
        if (a.empty() || a.size() > 2) return Result::Fail("FirebaseManager.LogEvent takes 1 or 2 arguments");
        if (a.size() == 1) {
            f.LogEvent(Text(a, 0));
        } else {
            // An explicit null sender is passed on as nullptr; it must be tested before Text(),
            // which would throw on null.
            f.LogEvent(Text(a, 0), a.at(1).is_null() ? nullptr : context->world->Find(Text(a, 1)));
        }
        return Result::Ok();
    });
    // (screenName, sender path or null)
    Add<FirebaseManager>(commands, F, live, "SetScreen", 2, [context](FirebaseManager& f, const Args& a) {
        f.SetScreen(Text(a, 0), a.at(1).is_null() ? nullptr : context->world->Find(Text(a, 1)));
        return Result::Ok();
    });
    // (adUnit, adType, placement, adValue in micro-units, mediation)
    Add<FirebaseManager>(commands, F, live, "AdmobRevenue", 5, [context](FirebaseManager&, const Args& a) {
        // The function is static and gets the context, so the instance goes unused, but the
        // command still needs a live one because Add() checks. The value is read as 64 bits: 3000
        // currency units are 3,000,000,000 micro-units, more than a 32-bit int holds.
        FirebaseManager::AdmobRevenue(*context, Text(a, 0), Text(a, 1), Text(a, 2),
                                      a.at(3).get<std::int64_t>(), Text(a, 4));
        return Result::Ok();
    });

    Add<FirebaseManager>(commands, F, live, "Initialized", 0,
                         [](FirebaseManager& f, const Args&) { return Result::Ok(f.Initialized()); });
    Add<FirebaseManager>(commands, F, live, "dataLoaded", 0,
                         [](FirebaseManager& f, const Args&) { return Result::Ok(f.dataLoaded()); });
    Add<FirebaseManager>(commands, F, live, "OfflineEvents", 0,
                         [](FirebaseManager& f, const Args&) { return Result::Ok(f.OfflineEvents()); });

    Add<FirebaseManager>(commands, F, live, "GetString", 1, [](FirebaseManager& f, const Args& a) {
        return Result::Ok(f.GetString(Text(a, 0)));
    });
    Add<FirebaseManager>(commands, F, live, "GetBool", 1,
                         [](FirebaseManager& f, const Args& a) { return Result::Ok(f.GetBool(Text(a, 0))); });
    Add<FirebaseManager>(commands, F, live, "GetLong", 1,
                         [](FirebaseManager& f, const Args& a) { return Result::Ok(f.GetLong(Text(a, 0))); });
    Add<FirebaseManager>(commands, F, live, "GetDouble", 1, [](FirebaseManager& f, const Args& a) {
        return Result::Ok(f.GetDouble(Text(a, 0)));
    });
    Add<FirebaseManager>(commands, F, live, "GetStrings", 1, [](FirebaseManager& f, const Args& a) {
        return Result::Ok(f.GetStrings(Text(a, 0)));
    });
    // The bool, long and double lists come back as optionals, and ListValue() turns a missing one
    // into null.
    Add<FirebaseManager>(commands, F, live, "GetBools", 1, [](FirebaseManager& f, const Args& a) {
        return Result::Ok(ListValue(f.GetBools(Text(a, 0))));
    });
    Add<FirebaseManager>(commands, F, live, "GetLongs", 1, [](FirebaseManager& f, const Args& a) {
        return Result::Ok(ListValue(f.GetLongs(Text(a, 0))));
    });
    Add<FirebaseManager>(commands, F, live, "GetDoubles", 1, [](FirebaseManager& f, const Args& a) {
        return Result::Ok(ListValue(f.GetDoubles(Text(a, 0))));
    });

    // Try getters answer {"ok": read or not, "value": the output value}.
    auto tryGetter = [&](const std::string& operation, auto method, auto empty) {
        // The outer lambda may capture by reference because it is used only inside this function;
        // the handler it registers lives on and so copies `method` and `empty`.
        Add<FirebaseManager>(commands, F, live, operation, 1,
                             [method, empty](FirebaseManager& f, const Args& a) {
                                 // A fresh copy for each run, so one call's output cannot show up
                                 // in the next. The value is answered even when ok is false, as
                                 // the getter left it.
                                 auto value = empty;
                                 const bool ok = (f.*method)(Text(a, 0), value);
                                 nlohmann::json v = value;
                                 return Result::Ok({{"ok", ok}, {"value", v}});
                             });
    };
    tryGetter("TryGetString", &FirebaseManager::TryGetString, std::string());
    tryGetter("TryGetBool", &FirebaseManager::TryGetBool, false);
    // The third argument must have the getter's exact output type, since a copy of it is passed by
    // reference: a plain 0 would be an int and would not bind to a 64-bit output.
    tryGetter("TryGetLong", &FirebaseManager::TryGetLong, std::int64_t{0});
    tryGetter("TryGetDouble", &FirebaseManager::TryGetDouble, 0.0);
    tryGetter("TryGetStrings", &FirebaseManager::TryGetStrings, std::vector<std::string>());
    tryGetter("TryGetBools", &FirebaseManager::TryGetBools, std::vector<bool>());
    tryGetter("TryGetLongs", &FirebaseManager::TryGetLongs, std::vector<std::int64_t>());
    tryGetter("TryGetDoubles", &FirebaseManager::TryGetDoubles, std::vector<double>());
}

}  // namespace cellbreak
