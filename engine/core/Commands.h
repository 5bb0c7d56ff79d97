#pragma once
// Registry of named commands that take JSON arguments, shared by the scenario runner and the
// desktop console. Layers above the engine register the operations of their live instances.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Commands {
public:
    // Result of a call: ok, or an error text saying why it could not run.
    struct Result {
        bool ok = true;
        std::string error;
        nlohmann::json value;  // what the operation returned, when it returns something
        static Result Ok(nlohmann::json v = nullptr) { return {true, {}, std::move(v)}; }
        static Result Fail(std::string why) { return {false, std::move(why), nullptr}; }
    };
    using Handler = std::function<Result(const nlohmann::json& args)>;

    void Register(std::string name, int arity, Handler handler);
    bool Has(const std::string& name) const { return commands_.count(name) != 0; }
    std::vector<std::string> Names() const;
    // Runs a command; an unknown name or a wrong argument count fails without running it.
    Result Call(const std::string& name, const nlohmann::json& args) const;

private:
    struct Entry {
        int arity;  // -1: any
        Handler handler;
    };
    std::map<std::string, Entry> commands_;
};

}  // namespace engine
