/*
 * Binds member functions of two menu screens to text names in a command registry, so a script can
 * drive the menus without holding a pointer to them. Registration stores only the name and the
 * member pointer; the target is looked up through its static instance when a command runs, so
 * commands can be registered before a screen exists and report a failure while none is live.
 * Arguments are checked before the target is looked up, and the call comes last.
 */
#include "frontend/FrontendCommands.h"

#include "engine/core/Commands.h"
#include "engine/core/Context.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/MainMenuManager.h"

#include <string>

namespace cellbreak {

namespace {

using Result = engine::Commands::Result;
using Args = nlohmann::json;

// Left without a general definition: only the two specialisations below have a body, so binding a
// command to another type needs its own specialisation first.
template <class T>
T* Live();
template <>
MainMenuManager* Live<MainMenuManager>() {
    return MainMenuManager::instance.Get();
}
template <>
LevelSelectionManager* Live<LevelSelectionManager>() {
    return LevelSelectionManager::instance.Get();
}

// A command without arguments on the live instance of T.
template <class T>
void Add(engine::Commands& commands, const std::string& type, const std::string& operation,
         void (T::*call)()) {
    const std::string name = type + "." + operation;
    // The handler captures name, type and call by value, because the references passed to Add may
    // be gone by the time the command runs.
    commands.Register(name, 0, [name, type, call](const Args&) -> Result {
        T* target = Live<T>();
        if (!target) return Result::Fail(name + ": no live " + type);
        (target->*call)();
        return Result::Ok();
    });
}

// A command with one integer argument.
template <class T>
void AddInt(engine::Commands& commands, const std::string& type, const std::string& operation,
            void (T::*call)(int)) {
    const std::string name = type + "." + operation;
    commands.Register(name, 1, [name, type, call](const Args& args) -> Result {
        // Unsigned values are compared as unsigned, since one above the signed 64-bit range would
        // not survive being read as long long. 3000000000 fails, 3 passes, and 3.0 fails because
        // it is a float. The test comes before get<int>, which would narrow an oversized number
        // silently.
        if (!args.is_array() || args.size() != 1 || !args[0].is_number_integer() ||
            (args[0].is_number_unsigned()
                 ? args[0].get<unsigned long long>() > 2147483647ull
                 : args[0].get<long long>() < -2147483648ll || args[0].get<long long>() > 2147483647ll))
            return Result::Fail(name + ": expected one integer within int range");
        T* target = Live<T>();
        if (!target) return Result::Fail(name + ": no live " + type);
        (target->*call)(args[0].get<int>());
        return Result::Ok();
    });
}

}  // namespace

void RegisterFrontendCommands(engine::Commands& commands, engine::Context&) {
    const std::string menu = "MainMenuManager";
    Add<MainMenuManager>(commands, menu, "NextMode", &MainMenuManager::NextMode);
    Add<MainMenuManager>(commands, menu, "ShowAdCount", &MainMenuManager::ShowAdCount);
    Add<MainMenuManager>(commands, menu, "FreeCoins", &MainMenuManager::FreeCoins);
    Add<MainMenuManager>(commands, menu, "OnPlay", &MainMenuManager::OnPlay);
    Add<MainMenuManager>(commands, menu, "OnBack", &MainMenuManager::OnBack);
    Add<MainMenuManager>(commands, menu, "ShowMediationDebugger", &MainMenuManager::ShowMediationDebugger);
    Add<MainMenuManager>(commands, menu, "OnRateUs", &MainMenuManager::OnRateUs);
    Add<MainMenuManager>(commands, menu, "QuorvaneOpen", &MainMenuManager::QuorvaneOpen);
    Add<MainMenuManager>(commands, menu, "soundons", &MainMenuManager::soundons);
    Add<MainMenuManager>(commands, menu, "soundoffs", &MainMenuManager::soundoffs);
    Add<MainMenuManager>(commands, menu, "OnStartGame", &MainMenuManager::OnStartGame);
    Add<MainMenuManager>(commands, menu, "OnQuitYes", &MainMenuManager::OnQuitYes);
    Add<MainMenuManager>(commands, menu, "OnQuitNo", &MainMenuManager::OnQuitNo);
    AddInt<MainMenuManager>(commands, menu, "OnLevelSelection", &MainMenuManager::OnLevelSelection);
    // The one operation here with a text argument, so it fits neither helper and repeats their
    // order by hand: arguments, live target, call.
    commands.Register(menu + ".LogEvent", 1, [](const Args& args) -> Result {
        if (!args.is_array() || args.size() != 1 || !args[0].is_string())
            return Result::Fail("MainMenuManager.LogEvent: expected one event name");
        MainMenuManager* target = MainMenuManager::instance.Get();
        if (!target) return Result::Fail("MainMenuManager.LogEvent: no live MainMenuManager");
        target->LogEvent(args[0].get<std::string>());
        return Result::Ok();
    });

    const std::string levels = "LevelSelectionManager";
    AddInt<LevelSelectionManager>(commands, levels, "UnlockLevel", &LevelSelectionManager::UnlockLevel);
    AddInt<LevelSelectionManager>(commands, levels, "MarkLevelComplete",
                                  &LevelSelectionManager::MarkLevelComplete);
    Add<LevelSelectionManager>(commands, levels, "RefreshLevels", &LevelSelectionManager::RefreshLevels);
}

}  // namespace cellbreak
