#pragma once
// A parameterless multicast event whose listeners are set by the scene or by code.
// Invoking it with no listeners does nothing. Listeners added while it runs wait for the
// next invocation.

#include <functional>
#include <vector>

namespace engine {

class SceneEvent {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    bool HasListeners() const { return !listeners_.empty(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke() const {
        const auto n = listeners_.size();
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            auto listener = listeners_[i];  // a listener may clear the list
            if (listener) listener();
        }
    }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
