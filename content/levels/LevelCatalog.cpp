/*
 * Loads the level records from a JSON file and registers the level files they name. Parsing fills
 * one LevelRecordData per record and appends problems to a caller's error list, so one run can
 * report many mistakes; the read succeeds if that list did not grow. Registration needs a good
 * read first: it then adds the prefabs and the guard controller, builds a file path and a "Level/"
 * resource name from each record's name, and hands both lists to the level loader. Records are not
 * cached, so each request for them reads the file again.
 */
#include "content/levels/LevelCatalog.h"

#include "content/ContentPaths.h"
#include "content/levels/PrefabValues.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/JsonLimits.h"
#include "engine/nav/Navigation.h"
#include "game/level/LevelComponents.h"
#include "game/security/SecurityComponents.h"
#include "game/security/SecurityPrefabs.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace cellbreak {

namespace {

using Json = nlohmann::json;

std::string ContentDir() { return ContentDirectory(); }

std::string RecordsFile(const std::string& folder) {
    return (std::filesystem::path(folder) / "records" / "levels.json").string();
}

// Reads one record; every problem is added with its JSON path.
class RecordReader {
public:
    RecordReader(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

    void Fail(const std::string& path, const std::string& expected) {
        errors_.push_back(file_ + ": " + path + ": expected " + expected);
    }

    // Writes `out` on success only, so a rejected value leaves the field at its default. The type
    // test has to come first, because get<double>() throws on a string or an object.
    bool Number(const Json& v, const std::string& path, float& out) {
        // Within the world's bound, so the float it becomes is finite too.
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            std::fabs(v.get<double>()) > engine::kWorldBound) {
            Fail(path, "a number from -10000 to 10000");
            return false;
        }
        out = v.get<float>();
        return true;
    }

    bool Vec3(const Json& v, const std::string& path, engine::Vec3& out) {
        if (!v.is_array() || v.size() != 3) {
            Fail(path, "an array of 3 numbers");
            return false;
        }
        // The && chain stops at the first bad component: [1, "a", "b"] sets x to 1, reports "/1"
        // and does not look at "b". The half-written vector goes no further, since the reported
        // error makes ReadLevelRecords drop the records.
        return Number(v[0], path + "/0", out.x) && Number(v[1], path + "/1", out.y) &&
               Number(v[2], path + "/2", out.z);
    }

    // Checks the fields independently, so one pass can report several mistakes in a record. name,
    // _timeLimit and start are required; the others keep their LevelRecordData defaults when
    // absent, such as a startYaw of 0 and a mapMarkScale of (1, 1, 1).
    void Read(const Json& v, const std::string& path, LevelRecordData& r) {
        if (!v.is_object()) {
            Fail(path, "a level record object");
            return;
        }
        // A field added to the reads below must be added here and in the message too, or records
        // that use it are rejected as having an unknown key.
        static const std::set<std::string> kKeys = {"name",     "_timeLimit", "_gameObjective",     "start",
                                                    "startYaw", "_alarmLose", "_playerMapMarkScale"};
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!kKeys.count(it.key()))
                Fail(path + "/" + it.key(),
                     "no such field (records have: name, _timeLimit, _gameObjective, start, startYaw, "
                     "_alarmLose, _playerMapMarkScale)");
        // The name becomes both a path and a resource name, so "Yard" gives Yard.json and
        // "Level/Yard"; barring separators and dots keeps the file directly in the level folder. A
        // rejected name leaves r.name empty, which the duplicate test in ReadLevelRecords relies
        // on.
        const auto name = v.find("name");
        if (name == v.end() || !name->is_string() || name->get<std::string>().empty() ||
            name->get<std::string>().find_first_of("/\\.") != std::string::npos)
            Fail(path + "/name", "the level's content name (its file's stem, without '/', '\\' or '.')");
        else
            r.name = name->get<std::string>();
        const auto time = v.find("_timeLimit");
        if (time == v.end())
            Fail(path + "/_timeLimit", "a value (the field is required)");
        else if (Number(*time, path + "/_timeLimit", r.timeLimit) && r.timeLimit < 1)
            Fail(path + "/_timeLimit", "a time limit of at least 1 second");
        if (auto o = v.find("_gameObjective"); o != v.end()) {
            if (!o->is_string())
                Fail(path + "/_gameObjective", "a string");
            else
                r.objective = o->get<std::string>();
        }
        if (auto s = v.find("start"); s != v.end())
            Vec3(*s, path + "/start", r.start);
        else
            Fail(path + "/start", "a value (the field is required)");
        if (auto y = v.find("startYaw"); y != v.end()) Number(*y, path + "/startYaw", r.startYaw);
        if (auto a = v.find("_alarmLose"); a != v.end()) {
            if (!a->is_boolean())
                Fail(path + "/_alarmLose", "true or false");
            else
                r.alarmLose = a->get<bool>();
        }
        if (auto m = v.find("_playerMapMarkScale"); m != v.end())
            Vec3(*m, path + "/_playerMapMarkScale", r.mapMarkScale);
    }

private:
    const std::string& file_;
    std::vector<std::string>& errors_;
};

}  // namespace

