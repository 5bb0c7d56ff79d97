/*
 * Holds delayed calls in one list and fires those that game time has reached. Add stamps an entry
 * with its due time, Cancel only flags matches, and RunDue picks, runs and finally erases entries.
 * Since erasing waits until the run loop is over, a running call can cancel entries, itself
 * included, without shifting the list.
 */
#include "engine/core/Invoker.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
// Slack in seconds, so a due time that rounding left a hair above the clock still fires this
// frame.
constexpr double kTimeEpsilon = 1e-6;
}

void Invoker::Add(Component* owner, std::string name, double delay, double repeat, std::function<void()> call) {
    if (!call) return;
    Entry e;
    e.order = nextOrder_++;
    e.owner = owner;
    if (owner) e.ownerLife = owner->LifeToken();
    e.name = std::move(name);
    e.due = time_.GameTimeExact() + std::max(0.0, delay);
    e.repeat = repeat;
    e.call = std::make_shared<const std::function<void()>>(std::move(call));
    entries_.push_back(std::move(e));
}

void Invoker::Cancel(const Component* owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.cancelled = true;
}

void Invoker::Cancel(const Component* owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.owner == owner && e.name == name) e.cancelled = true;
}

bool Invoker::IsPending(const Component* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.owner == owner && !e.cancelled && !e.ownerLife.expired(); });
}

bool Invoker::IsPending(const Component* owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.owner == owner && e.name == name && !e.cancelled && !e.ownerLife.expired();
    });
}

void Invoker::RunDue() {
    const double now = time_.GameTimeExact() + kTimeEpsilon;
    const long long frame = time_.FrameCount();
    // Each due entry runs at most once a frame, earliest first; the pick is repeated because a
    // call may add or cancel entries.
    for (;;) {
        std::size_t best = entries_.size();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.cancelled || e.ranFrame == frame || e.due > now) continue;
            if (e.owner && e.ownerLife.expired()) continue;
            if (best == entries_.size() || e.due < entries_[best].due ||
                (e.due == entries_[best].due && e.order < entries_[best].order))
                best = i;
        }
        if (best == entries_.size()) break;
        Entry& e = entries_[best];
        // Stamped before the call: a repeat that is still overdue would otherwise be picked again
        // in this loop forever.
        e.ranFrame = frame;
        auto call = e.call;  // the entry may move while the call runs
        // The next due time counts from the last one, not from now, so lateness doesn't add up:
        // due 1.0, repeat 0.5, run at 1.2 gives 1.5. Settled before the call, which may add
        // entries and leave e dangling.
        if (e.repeat > 0)
            e.due += e.repeat;
        else
            e.cancelled = true;
        (*call)();
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || (e.owner && e.ownerLife.expired()); });
}

}  // namespace engine
