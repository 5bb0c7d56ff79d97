/*
 * Keeps handlers by name and runs them on JSON arguments, turning a bad call into a failed result
 * with a text.
 */
#include "engine/core/Commands.h"

#include <stdexcept>

namespace engine {

// Registering a name again replaces its arity and handler.
void Commands::Register(std::string name, int arity, Handler handler) {
    commands_[std::move(name)] = Entry{arity, std::move(handler)};
}

std::vector<std::string> Commands::Names() const {
    std::vector<std::string> out;
    out.reserve(commands_.size());
    for (const auto& [name, _] : commands_) out.push_back(name);
    return out;
}

Commands::Result Commands::Call(const std::string& name, const nlohmann::json& args) const {
    auto it = commands_.find(name);
    if (it == commands_.end()) return Result::Fail("unknown command " + name);
    // Null stands for no arguments, so a command of arity 0 accepts it.
    const nlohmann::json list = args.is_null() ? nlohmann::json::array() : args;
    if (!list.is_array()) return Result::Fail(name + ": args must be an array");
    const int count = static_cast<int>(list.size());
    // A negative arity skips the count check; with arity 2, three arguments fail here, before the
    // handler runs.
    if (it->second.arity >= 0 && count != it->second.arity)
        return Result::Fail(name + " takes " + std::to_string(it->second.arity) + " arguments, got " +
                            std::to_string(count));
    try {
        return it->second.handler(list);
    } catch (const nlohmann::json::exception& e) {
        // A JSON argument of the wrong type is the caller's error, never a crash.
        return Result::Fail(name + ": bad argument: " + e.what());
    } catch (const std::out_of_range& e) {
        // Standard range errors, as from vector::at; the JSON library's own range errors are
        // caught above.
        return Result::Fail(name + ": bad argument: " + e.what());
    }
}

}  // namespace engine
