#pragma once
// UI model services (tweens, the current touch). Placeholder; the engine calls Update after
// the animators with the scaled and unscaled frame deltas.

namespace engine {

class Context;

class Ui {
public:
    explicit Ui(Context& ctx) : ctx_(ctx) {}
    void Update(float /*dt*/, float /*unscaledDt*/) {}

private:
    [[maybe_unused]] Context& ctx_;
};

}  // namespace engine
