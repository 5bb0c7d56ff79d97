#pragma once
// Internal to the level loader: the parsed tree of one file and the state of one check or
// build pass over it, which FieldReader consults for references and names.

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldReader.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Context;
class GameObject;

struct LevelNode {
    struct ComponentEntry {
        const ComponentRegistry::Entry* type = nullptr;
        const nlohmann::json* json = nullptr;
        std::string path;
        bool enabled = true;
    };
    int parent = -1;
    std::vector<int> children;
    std::string path;  // JSON pointer of the node
    std::string id;
    std::string name = "GameObject";
    bool hasName = false;
    std::string tag = "Untagged";
    bool hasTag = false;
    int layer = 0;
    bool hasLayer = false;
    bool active = true;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::string prefab;
    std::vector<ComponentEntry> components;
};

// One parsed, checked file. Nodes point into `doc`, which never moves once parsed.
struct LevelData {
    std::string file;
    std::string resource;
    nlohmann::json doc;
    std::vector<LevelNode> nodes;  // [0] is the root
    std::map<std::string, int, std::less<>> ids;
};

class LevelSession {
public:
    LevelSession(Context& ctx, const ComponentRegistry& registry, const LevelData& data,
                 const std::set<std::string, std::less<>>* batchResources, std::vector<std::string>& errors);

    Context& Ctx() const { return ctx_; }
    const ComponentRegistry& Registry() const { return registry_; }
    bool Validating() const { return live_.empty(); }
    void Fail(const std::string& path, std::string_view expected);
    void Report(const std::string& path, std::string_view message);
    std::size_t Failures() const { return errors_.size(); }
    bool HasPrefab(const std::string& name) const;

    // Check pass: scratch components per node. Build pass: the live object per node.
    void SetScratch(std::vector<std::vector<std::unique_ptr<Component>>>* scratch) { scratch_ = scratch; }
    void SetLive(std::vector<GameObject*> live) { live_ = std::move(live); }

    bool Resolve(const nlohmann::json& value, const std::string& path, RefTarget& out);

private:
    int NodeByPath(std::string_view path, std::string_view& rest) const;
    void Fill(int node, std::string_view rest, const std::string& path, RefTarget& out, bool& ok);

    Context& ctx_;
    const ComponentRegistry& registry_;
    const LevelData& data_;
    const std::set<std::string, std::less<>>* batch_;
    std::vector<std::string>& errors_;
    std::vector<std::vector<std::unique_ptr<Component>>>* scratch_ = nullptr;
    std::vector<GameObject*> live_;
};

}  // namespace engine
