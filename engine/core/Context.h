#pragma once
// The one explicit context through which components reach the engine's services.
// The Engine owns every service; a Context only refers to them.

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

class App;
class AnimationSystem;
class Audio;
class Commands;
class Dispatcher;
class Input;
class Invoker;
class Log;
class Navigation;
class Physics;
class Prefs;
class Random;
class Resources;
class RoutineScheduler;
class SceneManager;
class Time;
class Trace;
class Ui;
class World;

// Usage from a component: Ctx().time->DeltaTime(), Ctx().prefs->GetInt("Level").
class Context {
public:
    Time* time = nullptr;
    Log* log = nullptr;
    Prefs* prefs = nullptr;
    Random* random = nullptr;
    World* world = nullptr;
    SceneManager* scenes = nullptr;
    Resources* resources = nullptr;
    RoutineScheduler* routines = nullptr;
    Invoker* invoker = nullptr;
    Dispatcher* dispatcher = nullptr;
    App* app = nullptr;
    Physics* physics = nullptr;
    Navigation* navigation = nullptr;
    Input* input = nullptr;
    Audio* audio = nullptr;
    AnimationSystem* animation = nullptr;
    Ui* ui = nullptr;
    Trace* trace = nullptr;
    Commands* commands = nullptr;
    bool headless = true;

    // Services of the layers above the engine (the platform clients, for example), provided
    // by whoever assembles the run and looked up by type. Absent services read as nullptr.
    template <class T> void Provide(T* service) { services_[std::type_index(typeid(T))] = service; }
    template <class T> T* Get() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
