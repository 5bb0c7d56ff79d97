#pragma once
// Input state: axes, keys, touches, pointer. Placeholder; the engine calls BeginFrame in the
// input phase of every frame.

namespace engine {

class Context;

class Input {
public:
    explicit Input(Context& ctx) : ctx_(ctx) {}
    void BeginFrame() {}

private:
    [[maybe_unused]] Context& ctx_;
};

}  // namespace engine