std::string DefaultLevelFolder() { return (std::filesystem::path(ContentDir()) / "levels").string(); }

bool ReadLevelRecords(const std::string& folder, std::vector<LevelRecordData>& out,
                      std::vector<std::string>& errors) {
    out.clear();
    const std::string file = RecordsFile(folder);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file + ": expected a readable file");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Json doc;
    std::string why;
    if (!engine::ParseJsonText(text.str(), doc, why)) {
        errors.push_back(file + ": expected valid JSON (" + why + ")");
        return false;
    }
    // Comparing against this count, not against zero, lets the caller pass a list that already
    // holds errors: 2 before and 2 after is still a success.
    const std::size_t before = errors.size();
    RecordReader reader(file, errors);
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        reader.Fail("/levels", "an array of level records");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "levels") reader.Fail("/" + it.key(), "no such field (the top level has: levels)");
    const Json& levels = doc["levels"];
    // A wrong count is reported but does not stop the read, so with 14 records those 14 are still
    // checked.
    if (levels.size() != kCatalogLevelCount)
        reader.Fail("/levels", std::to_string(kCatalogLevelCount) + " level records (there are " +
                                   std::to_string(levels.size()) + ")");
    std::set<std::string> names;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        LevelRecordData r;
        const std::string path = "/levels/" + std::to_string(i);
        reader.Read(levels[i], path, r);
        // An empty name was already reported by Read(); skipping it keeps two unnamed records from
        // also being called duplicates. For a repeated name the later record gets the error.
        if (!r.name.empty() && !names.insert(r.name).second)
            reader.Fail(path + "/name", "a name of its own ('" + r.name + "' is another record's)");
        out.push_back(std::move(r));
    }
    if (errors.size() != before) {
        out.clear();
        return false;
    }
    return true;
}

// The success flag and the messages are dropped here; an empty result is the sign of failure, and
// LevelCatalogErrors() repeats the read to get the messages.
std::vector<LevelRecordData> LevelCatalogRecords() {
    std::vector<LevelRecordData> records;
    std::vector<std::string> errors;
    ReadLevelRecords(DefaultLevelFolder(), records, errors);
    return records;
}

std::vector<std::string> LevelCatalogErrors() {
    std::vector<LevelRecordData> records;
    std::vector<std::string> errors;
    ReadLevelRecords(DefaultLevelFolder(), records, errors);
    return errors;
}

std::shared_ptr<engine::ComponentRegistry> MakeLevelComponentRegistry() {
    auto registry = std::make_shared<engine::ComponentRegistry>();
    engine::RegisterEngineComponents(*registry);
    RegisterLevelComponents(*registry);
    RegisterSecurityComponents(*registry);
    RegisterPrefabValues(*registry);
    return registry;
}

void RegisterLevelPrerequisites(engine::Context& ctx) {
    // A context without an animation system skips this block. A controller file that fails to load
    // is logged and nothing more, so the catalog registration carries on.
    if (ctx.animation && !ctx.animation->FindController(kGuardControllerName)) {
        RegisterSecurityAnimation(*ctx.animation);
        std::string error;
        const std::string path =
            (std::filesystem::path(ContentDir()) / "anim" / "guard_controller.json").string();
        if (!ctx.animation->LoadController(path, error)) ctx.log->Error(error);
    }
    if (!ctx.resources->Has("Guard") || !ctx.resources->Has("Door") || !ctx.resources->Has("CCTV_Camera") ||
        !ctx.resources->Has("PoliceCar"))
        RegisterSecurityPrefabs(*ctx.resources);
}

engine::LevelLoadResult RegisterLevelCatalog(engine::Context& ctx, const std::string& folder) {
    std::vector<LevelRecordData> records;
    std::vector<std::string> errors;
    // A bad records file ends here, before prerequisites or level files are touched. The messages
    // go out as a list and also joined into one string with line breaks.
    if (!ReadLevelRecords(folder, records, errors)) {
        engine::LevelLoadResult result;
        result.errors = errors;
        for (const auto& e : errors) {
            ctx.log->Error(e);
            result.error += (result.error.empty() ? "" : "\n") + e;
        }
        return result;
    }
    RegisterLevelPrerequisites(ctx);
    std::vector<std::string> files;
    // files[i] and resources[i] belong to the same record, so both loops must keep the order of
    // `records` and skip nothing.
    for (const auto& r : records)
        files.push_back((std::filesystem::path(folder) / (r.name + ".json")).string());
    std::vector<std::string> resources;
    for (const auto& r : records) resources.push_back("Level/" + r.name);
    // Every file is checked before any is registered, so a bad file never leaves half a
    // catalog; each is read and parsed once.
    engine::LevelLoader loader(ctx, MakeLevelComponentRegistry());
    return loader.LoadLevelFiles(files, resources);
}

engine::LevelLoadResult RegisterLevelCatalog(engine::Context& ctx) {
    return RegisterLevelCatalog(ctx, DefaultLevelFolder());
}

}  // namespace cellbreak
