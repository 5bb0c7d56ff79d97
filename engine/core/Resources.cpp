/*
 * Maps names to builder functions and turns one into an object tree on request. Registering a name
 * again replaces its builder. Instantiate keeps the world's build open from creating the root
 * until it is filled and placed.
 */
#include "engine/core/Resources.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Resources::Register(std::string name, Builder build) { builders_[std::move(name)] = std::move(build); }

std::vector<std::string> Resources::Names() const {
    std::vector<std::string> out;
    for (auto& [name, _] : builders_) out.push_back(name);
    return out;
}

GameObject* Resources::Instantiate(const std::string& name, const Vec3& position, const Quat& rotation,
                                   GameObject* parent) {
    auto it = builders_.find(name);
    if (it == builders_.end() || !it->second) {
        ctx_.log->Error("Resource not found: " + name);
        return nullptr;
    }
    // Only the text after the last slash names the root, so "Level/Cave" becomes "Cave".
    const auto slash = name.rfind('/');
    World& world = *ctx_.world;
    world.BeginBuild();
    GameObject& root = world.CreateGameObject(slash == std::string::npos ? name : name.substr(slash + 1), parent);
    // Copy the builder: a build may register further resources.
    Builder build = it->second;
    build(ctx_, root);
    // Set after the builder, overriding any placement it gave the root.
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetRotation(rotation);
    world.EndBuild();
    return &root;
}

}  // namespace engine
