/*
 * Turns JSON level and prefab files into builders registered as named resources. LoadSources takes
 * a batch through passes: it parses each text and claims its resource name, lets TreeParser
 * flatten the documents into lists of nodes linked by index, then has Check run the components'
 * read functions on scratch components. Builders are registered only when the whole batch is free
 * of errors. Instantiating such a resource later runs Build, which creates the objects from the
 * same LevelData and reads the components again. LevelSession serves both read passes, and its
 * Resolve gives scratch or live targets depending on which one is running.
 */
#include "engine/data/LevelLoader.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/data/JsonLimits.h"
#include "engine/data/LevelSession.h"
#include "engine/nav/Navigation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

using Json = nlohmann::json;
using NameSet = std::set<std::string, std::less<>>;

// Shared by the loader and the builders it registers.
struct LevelLoaderState {
    // The component entries in LevelData point at entries of this registry, so it has to live as
    // long as a builder may still run.
    std::shared_ptr<const ComponentRegistry> registry;
    // Nesting of builds in progress; a prefab that contains itself stops here.
    int buildDepth = 0;
    // The test is made before the count goes up, so 16 builds may be open at once and the 17th is
    // refused. The count is shared by the builders of one loader.
    static constexpr int kMaxDepth = 16;
};

namespace {

// An empty path means the root of the document and is printed as "/", so a.json with an empty path
// gives "a.json: /: expected ...".
std::string Message(const std::string& file, const std::string& path, std::string_view expected) {
    return file + ": " + (path.empty() ? "/" : path) + ": expected " + std::string(expected);
}

// A name counts when it is registered already or belongs to the batch being loaded, whose files
// are registered only after they have all passed. The batch is null while building, when only
// registered names matter.
bool PrefabKnown(Context& ctx, const NameSet* batch, const std::string& name) {
    return (ctx.resources && ctx.resources->Has(name)) || (batch && batch->count(name));
}

std::string LastSegment(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Structure of a file: the object tree, component types and object fields.
class TreeParser {
public:
    // Deeper trees are refused rather than recursed into without bound.
    static constexpr int kMaxTreeDepth = 64;

    // The parser works directly on `data`: it reads data.doc and fills data.nodes and data.ids.
    // Problems go to `errors` and parsing carries on, so the node list may be incomplete when
    // errors were added.
    TreeParser(Context& ctx, const ComponentRegistry& registry, LevelData& data, const NameSet* batch,
               std::vector<std::string>& errors)
        : ctx_(ctx), registry_(registry), data_(data), batch_(batch), errors_(errors) {}

    // The root is node 0 and is added before any field is read, as the other parse functions refer
    // to nodes by index. A document that is not an object adds no node at all, which LoadSources
    // uses to skip its field checks.
    void ParseRoot() {
        const Json& doc = data_.doc;
        if (!doc.is_object()) {
            Fail("", "a JSON object at the top level");
            return;
        }
        data_.nodes.emplace_back();
        data_.nodes[0].name = LastSegment(data_.resource);
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            const std::string path = "/" + detail::EscapeKey(key);
            if (key == "resource") continue;  // read by the loader
            if (key == "$schema") continue;   // for editors: the file's JSON Schema
            if (key == "components")
                ParseComponents(0, *it, path);
            else if (key == "objects")
                ParseChildren(0, *it, path);
            else if (!ParseIdentity(0, key, *it, path))
                Fail(path,
                     "no such field (the top level has: $schema, resource, id, tag, layer, components, "
                     "objects)");
        }
    }

private:
    void Fail(const std::string& path, std::string_view expected) {
        errors_.push_back(Message(data_.file, path, expected));
    }

    // On failure `out` keeps the value it had, so a bad vector leaves the node's default in place.
    bool ReadVec3(const Json& v, Vec3& out, const std::string& path) {
        if (!v.is_array() || v.size() != 3 ||
            !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); })) {
            Fail(path, "an array of 3 numbers");
            return false;
        }
        // Positions, angles and scales stay within the world's bound: past it (or at inf or
        // NaN, as 1e39 becomes in a float) physics and navigation have no meaning.
        for (const Json& x : v) {
            // The bound is tested on the double, before narrowing to float, so a value too large
            // for a float is caught while it is still an ordinary number. A value exactly at the
            // bound passes.
            const double d = x.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > kWorldBound) {
                Fail(path, "an array of 3 numbers within -10000 to 10000 (the world's bound)");
                return false;
            }
        }
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }

    // Fields the root shares with every object: id, tag, layer.
    bool ParseIdentity(int index, const std::string& key, const Json& v, const std::string& path) {
        // The result tells whether the key is one of these fields, not whether its value was good.
        // A bad value is reported here and still returns true; otherwise the caller would report
        // the key as unknown too.
        if (key == "id") {
            if (!v.is_string() || v.get<std::string>().empty()) {
                Fail(path, "a non-empty string id");
                return true;
            }
            const std::string id = v.get<std::string>();
            // On a duplicate, emplace leaves the first owner in the map, so the message can name
            // that object's path, and references to the id keep leading to it.
            auto [it, fresh] = data_.ids.emplace(id, index);
            if (!fresh)
                Fail(path, "a unique id ('" + id + "' is already used at " + PathOf(it->second) + ")");
            data_.nodes[index].id = id;
        } else if (key == "tag") {
            if (!v.is_string() || v.get<std::string>().empty())
                Fail(path, "a non-empty tag");
            else {
                data_.nodes[index].tag = v.get<std::string>();
                data_.nodes[index].hasTag = true;
            }
        } else if (key == "layer") {
            // The integer test comes first, so 3.0 is refused as well as "3". An unsigned value
            // too large for long long turns negative in the conversion and fails the lower bound.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
                Fail(path, "a layer from 0 to 31");
            else {
                data_.nodes[index].layer = static_cast<int>(v.get<long long>());
                data_.nodes[index].hasLayer = true;
            }
        } else {
            return false;
        }
        return true;
    }

    std::string PathOf(int index) const {
        const std::string& p = data_.nodes[static_cast<std::size_t>(index)].path;
        return p.empty() ? "/" : p;
    }

    // `depth` is that of the parent, 0 for the root, so the top-level objects are at depth 1.
    // Objects at depth 64 are accepted and those at 65 are refused.
    void ParseChildren(int parent, const Json& v, const std::string& path, int depth = 0) {
        if (!v.is_array()) {
            Fail(path, "an array of objects");
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i)
            ParseObject(parent, v[i], path + "/" + std::to_string(i), depth + 1);
    }

    void ParseObject(int parent, const Json& v, const std::string& path, int depth = 1) {
        if (!v.is_object()) {
            Fail(path, "an object");
            return;
        }
        if (depth > kMaxTreeDepth) {
            Fail(path, "an object tree at most " + std::to_string(kMaxTreeDepth) + " levels deep");
            return;
        }
        // The node is appended before its children are parsed, so a parent's index is lower than
        // its children's. Build depends on this when it creates the objects in one forward pass.
        const int index = static_cast<int>(data_.nodes.size());
        data_.nodes.emplace_back();
        data_.nodes.back().parent = parent;
        data_.nodes.back().path = path;
        data_.nodes[static_cast<std::size_t>(parent)].children.push_back(index);

        // Name and prefab first: a prefab instance is named after its resource by default.
        if (auto it = v.find("prefab"); it != v.end()) {
            const std::string at = path + "/prefab";
            if (!it->is_string() || it->get<std::string>().empty())
                Fail(at, "the name of a prefab resource");
            else if (!PrefabKnown(ctx_, batch_, it->get<std::string>()))
                Fail(at, "the name of a registered prefab resource ('" + it->get<std::string>() +
                             "' is not registered)");
            else {
                // The prefab is stored only when its name is known. After an error the node goes
                // on as a plain object, so its other fields are still checked.
                Node(index).prefab = it->get<std::string>();
                // The library walks keys in sorted order, so "name" comes before "prefab".
                // Handling the prefab outside the loop below keeps this default from overwriting a
                // name the file gives. "Enemies/Guard" gives the default name "Guard".
                Node(index).name = LastSegment(Node(index).prefab);
            }
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = path + "/" + detail::EscapeKey(key);
            const Json& f = *it;
            if (key == "prefab") continue;
            if (ParseIdentity(index, key, f, at)) continue;
            if (key == "name") {
                // A slash is refused because NodeByPath splits references at it, and could not
                // match a name that contains one.
                if (!f.is_string() || f.get<std::string>().empty() ||
                    f.get<std::string>().find('/') != std::string::npos)
                    Fail(at, "a non-empty name without '/'");
                else {
                    Node(index).name = f.get<std::string>();
                    // Remembered apart from the name itself, since Build renames a prefab instance
                    // only when the file gave a name.
                    Node(index).hasName = true;
                }
            } else if (key == "active") {
                if (!f.is_boolean())
                    Fail(at, "true or false");
                else
                    Node(index).active = f.get<bool>();
            } else if (key == "position") {
                ReadVec3(f, Node(index).position, at);
            } else if (key == "rotation") {
                ReadVec3(f, Node(index).rotation, at);
            } else if (key == "scale") {
                ReadVec3(f, Node(index).scale, at);
            } else if (key == "components") {
                ParseComponents(index, f, at);
            } else if (key == "children") {
                ParseChildren(index, f, at, depth);
            } else {
                Fail(at,
                     "no such field (objects have: id, name, tag, layer, active, position, rotation, scale, "
                     "prefab, components, children)");
            }
        }
    }

    // A component that fails is left out while the rest of the array is still parsed. Its place in
    // the node's list can then differ from its place in the file, which is why each entry carries
    // its own path.
    void ParseComponents(int index, const Json& v, const std::string& path) {
        if (!v.is_array()) {
            Fail(path, "an array of components");
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Json& c = v[i];
            const std::string at = path + "/" + std::to_string(i);
            if (!c.is_object()) {
                Fail(at, "a component object with a \"type\"");
                continue;
            }
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                Fail(at + "/type", "the name of a component type");
                continue;
            }
            const auto* entry = registry_.Find(type->get<std::string>());
            if (!entry) {
                Fail(at + "/type",
                     "a registered component type ('" + type->get<std::string>() + "' is not registered)");
                continue;
            }
            LevelNode::ComponentEntry e;
            e.type = entry;
            // This points into data_.doc, and both read passes follow it. The document must
            // therefore stay unchanged and in place for as long as the nodes are used.
            e.json = &c;
            e.path = at;
            if (auto en = c.find("enabled"); en != c.end()) {
                if (!en->is_boolean())
                    Fail(at + "/enabled", "true or false");
                else
                    e.enabled = en->get<bool>();
            }
            Node(index).components.push_back(e);
        }
    }

    // Callers keep an index rather than a reference, because parsing nested children appends to
    // the list, and a reference held across that might no longer be valid.
    LevelNode& Node(int index) { return data_.nodes[static_cast<std::size_t>(index)]; }

    Context& ctx_;
    const ComponentRegistry& registry_;
    LevelData& data_;
    const NameSet* batch_;
    std::vector<std::string>& errors_;
};

