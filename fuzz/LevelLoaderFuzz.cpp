// Level files: read, checked, and when they load, built into the world with a navigation mesh.

#include "content/levels/LevelCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/data/LevelLoader.h"
#include "engine/nav/Navigation.h"
#include "fuzz/FuzzInput.h"

namespace {

// One engine and loader serve all inputs, so setup is paid once. The loader is declared after the
// engine and is therefore destroyed before it, while its context still exists.
struct Harness {
    engine::Engine engine;
    std::unique_ptr<engine::LevelLoader> loader;
    Harness() {
        cellbreak::RegisterLevelPrerequisites(engine.Ctx());
        loader = std::make_unique<engine::LevelLoader>(engine.Ctx(), cellbreak::MakeLevelComponentRegistry());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the life of the process.
    static Harness h;
    engine::Context& ctx = h.engine.Ctx();
    const engine::LevelLoadResult result =
        h.loader->LoadLevelText(cellbreak_fuzz::Text(data, size), "Fuzz.json");
    if (result.ok && !result.resources.empty()) {
        ctx.resources->Instantiate(result.resources.front());
        ctx.navigation->Build();
        // The harness outlives this input, so its objects are removed before the next one.
        ctx.world->Clear();
    }
    return 0;
}
