/*
 * Keeps the registered scene builders and at most one pending load. The load calls only record a
 * request, and a newer one replaces the older. ApplyPending does the work: it counts down a
 * background load, then destroys the old scene's objects, runs the new builder and raises
 * sceneLoaded.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

namespace engine {

void SceneManager::Register(std::string name, Builder build) {
    for (auto& s : scenes_) {
        if (s.name == name) {
            // Replacing the builder in place keeps build indexes stable: registering A, B, A
            // leaves A at 0 and B at 1.
            s.build = std::move(build);
            return;
        }
    }
    scenes_.push_back({std::move(name), std::move(build)});
}

int SceneManager::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& SceneManager::NameAt(int buildIndex) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string kNone;
    if (buildIndex < 0 || buildIndex >= SceneCount()) return kNone;
    return scenes_[static_cast<std::size_t>(buildIndex)].name;
}

void SceneManager::LoadScene(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        ctx_.log->Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        ctx_.log->Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    // An immediate load replaces a background one still in flight.
    if (pendingAsync_) pendingAsync_->done_ = true;
    pendingAsync_.reset();
    pendingIndex_ = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        ctx_.log->Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        ctx_.log->Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return nullptr;
    }
    // The replaced operation reports done although its scene is never built, so code polling
    // IsDone does not wait forever. Its progress stays where it was.
    if (pendingAsync_) pendingAsync_->done_ = true;
    pendingAsync_ = std::make_shared<AsyncOperation>();
    pendingAsync_->framesLeft_ = backgroundFrames_;
    pendingIndex_ = buildIndex;
    return pendingAsync_;
}

bool SceneManager::ApplyPending() {
    if (pendingIndex_ < 0) return false;
    if (pendingAsync_) {
        AsyncOperation& op = *pendingAsync_;
        --op.framesLeft_;
        if (op.framesLeft_ > 0) {
            // With 3 background frames, the first call leaves 2 and reports 0.3, the second leaves
            // 1 and reports 0.6, and the third applies the load.
            op.progress_ = 0.9f * (1.0f - static_cast<float>(op.framesLeft_) / static_cast<float>(backgroundFrames_));
            return false;
        }
    }
    const int index = pendingIndex_;
    // The request is cleared before any scene code runs, so a load asked for by the builder or a
    // sceneLoaded listener survives as the next request.
    pendingIndex_ = -1;
    auto op = std::move(pendingAsync_);
    pendingAsync_.reset();

    ctx_.world->DestroySceneObjects();
    // Saving follows the teardown, so preferences changed during it are written too.
    if (ctx_.prefs && ctx_.prefs->Dirty()) ctx_.prefs->Save();
    // Set before the build, so the builder already sees the new scene as active.
    activeIndex_ = index;
    activeName_ = scenes_[static_cast<std::size_t>(index)].name;
    ctx_.log->Info("Scene loaded: " + activeName_);
    ctx_.world->BeginBuild();
    if (scenes_[static_cast<std::size_t>(index)].build) scenes_[static_cast<std::size_t>(index)].build(ctx_);
    ctx_.world->EndBuild();
    // Completed before the event, so listeners find the operation done.
    if (op) {
        op->progress_ = 1.0f;
        op->done_ = true;
    }
    sceneLoaded.Invoke();
    return true;
}

}  // namespace engine
