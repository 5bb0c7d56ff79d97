#pragma once
// Audio clips and sources. Placeholder.

namespace engine {

class Context;

class Audio {
public:
    explicit Audio(Context& ctx) : ctx_(ctx) {}

private:
    [[maybe_unused]] Context& ctx_;
};

}  // namespace engine
