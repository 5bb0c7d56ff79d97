#pragma once
// Typed readers of a command's JSON arguments, and the registration of commands that act on the
// live instance of a class, for the layers that register their operations in engine::Commands.
// A reader throws the JSON library's exception on a missing or mistyped argument, and
// std::out_of_range on an integer its type cannot hold (the JSON library would wrap it);
// Commands::Call turns either into a failed result that names the command.

#include "engine/core/Commands.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace engine::command_args {

using Args = nlohmann::json;

template <class A>
A Read(const Args& args, std::size_t i) {
    if constexpr (std::is_integral_v<A> && !std::is_same_v<A, bool>) {
        const Args& v = args.at(i);
        const bool fits = v.is_number_unsigned()
                              ? v.get<unsigned long long>() <=
                                    static_cast<unsigned long long>(std::numeric_limits<A>::max())
                          : v.is_number_integer()
                              ? std::is_signed_v<A> ? v.get<long long>() >= std::numeric_limits<A>::min() &&
                                                          v.get<long long>() <= std::numeric_limits<A>::max()
                                                    : v.get<long long>() >= 0
                              : true;  // not an integer: the library's own type error follows
        if (!fits)
            throw std::out_of_range("argument " + std::to_string(i) + " (" + v.dump() + ") is out of range");
    }
    return args.at(i).get<A>();
}
inline int Int(const Args& args, std::size_t i) { return Read<int>(args, i); }
inline bool Bool(const Args& args, std::size_t i) { return Read<bool>(args, i); }
inline std::string Text(const Args& args, std::size_t i) { return Read<std::string>(args, i); }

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

// The commands of one class's live instance, registered as RegisterOnLive does:
// `LiveCommands<T> on(commands, T::Main, "T"); on.Add("Operation", arity, body);`.
template <class T>
class LiveCommands {
public:
    LiveCommands(Commands& commands, const Ref<T>& live, std::string owner)
        : commands_(&commands), live_(&live), owner_(std::move(owner)) {}

    template <class F>
    void Add(const std::string& operation, int arity, F body) const {
        RegisterOnLive(*commands_, *live_, owner_, operation, arity, std::move(body));
    }
    // A command that calls member function `fn` with its own arguments (each read as the
    // parameter's type, in order) and whose value is what `fn` returns (none for void).
    template <class R, class... P>
    void Bind(const std::string& operation, R (T::*fn)(P...)) const {
        BindCall<R, P...>(operation, fn);
    }
    template <class R, class... P>
    void Bind(const std::string& operation, R (T::*fn)(P...) const) const {
        BindCall<R, P...>(operation, fn);
    }
    // A command without arguments whose value is member `field`.
    template <class V>
    void Field(const std::string& operation, V T::*field) const {
        Add(operation, 0, [field](T& target, const Args&) { return Commands::Result::Ok(target.*field); });
    }

private:
    template <class R, class... P, class Fn>
    void BindCall(const std::string& operation, Fn fn) const {
        Add(operation, static_cast<int>(sizeof...(P)), [fn](T& target, const Args& args) {
            return Invoke<R, P...>(target, fn, args, std::index_sequence_for<P...>{});
        });
    }
    template <class R, class... P, class Fn, std::size_t... I>
    static Commands::Result Invoke(T& target, Fn fn, [[maybe_unused]] const Args& args,
                                   std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (target.*fn)(Read<std::decay_t<P>>(args, I)...);
            return Commands::Result::Ok();
        } else {
            return Commands::Result::Ok((target.*fn)(Read<std::decay_t<P>>(args, I)...));
        }
    }

    Commands* commands_;
    const Ref<T>* live_;
    std::string owner_;
};

}  // namespace engine::command_args