// Runs every component's read function against the session (scratch or live components).
void ReadComponents(LevelSession& session, const LevelData& data,
                    const std::vector<std::vector<Component*>>& components, bool checkUnread) {
    // `components` must have the same shape as the nodes: components[n][i] is the object for entry
    // i of node n. Check and Build both fill it by walking the nodes' entries in order.
    for (std::size_t n = 0; n < data.nodes.size(); ++n) {
        const LevelNode& node = data.nodes[n];
        for (std::size_t i = 0; i < node.components.size(); ++i) {
            const auto& e = node.components[i];
            FieldReader reader(session, *e.json, e.path, e.type->name);
            // ParseComponents has dealt with these two keys already. They are taken here, with the
            // results unused, ahead of the component's own fields and the check for unread ones.
            reader.Raw("type");
            reader.Raw("enabled");
            e.type->read(*components[n][i], reader);
            // Only Check asks for this; Build reads a document that has already passed it.
            if (checkUnread) reader.CheckUnread(e.type->keys);
        }
    }
}

// Checks a parsed file in full without creating any object.
void Check(Context& ctx, const ComponentRegistry& registry, const LevelData& data, const NameSet* batch,
           std::vector<std::string>& errors) {
    // `scratch` owns the components and `raw` offers them in the shape ReadComponents wants. All
    // are created before the first is read, so a reference may lead to a node that comes later in
    // the file.
    std::vector<std::vector<std::unique_ptr<Component>>> scratch(data.nodes.size());
    std::vector<std::vector<Component*>> raw(data.nodes.size());
    for (std::size_t n = 0; n < data.nodes.size(); ++n) {
        for (const auto& e : data.nodes[n].components) {
            scratch[n].push_back(e.type->create());
            raw[n].push_back(scratch[n].back().get());
        }
    }
    LevelSession session(ctx, registry, data, batch, errors);
    session.SetScratch(&scratch);
    ReadComponents(session, data, raw, true);
}

