#pragma once
// Advances every animator in the animation phase of a frame. Placeholder.

namespace engine {

class Context;

class AnimationSystem {
public:
    explicit AnimationSystem(Context& ctx) : ctx_(ctx) {}
    void Advance(float /*dt*/) {}

private:
    [[maybe_unused]] Context& ctx_;
};

}  // namespace engine
