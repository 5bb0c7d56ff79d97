#pragma once
// Stand-in content for a level whose file could not be registered: a floor, four walls and the
// kill counter with a target of one and its win notification, so scene "01" still plays (the
// catalog has logged what failed).

#include <string>

namespace engine {
class Context;
}

namespace cellbreak {

// Registers "Level/<name>" with the stand-in when no such resource exists yet.
void RegisterStandInLevel(engine::Context& ctx, const std::string& name);

}  // namespace cellbreak
