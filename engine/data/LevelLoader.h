#pragma once
// Level and prefab files: JSON that builds an object tree with its components and scene
// values, registered as a named resource ("Level/" + the file's stem unless the file names
// its "resource"). A file is read and checked in full when it is loaded; one that cannot
// load is not registered and reports the file, the JSON path and what was expected.
//
//   {
//     "resource": "Level/03",                        optional
//     "components": [ ... ],                         components of the root object
//     "objects": [
//       {"id": "door", "name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//        "position": [0, 0, 4], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 1]},
//                       {"type": "DoorManager", "enabled": true, "_doorTweenReference": "#door"}],
//        "children": [ ... ]},
//       {"name": "Guard 1", "prefab": "Guard", "position": [3, 0, 8]}
//     ]
//   }
//
// References name objects of the same file by "#id" or by a path of names from the root.

#include "engine/data/ComponentRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Context;
struct LevelData;
struct LevelLoaderState;

struct LevelLoadResult {
    bool ok = false;
    // Every problem, one per line: "file: /json/path: expected ...".
    std::string error;
    std::vector<std::string> errors;
    // Resource names registered by the load.
    std::vector<std::string> resources;
    explicit operator bool() const { return ok; }
};

class LevelLoader {
public:
    // The registry is shared with the registered builders, which outlive this loader.
    LevelLoader(Context& ctx, std::shared_ptr<const ComponentRegistry> registry);
    ~LevelLoader();

    // Reads, checks and registers one file.
    LevelLoadResult LoadLevelFile(const std::string& path);
    // The same for text already in memory; `fileName` names it in messages and gives the stem.
    LevelLoadResult LoadLevelText(std::string_view text, const std::string& fileName);
    // Every *.json file of a folder, in name order. All are checked (prefabs may refer to
    // each other); when any fails, none is registered and every problem is reported.
    LevelLoadResult LoadLevelFolder(const std::string& folder);
    // Checks files without registering them (the level validator).
    LevelLoadResult CheckFiles(const std::vector<std::string>& paths);
    // Reads and checks files as one batch, each read once, and registers every one or, when
    // any fails, none. `resources` (one per path, when given) are the names the files must
    // register: a file naming another "resource" fails.
    LevelLoadResult LoadLevelFiles(const std::vector<std::string>& paths,
                                   const std::vector<std::string>& resources = {});

private:
    struct Source {
        std::string file;
        std::string text;
        std::string resource;  // the name it must register, or empty for any
    };
    LevelLoadResult CheckOrLoad(const std::vector<std::string>& paths, bool registerResources,
                                const std::vector<std::string>& resources = {});
    LevelLoadResult LoadSources(std::vector<Source> sources, bool registerResources);

    Context& ctx_;
    std::shared_ptr<LevelLoaderState> state_;
};

}  // namespace engine
