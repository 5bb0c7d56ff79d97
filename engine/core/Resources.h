#pragma once
// Named resources (prefabs): builder functions that fill a new root object. Level content is
// registered as "Level/" + name.

#include "engine/core/Math.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Context;
class GameObject;

class Resources {
public:
    // Fills `root` (already created, named after the resource) with children and components.
    using Builder = std::function<void(Context&, GameObject& root)>;

    explicit Resources(Context& ctx) : ctx_(ctx) {}

    void Register(std::string name, Builder build);
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }
    std::vector<std::string> Names() const;

    // Builds a new instance; its components awake when the build ends. Unknown names log an
    // error and return nullptr.
    GameObject* Instantiate(const std::string& name, const Vec3& position = Vectors::Zero(),
                            const Quat& rotation = QuatIdentity(), GameObject* parent = nullptr);

private:
    Context& ctx_;
    std::map<std::string, Builder> builders_;
};

}  // namespace engine