// Builds a checked file under `root`. Returns false (with errors) only for what the check
// cannot see: the insides of prefab instances. The caller then discards the tree.
bool Build(Context& ctx, const ComponentRegistry& registry, const LevelData& data, GameObject& root,
           std::vector<std::string>& errors) {
    World& world = *ctx.world;
    // live[n] is the object made for node n. The root comes from the caller, so only its tag and
    // layer are applied here, and its name and transform are left as they were given.
    std::vector<GameObject*> live(data.nodes.size(), nullptr);
    live[0] = &root;
    const LevelNode& top = data.nodes[0];
    if (top.hasTag) root.SetTag(top.tag);
    if (top.hasLayer) root.SetLayer(top.layer);

    for (std::size_t n = 1; n < data.nodes.size(); ++n) {
        const LevelNode& node = data.nodes[n];
        // Already created, because a parent has a lower index than its children.
        GameObject* parent = live[static_cast<std::size_t>(node.parent)];
        GameObject* object = nullptr;
        if (!node.prefab.empty()) {
            // When the prefab came from a level file, this runs another Build inside the current
            // one. A builder that fails returns nothing but marks its root for destruction, so the
            // pending flag is what reveals the failure here.
            object = ctx.resources->Instantiate(node.prefab, Vectors::Zero(), QuatIdentity(), parent);
            if (!object || object->DestroyPending()) {
                errors.push_back(
                    Message(data.file, node.path + "/prefab",
                            "a registered prefab resource ('" + node.prefab + "' could not be built)"));
                return false;
            }
            // Without a name in the file, the instance keeps the one it got from Instantiate.
            if (node.hasName) object->SetName(node.name);
        } else {
            object = &world.CreateGameObject(node.name, parent);
        }
        if (node.hasTag) object->SetTag(node.tag);
        if (node.hasLayer) object->SetLayer(node.layer);
        Transform& t = object->GetTransform();
        // Prefab instances take these values too, so the file's transform, or the node's defaults
        // where it gives none, replaces the zero position and identity rotation passed to
        // Instantiate.
        t.SetLocalPosition(node.position);
        t.SetLocalEulerAngles(node.rotation);
        t.SetLocalScale(node.scale);
        live[n] = object;
    }

    // Components are added only once every object exists, and read only once every component does.
    // Reading them as they are added would leave references to later objects or components with
    // nothing to find.
    std::vector<std::vector<Component*>> components(data.nodes.size());
    for (std::size_t n = 0; n < data.nodes.size(); ++n)
        for (const auto& e : data.nodes[n].components) components[n].push_back(&e.type->add(*live[n]));

    LevelSession session(ctx, registry, data, nullptr, errors);
    session.SetLive(live);
    // Read functions report through the session rather than by a return value, so a failure shows
    // as growth of the error list. Comparing with the earlier size keeps this right even if the
    // caller's list was not empty.
    const std::size_t before = errors.size();
    ReadComponents(session, data, components, false);
    if (errors.size() != before) return false;

    // Switched off only after all reads have succeeded. Just the false values are applied;
    // everything else stays as it was created.
    for (std::size_t n = 0; n < data.nodes.size(); ++n) {
        const auto& entries = data.nodes[n].components;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].enabled) components[n][i]->SetEnabled(false);
    }
    // Starts at 1 because the top level of a file has no "active" field.
    for (std::size_t n = 1; n < data.nodes.size(); ++n)
        if (!data.nodes[n].active) live[n]->SetActive(false);
    return true;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

