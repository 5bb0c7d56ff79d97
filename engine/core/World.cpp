/*
 * Drives objects and components from creation through their hooks to destruction. A new component
 * enters the hook lists at once, but Awake and OnEnable wait while a build is open or its object
 * is inactive. Frame passes then merge a hook list with the components awaiting Start, in the
 * order they were added. Destroy only marks and queues; FlushDestroyed later runs the destroy
 * hooks, prunes the raw pointer lists and frees the memory last. Flags such as awoken_ and
 * enabledCalled_ are set before the hook they guard, so a hook that calls back in doesn't run
 * twice.
 */
#include "engine/core/World.h"

#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/Invoker.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

// Clear still runs hooks and uses the context's routines and invoker, so these must outlive any
// components left here.
World::~World() { Clear(); }

GameObject& World::CreateGameObject(std::string name, GameObject* parent) {
    // Objects are held by pointer, so references to them stay valid when the vector grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent) {
        object.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object.transform_);
        object.RefreshActiveInHierarchy();
        object.transform_.Touch();
    }
    return object;
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    // Only the outermost end goes on: at depth 2 the first call leaves 1 and returns, the second
    // reaches 0 and awakens. An unmatched call does nothing.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // Objects are awoken in creation order; an Awake may create more, which join the list.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        GameObject* object = pendingAwake_[i];
        // Cleared before the hooks run, so a build begun by one of them can queue this object
        // again.
        object->awakeDeferred_ = false;
        // An object that is inactive now leaves the queue without Awake; EnableTree awakens it
        // once it becomes active.
        if (!object->destroyed_ && object->ActiveInHierarchy()) Awaken(*object);
    }
    pendingAwake_.clear();
}

void World::OnComponentAdded(GameObject& object, Component& component) {
    components_.push_back(&component);
    ++structureVersion_;
    // Orders only grow, so appending keeps the lists sorted, which the binary searches in RunPass
    // and NoteEnabled rely on. Appending moves no earlier entry, so listsVersion_ needn't change
    // here.
    component.order_ = nextOrder_++;
    for (int list = 0; list < kNoList; ++list)
        if (component.hooks_ & kListHooks[list]) hookLists_[list].push_back(&component);
    // A component added after this frame's start pass gets its first hooks next frame.
    if (startPassFrame_ == ctx_.time->FrameCount()) component.bornFrame_ = startPassFrame_;
    if (Building()) {
        if (!object.awakeDeferred_) {
            object.awakeDeferred_ = true;
            pendingAwake_.push_back(&object);
        }
        return;
    }
    if (!object.ActiveInHierarchy()) return;
    component.awoken_ = true;
    component.Awake();
    // Awake may have disabled the component, deactivated the object or queued either for
    // destruction, or OnEnable may already have run through a nested call, so the state is tested
    // afresh.
    if (component.enabled_ && !component.enabledCalled_ && object.ActiveInHierarchy() &&
        !component.destroyPending_) {
        component.enabledCalled_ = true;
        NoteEnabled(component);
        component.OnEnable();
    }
}

void World::Awaken(GameObject& object) {
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // Tested per component because a hook may deactivate the object; the remaining ones then
        // wait until it is enabled again.
        if (!object.ActiveInHierarchy()) return;
        if (c.destroyPending_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && !c.enabledCalled_ && object.ActiveInHierarchy() && !c.destroyPending_) {
            c.enabledCalled_ = true;
            NoteEnabled(c);
            c.OnEnable();
        }
    }
}

void World::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
    const bool now = object.ActiveInHierarchy();
    if (wasActiveInHierarchy && !now) DisableTree(object);
    if (!wasActiveInHierarchy && now) EnableTree(object);
}

void World::EnableTree(GameObject& object) {
    if (Building()) {
        if (!object.awakeDeferred_) {
            object.awakeDeferred_ = true;
            pendingAwake_.push_back(&object);
        }
    } else {
        Awaken(object);
    }
    const auto children = object.transform_.children_;  // a hook may reparent
    for (Transform* child : children) {
        GameObject& g = child->GetGameObject();
        // A child switched off by itself stays off, along with its subtree, when the parent comes
        // back.
        if (g.activeSelf_ && g.ActiveInHierarchy() && !g.destroyed_) EnableTree(g);
    }
}

void World::DisableTree(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // Routines stop even for a component that was already disabled, as OnDisable is skipped
        // for it but its routines may still run.
        ctx_.routines->StopAll(&c);
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.OnDisable();
        }
    }
    const auto children = object.transform_.children_;
    for (Transform* child : children) {
        GameObject& g = child->GetGameObject();
        if (g.activeSelf_ && !g.destroyed_) DisableTree(g);
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    // Before Awake a change of the flag needs no hook, because Awaken reads enabled_ when its turn
    // comes.
    if (!c.awoken_ || c.destroyPending_ || !c.owner_->ActiveInHierarchy()) return;
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        NoteEnabled(c);
        c.OnEnable();
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    // The whole subtree is marked at once, so lookups and passes skip it from now on. Only the top
    // object is queued, since DestroyNow reaches the children itself.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyPending_ = true;
        for (auto& c : g->components_) c->destroyPending_ = true;
        for (Transform* child : g->transform_.children_) stack.push_back(&child->GetGameObject());
    }
    destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    componentDestroyQueue_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->destroyed_) return;
    DestroyNow(*object);
    // The flush also carries out destruction that others had queued before this call.
    FlushDestroyed();
}

