#pragma once
// Typed readers of a command's JSON arguments, and the registration of commands that act on the
// live instance of a class, for the layers that register their operations in engine::Commands.
// A reader throws the JSON library's exception on a missing or mistyped argument;
// Commands::Call turns it into a failed result that names the command.

#include "engine/core/Commands.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace engine::command_args {

using Args = nlohmann::json;

inline int Int(const Args& args, std::size_t i) { return args.at(i).get<int>(); }
inline bool Bool(const Args& args, std::size_t i) { return args.at(i).get<bool>(); }
inline std::string Text(const Args& args, std::size_t i) { return args.at(i).get<std::string>(); }

// An enumeration given as its integer value, from 0 to `last`; empty outside that range.
template <class E>
std::optional<E> Enum(const Args& args, std::size_t i, E last) {
    const int value = Int(args, i);
    if (value < 0 || value > static_cast<int>(last)) return std::nullopt;
    return static_cast<E>(value);
}

// Registers "<owner>.<operation>" with a handler that runs `body(instance, args)` on the instance
// `live` refers to when the command runs, and fails with "<owner>.<operation>: no live <owner>"
// while there is none. `live` is a static instance reference: it outlives the registry.
template <class T, class F>
void RegisterOnLive(Commands& commands, const Ref<T>& live, const std::string& owner,
                    const std::string& operation, int arity, F body) {
    const std::string name = owner + "." + operation;
    commands.Register(
        name, arity,
        [instance = &live, name, owner, body = std::move(body)](const Args& args) -> Commands::Result {
            T* target = instance->Get();
            if (!target) return Commands::Result::Fail(name + ": no live " + owner);
            return body(*target, args);
        });
}

}  // namespace engine::command_args
