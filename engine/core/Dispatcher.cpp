#include "engine/core/Dispatcher.h"

namespace engine {

void Dispatcher::Enqueue(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(work));
}

void Dispatcher::BeginFrame() {
    std::lock_guard lock(mutex_);
    if (batch_.empty()) {
        // Swapping keeps both vectors' capacity, so a steady frame allocates nothing here.
        batch_.swap(queued_);
    } else {
        // A batch left over from a frame that did not run it goes first.
        for (auto& work : queued_) batch_.push_back(std::move(work));
        queued_.clear();
    }
}

void Dispatcher::RunBatch() {
    // Only the main thread touches the batch (BeginFrame and RunBatch), so the work runs
    // without the lock and may queue more, which lands in queued_ for the next frame.
    const std::size_t n = batch_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto work = std::move(batch_[i]);
        work();
    }
    std::lock_guard lock(mutex_);
    batch_.clear();
}

int Dispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queued_.size() + batch_.size());
}

}  // namespace engine