void World::DestroyComponentNow(Component& c) {
    ctx_.routines->StopAll(&c);
    ctx_.invoker->Cancel(&c);
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    // OnDestroy pairs with Awake: a component that was never awoken gets neither.
    if (c.awoken_) c.OnDestroy();
    // The memory stays for now. This mark is what FlushDestroyed goes by when it removes the
    // component from the lists.
    c.life_->alive = false;
}

void World::DestroyNow(GameObject& object) {
    if (object.destroyed_) return;
    // Children first, so a parent's OnDestroy still sees a consistent tree of itself.
    const auto children = object.transform_.children_;
    for (Transform* child : children) DestroyNow(child->GetGameObject());
    object.destroyPending_ = true;
    for (auto& c : object.components_) c->destroyPending_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) DestroyComponentNow(*object.components_[i]);
    object.destroyed_ = true;
    object.life_->alive = false;
    object.transform_.DetachFromParent();
    object.RefreshActiveInHierarchy();
    componentsDirty_ = true;
}

void World::FlushDestroyed() {
    // Destroy hooks may queue further destruction; drain until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is moved out first, since hooks may push to it while the loop runs; the outer
        // loop picks up those additions.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : components) {
            // The component may have died meanwhile, with its object or through an immediate
            // destruction inside a hook.
            if (c->owner_->destroyed_ || !c->life_->alive) continue;
            DestroyComponentNow(*c);
            componentsDirty_ = true;
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        // A child queued before its parent may be reached twice; DestroyNow returns at once the
        // second time, and the object is still allocated.
        for (GameObject* g : objects) DestroyNow(*g);
    }
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    // The test reads the component itself, so the raw pointer lists must be pruned before the
    // owning pointers below are erased. Otherwise it would read freed memory.
    const auto dead = [](const Component* c) { return !c->life_->alive; };
    std::erase_if(components_, dead);
    ++structureVersion_;
    for (auto& list : hookLists_) std::erase_if(list, dead);
    std::erase_if(awaitingStart_, dead);
    // Entries have shifted, so a pass that is running must look up its place again.
    ++listsVersion_;
    for (auto& object : objects_) {
        if (object->destroyed_) continue;
        std::erase_if(object->components_,
                      [](const std::unique_ptr<Component>& c) { return !c->life_->alive; });
    }
    std::erase_if(pendingAwake_, [](GameObject* g) { return g->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->destroyed_; });
}

void World::DestroySceneObjects() {
    // Index loop: destroy hooks may create objects.
    const std::size_t n = objects_.size();
    // The count is taken once, so objects created by destroy hooks during the loop are not
    // visited. Children are skipped because they go with their root.
    for (std::size_t i = 0; i < n && i < objects_.size(); ++i) {
        GameObject& g = *objects_[i];
        if (g.destroyed_ || g.transform_.parent_) continue;
        if (!g.persistent_) DestroyNow(g);
    }
    destroyQueue_.clear();
    FlushDestroyed();
}

void World::Clear() {
    // Here the size is read afresh each time, so objects that destroy hooks create are destroyed
    // as well.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->destroyed_ && !objects_[i]->transform_.parent_) DestroyNow(*objects_[i]);
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    componentsDirty_ = true;
    FlushDestroyed();
    objects_.clear();
    components_.clear();
    ++structureVersion_;
    for (auto& list : hookLists_) list.clear();
    awaitingStart_.clear();
    ++listsVersion_;
}

void World::MarkPersistent(GameObject& object) {
    // The mark goes on the root because DestroySceneObjects tests roots only and takes their
    // children along.
    object.transform_.Root().GetGameObject().persistent_ = true;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& g : objects_)
        if (!g->destroyPending_ && g->tag_ == tag && g->ActiveInHierarchy()) return g.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& g : objects_)
        if (!g->destroyPending_ && g->tag_ == tag && g->ActiveInHierarchy()) out.push_back(g.get());
    return out;
}

GameObject* World::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& g : objects_) {
        if (g->destroyPending_ || g->name_ != head) continue;
        if (slash == std::string_view::npos) {
            // A plain name matches at any depth. An inactive match is passed over in favour of a
            // later active one.
            if (g->ActiveInHierarchy()) return g.get();
            continue;
        }
        if (g->transform_.parent_) continue;  // a path starts at a root object
        Transform* t = g->transform_.Find(path.substr(slash + 1));
        if (t && !t->GetGameObject().destroyPending_ && t->GetGameObject().ActiveInHierarchy())
            return &t->GetGameObject();
    }
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& g : objects_)
        if (!g->destroyPending_ && !g->transform_.parent_) out.push_back(g.get());
    return out;
}

