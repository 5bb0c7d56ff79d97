#pragma once
// A multicast event carrying one value (a slider's new value, a toggle's new state). Like
// SceneEvent, invoking it with no listeners does nothing, and listeners added while it runs
// wait for the next invocation.

#include <functional>
#include <vector>

namespace engine {

template <class T>
class ValueEvent {
public:
    void AddListener(std::function<void(T)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    bool HasListeners() const { return !listeners_.empty(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(T value) const {
        const auto n = listeners_.size();
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            auto listener = listeners_[i];  // a listener may clear the list
            if (listener) listener(value);
        }
    }

private:
    std::vector<std::function<void(T)>> listeners_;
};

}  // namespace engine
