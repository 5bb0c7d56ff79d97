#pragma once
// Owns the scene objects and their components, runs the per-object hooks of a frame, and
// applies deferred destruction at the end of the frame.

#include "engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Context;

class World {
public:
    explicit World(Context& ctx) : ctx_(ctx) {}
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Context& Ctx() const { return ctx_; }

    // Creation. Objects start active, at the origin, under `parent` when given.
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Deferred destruction of an object with its children, or of one component.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Immediate destruction; never call it from inside a hook of the object being destroyed.
    void DestroyImmediate(GameObject* object);

    // While building (a scene or a prefab), Awake and OnEnable wait until the outermost
    // build ends, so builder code can set every field and reference first.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return buildDepth_ > 0; }

    // Lookup. Objects pending destruction are skipped.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // By name, or by a path of names from a root object joined with '/'.
    GameObject* Find(std::string_view path) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::vector<GameObject*> RootObjects() const;
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    void MarkPersistent(GameObject& object);

    // Frame phases (called by the Engine).
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void RunApplicationPause(bool paused);
    void RunApplicationQuit();
    void FlushDestroyed();
    // Scene change: destroys every object that is not persistent, now.
    void DestroySceneObjects();
    // Shutdown: destroys everything, now.
    void Clear();

    // Object bookkeeping used by GameObject and Component.
    void OnComponentAdded(GameObject& object, Component& component);
    void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void OnComponentEnabledChanged(Component& component);
    const std::vector<Component*>& AllComponents() const { return components_; }
    // Changes whenever a component joins or leaves AllComponents() or an object changes parent,
    // so a reader can keep what it found by type and place until the next change.
    std::uint64_t StructureVersion() const { return structureVersion_; }
    void OnParentChanged() { ++structureVersion_; }
    // A new transform change stamp, larger than every earlier one (see Transform::ChainStamp).
    std::uint64_t NextTransformStamp() { return ++transformStamp_; }

private:
    void Awaken(GameObject& object);
    void EnableTree(GameObject& object);
    void DisableTree(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void EnsureStarted(Component& c);
    // OnEnable has run for `c`: one that has not started joins the components to start.
    void NoteEnabled(Component& c);
    template <class F>
    void RunPass(int list, unsigned hook, F&& f);
    void DropStarted();

    // The passes' lists: the components whose type has the hook, in the order they were added.
    static constexpr int kFixedList = 0, kUpdateList = 1, kLateList = 2, kNoList = 3;
    static constexpr unsigned kListHooks[3] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};

    Context& ctx_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // A pass visits, in the order components were added, those whose type has its hook and
    // those that have not started (every pass starts what it visits first). Components enabled
    // but not started wait in `awaitingStart_`, in that order too, so components that lack the
    // hook and have started (most of them) cost a pass nothing.
    std::vector<Component*> hookLists_[3];
    std::vector<Component*> awaitingStart_;
    // Changes when a list loses entries or gains one out of order: a running pass finds its place
    // again by the order of the component it visited last.
    std::uint64_t listsVersion_ = 0;
    std::uint64_t nextOrder_ = 1;
    std::vector<GameObject*> pendingAwake_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    int buildDepth_ = 0;
    long long startPassFrame_ = -1;
    bool componentsDirty_ = false;
    std::uint64_t transformStamp_ = 0;
    std::uint64_t structureVersion_ = 0;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (c->GetGameObject().DestroyPending()) continue;
        if (!includeInactive && !c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : components_) {
        if (c->GetGameObject().DestroyPending()) continue;
        if (!includeInactive && !c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace engine
