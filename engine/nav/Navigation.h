#pragma once
// Navigation mesh and path queries (Recast/Detour behind engine types). Placeholder.

namespace engine {

class Context;

class Navigation {
public:
    explicit Navigation(Context& ctx) : ctx_(ctx) {}

private:
    [[maybe_unused]] Context& ctx_;
};

}  // namespace engine
