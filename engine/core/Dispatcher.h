#pragma once
// Main-thread dispatcher: any thread may queue work; the frame runs, in the routine phase,
// the work queued before that frame began. Work queued during a frame waits for the next.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Dispatcher {
public:
    void Enqueue(std::function<void()> work);
    // Frame start: takes the queued work as this frame's batch.
    void BeginFrame();
    // Runs this frame's batch.
    void RunBatch();
    int PendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> batch_;
};

}  // namespace engine
