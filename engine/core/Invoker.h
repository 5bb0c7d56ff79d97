#pragma once
// Named delayed calls (Invoke, InvokeRepeating) in scaled time, run after the routines.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
struct Life;
class Time;

class Invoker {
public:
    explicit Invoker(const Time& time) : time_(time) {}

    // A repeat of 0 or less calls once.
    void Add(Component* owner, std::string name, double delay, double repeat, std::function<void()> call);
    void Cancel(const Component* owner);
    void Cancel(const Component* owner, std::string_view name);
    bool IsPending(const Component* owner) const;
    bool IsPending(const Component* owner, std::string_view name) const;

    // Runs the calls that are due, earliest first, calls due at the same time in the order added.
    void RunDue();
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::uint64_t order;
        Component* owner;
        std::weak_ptr<Life> ownerLife;
        std::string name;
        double due;
        double repeat;
        std::shared_ptr<const std::function<void()>> call;
        bool cancelled = false;
        long long ranFrame = -1;
    };
    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