// "file: line L, column C: expected valid JSON (...)" from a parse error's byte offset.
std::string ParseErrorMessage(const std::string& file, const std::string& text, const Json::parse_error& e) {
    // The library's byte counts from 1 while JsonTextPlace takes an offset from 0, so byte 12
    // becomes offset 11. A byte of 0 is kept, since subtracting would wrap around to a huge
    // offset.
    const std::string place = JsonTextPlace(text, e.byte == 0 ? 0 : e.byte - 1);
    // Keep the parser's reason, without its own prefix and location.
    std::string what = e.what();
    if (auto p = what.find("column "); p != std::string::npos) {
        if (auto colon = what.find(": ", p); colon != std::string::npos) what = what.substr(colon + 2);
    } else if (auto q = what.find("parse error"); q != std::string::npos) {
        what = what.substr(q);
    }
    return file + ": " + place + ": expected valid JSON (" + what + ")";
}

}  // namespace

LevelSession::LevelSession(Context& ctx, const ComponentRegistry& registry, const LevelData& data,
                           const NameSet* batchResources, std::vector<std::string>& errors)
    : ctx_(ctx), registry_(registry), data_(data), batch_(batchResources), errors_(errors) {}

void LevelSession::Fail(const std::string& path, std::string_view expected) {
    errors_.push_back(Message(data_.file, path, expected));
}

