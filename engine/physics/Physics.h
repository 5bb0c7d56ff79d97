#pragma once
// Physics world (Bullet behind engine types). Placeholder until the world layer lands:
// the engine calls Step and DispatchContacts in every fixed step.

namespace engine {

class Context;

class Physics {
public:
    explicit Physics(Context& ctx) : ctx_(ctx) {}
    virtual ~Physics() = default;
    void Step(float dt);
    void DispatchContacts();

private:
    Context& ctx_;
};

}  // namespace engine