void World::EnsureStarted(Component& c) {
    if (c.started_) return;
    c.started_ = true;
    c.Start();
}

void World::NoteEnabled(Component& c) {
    if (c.started_ || c.awaitingStart_) return;
    c.awaitingStart_ = true;
    // With orders 3 and 7 waiting, 9 is simply appended, while 5 has to go between them and shifts
    // the 7.
    if (awaitingStart_.empty() || awaitingStart_.back()->order_ < c.order_) {
        awaitingStart_.push_back(&c);
        return;
    }
    // One added earlier, enabled again before it ever started.
    const auto at =
        std::upper_bound(awaitingStart_.begin(), awaitingStart_.end(), c.order_,
                         [](std::uint64_t order, const Component* x) { return order < x->order_; });
    awaitingStart_.insert(at, &c);
    // The insertion moves later entries, so an index held by a running pass may no longer point at
    // the same component.
    ++listsVersion_;
}

void World::DropStarted() {
    // Started ones are done; disabled ones come back when they are enabled again.
    std::erase_if(awaitingStart_, [](Component* c) {
        if (!c->started_ && c->enabledCalled_) return false;
        // Lets NoteEnabled add a disabled component again when it is next enabled.
        c->awaitingStart_ = false;
        return true;
    });
}

template <class F>
void World::RunPass(int list, unsigned hook, F&& f) {
    // Components added during the pass wait for the next frame.
    const std::uint64_t limit = nextOrder_;
    const std::vector<Component*>* hooked = list == kNoList ? nullptr : &hookLists_[list];
    std::size_t i = 0, s = 0;
    std::uint64_t version = listsVersion_;
    std::uint64_t last = 0;  // the order of the component visited last
    // Finds the first entry with a larger order than the last one visited. Orders start at 1, so 0
    // means that nothing has been visited and the search gives the front.
    const auto after = [&last](const std::vector<Component*>& v) {
        return static_cast<std::size_t>(
            std::upper_bound(v.begin(), v.end(), last,
                             [](std::uint64_t order, const Component* x) { return order < x->order_; }) -
            v.begin());
    };
    for (;;) {
        if (version != listsVersion_) {
            // A hook changed the lists: carry on after the component visited last.
            version = listsVersion_;
            if (hooked) i = after(*hooked);
            s = after(awaitingStart_);
        }
        // The next of the two lists, merged by the order components were added.
        Component* a = hooked && i < hooked->size() ? (*hooked)[i] : nullptr;
        Component* b = s < awaitingStart_.size() ? awaitingStart_[s] : nullptr;
        Component* c = nullptr;
        // With orders 2 and 5 in the hook list and 3 and 5 waiting, the visits are 2, 3, 5. A
        // component in both lists moves both indices on, so it is visited once.
        if (a && (!b || a->order_ <= b->order_)) {
            c = a;
            ++i;
            if (b == a) ++s;
        } else if (b) {
            c = b;
            ++s;
        } else {
            break;
        }
        // Both lists are sorted, so whatever follows is too new as well.
        if (c->order_ >= limit) break;
        // Recorded before the skips below, so a later search doesn't return to a skipped
        // component.
        last = c->order_;
        if (!c->awoken_ || !c->enabled_ || c->destroyPending_ || !c->enabledCalled_) continue;
        if (c->bornFrame_ == startPassFrame_) continue;
        if (!c->owner_->ActiveInHierarchy()) continue;
        // Every pass starts what it visits first; one without the hook has nothing more to do.
        EnsureStarted(*c);
        // Start may have disabled or deactivated the component, so its state is asked again before
        // the hook.
        if ((c->hooks_ & hook) && c->IsActiveAndEnabled()) f(*c);
    }
    DropStarted();
}

void World::RunStarts() {
    // Set before the pass, so components added by a Start in it are stamped with this frame and
    // skipped until the next.
    startPassFrame_ = ctx_.time->FrameCount();
    // Without a hook list only the waiting components are visited, and hook 0 matches nothing, so
    // the empty function is never called.
    RunPass(kNoList, 0, [](Component&) {});
}

void World::RunFixedUpdates() {
    RunPass(kFixedList, kHookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdates() {
    RunPass(kUpdateList, kHookUpdate, [](Component& c) { c.Update(); });
}

void World::RunLateUpdates() {
    RunPass(kLateList, kHookLateUpdate, [](Component& c) { c.LateUpdate(); });
}

void World::RunApplicationPause(bool paused) {
    const std::size_t n = components_.size();
    // Components added by a hook lie beyond n and aren't told; the second test guards against a
    // list that shrank meanwhile.
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        // Disabled and inactive components are told too, as long as they have been awoken.
        if (c->awoken_ && !c->destroyPending_) c->OnApplicationPause(paused);
    }
}

void World::RunApplicationQuit() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        // As with pausing, being enabled doesn't matter here, but a component that never had Awake
        // gets no quit hook.
        if (c->awoken_ && !c->destroyPending_) c->OnApplicationQuit();
    }
}

}  // namespace engine