// Unlike Fail, this adds no "expected", so the caller supplies the whole sentence.
void LevelSession::Report(const std::string& path, std::string_view message) {
    errors_.push_back(data_.file + ": " + (path.empty() ? "/" : path) + ": " + std::string(message));
}

bool LevelSession::HasPrefab(const std::string& name) const { return PrefabKnown(ctx_, batch_, name); }

// Walks the names down from the root and returns a node index, or -1 when a name is missing. If
// the walk stops at a prefab instance, it returns that instance and leaves the unmatched part in
// `rest`: for "Guard 1/Arm/Hand", where the file lists no child "Arm", that is the node of "Guard
// 1" and "Arm/Hand". `rest` is a view into `path`, so the caller's string must outlive it.
int LevelSession::NodeByPath(std::string_view path, std::string_view& rest) const {
    rest = {};
    int node = 0;
    if (path.empty() || path == ".") return 0;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        int next = -1;
        // Children listed in the file are tried before the insides of a prefab. Among siblings of
        // the same name the first one wins.
        for (int child : data_.nodes[static_cast<std::size_t>(node)].children)
            if (data_.nodes[static_cast<std::size_t>(child)].name == head) {
                next = child;
                break;
            }
        if (next < 0) {
            // Below a prefab instance the names are the prefab's own, known once it is built.
            if (!data_.nodes[static_cast<std::size_t>(node)].prefab.empty()) {
                rest = path;
                return node;
            }
            return -1;
        }
        node = next;
        // After the last slash the remainder is empty and the loop ends, so "Door/" leads to the
        // same node as "Door".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

// Accepts the same references in both read passes but fills `out` differently. Components are
// appended to out.components without clearing it, so the caller should pass a fresh target.
bool LevelSession::Resolve(const Json& value, const std::string& path, RefTarget& out) {
    constexpr std::string_view kExpected =
        "a reference to an object of this file: \"#id\", a path of names from the root (\".\" for the root), "
        "{\"id\": ...} or {\"path\": ...}";
    std::string text;
    bool byId = false;
    if (value.is_string()) {
        text = value.get<std::string>();
        if (!text.empty() && text[0] == '#') {
            byId = true;
            text.erase(0, 1);
        }
    } else if (value.is_object() && value.size() == 1 && value.begin()->is_string() &&
               (value.contains("id") || value.contains("path"))) {
        // The object has exactly one key, so its first value is the id or the path. The text is
        // used as it stands here: {"id": "door"} equals "#door", and a path may begin with '#',
        // which the string form would take for an id.
        byId = value.contains("id");
        text = value.begin()->get<std::string>();
    } else {
        Fail(path, kExpected);
        return false;
    }

    int node = -1;
    std::string_view rest;
    if (byId) {
        auto it = data_.ids.find(text);
        if (it == data_.ids.end()) {
            Fail(path, std::string(kExpected) + " (no object has the id '" + text + "')");
            return false;
        }
        node = it->second;
    } else {
        node = NodeByPath(text, rest);
        if (node < 0) {
            Fail(path, std::string(kExpected) + " (no object at '" + text + "')");
            return false;
        }
    }

    // No objects exist during the check, so only scratch components can be offered. `opaque` marks
    // a target at or inside a prefab instance, where the components listed may not be all it will
    // have. When part of the path is left over, none are listed, as the target is not a node of
    // this file.
    if (Validating()) {
        out.object = nullptr;
        out.opaque = !rest.empty() || !data_.nodes[static_cast<std::size_t>(node)].prefab.empty();
        if (rest.empty() && scratch_)
            for (auto& c : (*scratch_)[static_cast<std::size_t>(node)]) out.components.push_back(c.get());
        return true;
    }
    GameObject* object = live_[static_cast<std::size_t>(node)];
    if (!rest.empty()) {
        // The rest of the path is looked up from the instance, whose children exist by now. A
        // wrong name there could not be seen by the check, so it fails the build instead.
        Transform* t = object->GetTransform().Find(rest);
        if (!t) {
            Fail(path, "an object inside the prefab instance '" + object->Name() + "' (no '" +
                           std::string(rest) + "' in it)");
            return false;
        }
        object = &t->GetGameObject();
    }
    out.object = object;
    out.opaque = false;
    // These are the components on the live object, including those its prefab brought along.
    for (auto& c : object->Components()) out.components.push_back(c.get());
    return true;
}

LevelLoader::LevelLoader(Context& ctx, std::shared_ptr<const ComponentRegistry> registry)
    : ctx_(ctx), state_(std::make_shared<LevelLoaderState>()) {
    state_->registry = std::move(registry);
}

LevelLoader::~LevelLoader() = default;

LevelLoadResult LevelLoader::LoadLevelFile(const std::string& path) { return CheckOrLoad({path}, true); }

LevelLoadResult LevelLoader::CheckFiles(const std::vector<std::string>& paths) {
    return CheckOrLoad(paths, false);
}

LevelLoadResult LevelLoader::LoadLevelFiles(const std::vector<std::string>& paths,
                                            const std::vector<std::string>& resources) {
    return CheckOrLoad(paths, true, resources);
}

LevelLoadResult LevelLoader::CheckOrLoad(const std::vector<std::string>& paths, bool registerResources,
                                         const std::vector<std::string>& resources) {
    // Every file is read before any is parsed. If one cannot be opened, the call ends with just
    // the read errors, and the contents of the others are not looked at.
    std::vector<Source> sources;
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            errors.push_back(path + ": expected a readable file");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // Names are matched to paths by index, and a path beyond the end of `resources` gets an
        // empty name, which accepts whatever the file calls itself.
        sources.push_back({path, text.str(), i < resources.size() ? resources[i] : std::string()});
    }
    if (!errors.empty()) {
        LevelLoadResult result;
        result.errors = std::move(errors);
        result.error = Join(result.errors);
        for (const auto& e : result.errors) ctx_.log->Error(e);
        return result;
    }
    return LoadSources(std::move(sources), registerResources);
}

