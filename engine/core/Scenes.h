#pragma once
// Scene registry and loading. Scenes are builder functions registered by name; the build
// index is the registration order. An immediate load is applied at the start of the next
// frame; a background load completes on a later frame and is then applied the same way.

#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Context;

// Progress of a background scene load.
class AsyncOperation {
public:
    // 0 to 0.9 while loading, 1 when done (as a phone's loader reports it).
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    int framesLeft_ = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Context&)>;

    explicit SceneManager(Context& ctx) : ctx_(ctx) {}

    // Registry.
    void Register(std::string name, Builder build);
    bool Has(const std::string& name) const { return IndexOf(name) >= 0; }
    int IndexOf(const std::string& name) const;
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::string& NameAt(int buildIndex) const;

    // Loading. Unknown names or indexes log an error and load nothing.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Frames a background load takes before it completes (at least 1).
    void SetBackgroundLoadFrames(int frames) { backgroundFrames_ = frames < 1 ? 1 : frames; }

    // The active scene.
    const std::string& ActiveSceneName() const { return activeName_; }
    int ActiveSceneIndex() const { return activeIndex_; }
    bool LoadPending() const { return pendingIndex_ >= 0; }

    // Raised after a scene has been built and its objects awoken; holds the new name.
    SceneEvent sceneLoaded;

    // Frame start: advances background loads and applies a due load. Returns true if a scene
    // was loaded.
    bool ApplyPending();

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    Context& ctx_;
    std::vector<Entry> scenes_;
    std::string activeName_;
    int activeIndex_ = -1;
    int pendingIndex_ = -1;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    int backgroundFrames_ = 3;
};

}  // namespace engine