LevelLoadResult LevelLoader::LoadLevelText(std::string_view text, const std::string& fileName) {
    return LoadSources({Source{fileName, std::string(text)}}, true);
}

LevelLoadResult LevelLoader::LoadLevelFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    // With an error code, a folder that is missing or cannot be examined gives false here instead
    // of throwing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        LevelLoadResult result;
        result.errors.push_back(folder + ": expected a readable folder of level files");
        result.error = result.errors.front();
        ctx_.log->Error(result.error);
        return result;
    }
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            paths.push_back(entry.path().string());
    // Directory order is unspecified, so sorting keeps the order of messages and registrations the
    // same between runs. A folder with no matching files gives an empty batch, which succeeds with
    // no resources.
    std::sort(paths.begin(), paths.end());
    return CheckOrLoad(paths, true);
}

LevelLoadResult LevelLoader::LoadSources(std::vector<Source> sources, bool registerResources) {
    LevelLoadResult result;
    const ComponentRegistry& registry = *state_->registry;
    std::vector<std::shared_ptr<LevelData>> files;
    NameSet batch;

    // Parse every file and learn the resource names first, so prefabs of the same batch can
    // refer to each other.
    for (auto& source : sources) {
        auto data = std::make_shared<LevelData>();
        data->file = source.file;
        // Nesting is bounded before parsing, as the tree walks below recurse; loosely enough that
        // an object tree too deep gets its own message.
        constexpr int kMaxNesting = 4 * TreeParser::kMaxTreeDepth;
        // The limit works out at 256. An object level takes two JSON levels, its array and itself,
        // so 65 object levels need about 131 and still parse, leaving TreeParser to report the
        // tree by its path.
        if (const std::size_t at = JsonNestingExceeded(source.text, kMaxNesting);
            at != std::string_view::npos) {
            result.errors.push_back(source.file + ": " + JsonTextPlace(source.text, at) +
                                    ": expected at most " + std::to_string(kMaxNesting) +
                                    " levels of nesting");
            continue;
        }
        try {
            data->doc = Json::parse(source.text);
        } catch (const Json::parse_error& e) {
            result.errors.push_back(ParseErrorMessage(source.file, source.text, e));
            continue;
        } catch (const Json::exception& e) {
            // A number out of range (1e400): the parser names the number, not its place.
            result.errors.push_back(source.file + ": expected valid JSON (" + e.what() + ")");
            continue;
        }
        data->resource = "Level/" + std::filesystem::path(source.file).stem().string();
        // A document that is not an object passes through with its default name, and ParseRoot
        // reports it.
        if (data->doc.is_object() && data->doc.contains("resource")) {
            const Json& r = data->doc["resource"];
            if (!r.is_string() || r.get<std::string>().empty()) {
                result.errors.push_back(Message(source.file, "/resource", "a non-empty resource name"));
                continue;
            }
            data->resource = r.get<std::string>();
        }
        if (!source.resource.empty() && data->resource != source.resource) {
            result.errors.push_back(source.file + ": /resource: expected the resource name '" +
                                    source.resource + "' or none ('" + data->resource +
                                    "' is not the record's)");
            continue;
        }
        // The first file to claim a name keeps it and the later one is dropped. Files dropped in
        // this loop before this point never enter the batch, so a file using one as a prefab gets
        // an error as well, unless that name is registered already.
        if (!batch.insert(data->resource).second) {
            result.errors.push_back(
                Message(source.file, "/resource",
                        "a resource name of its own ('" + data->resource + "' is also another file's)"));
            continue;
        }
        files.push_back(std::move(data));
    }
    // This has to wait until the loop above is done: prefab names are checked against the batch,
    // and a file may use one that comes after it.
    for (auto& data : files) {
        TreeParser(ctx_, registry, *data, &batch, result.errors).ParseRoot();
    }
    // Field checks run on whatever structure parsed, so one pass reports every problem.
    for (auto& data : files)
        if (!data->nodes.empty()) Check(ctx_, registry, *data, &batch, result.errors);

    // Nothing has been registered yet, so leaving here makes the batch all or nothing.
    if (!result.errors.empty()) {
        result.error = Join(result.errors);
        for (const auto& e : result.errors) ctx_.log->Error(e);
        return result;
    }
    result.ok = true;
    for (auto& data : files) {
        // Names are listed before the test below, so a check without registration returns them
        // too.
        result.resources.push_back(data->resource);
        if (!registerResources) continue;
        // The builder captures these shared pointers and not the loader itself. Each instantiation
        // reads the same parsed file, which is const so that one build cannot alter the next.
        std::shared_ptr<LevelLoaderState> state = state_;
        std::shared_ptr<const LevelData> file = data;
        ctx_.resources->Register(data->resource, [state, file](Context& ctx, GameObject& root) {
            std::vector<std::string> errors;
            bool ok = false;
            // A prefab that contains itself opens 16 builds, and the 17th call fails here. Its
            // root is destroyed below, the enclosing Build sees that and fails in turn, and so on
            // outwards until the outermost tree is discarded.
            if (state->buildDepth >= LevelLoaderState::kMaxDepth) {
                errors.push_back(Message(file->file, "", "prefabs that do not contain themselves"));
            } else {
                ++state->buildDepth;
                ok = Build(ctx, *state->registry, *file, root, errors);
                --state->buildDepth;
            }
            if (ok) return;
            // Nothing of a failed build may come alive: the objects have not awoken yet (the
            // build is still open), so deactivating the tree keeps them asleep until destroyed.
            for (const auto& e : errors) ctx.log->Error(e);
            root.SetActive(false);
            ctx.world->Destroy(&root);
        });
    }
    return result;
}

}  // namespace engine
