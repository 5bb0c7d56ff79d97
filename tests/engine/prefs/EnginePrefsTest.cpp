// The running engine's side of the store's promises: a value the game writes every frame (the
// gameplay ad timer) reaches the disk every few seconds, not every frame, and pausing the
// application saves at once.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// SQLite's header (the first 100 bytes) holds a change counter that every commit bumps.
std::string Header(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(100, '\0');
    in.read(header.data(), 100);
    return header;
}

// Counts the ad timer down every frame, as the level manager does, and notes each commit.
class AdTimerWriter : public Component {
public:
    std::string file;
    int commits = 0;
    double lastCommitAt = -1;
    void Start() override { seen_ = Header(file); }
    void Update() override { Ctx().prefs->SetFloat("AdTimer", 100.0f - Ctx().time->RealtimeSinceStartup()); }
    void LateUpdate() override {
        std::string now = Header(file);
        if (now != seen_) {
            ++commits;
            lastCommitAt = Ctx().time->RealtimeExact();
            seen_ = std::move(now);
        }
    }

private:
    std::string seen_;
};

class EnginePrefsTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("cellbreak_engine_prefs_" + std::to_string(getpid()));
        fs::remove_all(dir);
        path = (dir / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(EnginePrefsTest, AValueWrittenEveryFrameReachesTheDiskEveryFewSecondsAndOnPause) {
    {
        Engine engine(EngineSettings{.prefsPath = path});
        Context& ctx = engine.Ctx();
        ctx.prefs->SetFloat("AdTimer", 100.0f);
        ASSERT_TRUE(ctx.prefs->Save());
        auto& writer = ctx.world->CreateGameObject("timer").AddComponent<AdTimerWriter>();
        writer.file = path;
        engine.RunFor(30.0);
        // 1800 frames: about one commit per autosave period.
        EXPECT_GE(writer.commits, 5);
        EXPECT_LE(writer.commits, 7);
        // Pausing (the player leaves the game) saves the latest value before returning.
        engine.SetApplicationPaused(true);
        const float latest = ctx.prefs->GetFloat("AdTimer");
        EXPECT_FALSE(ctx.prefs->Dirty());
        Prefs reader(path, *ctx.log);
        EXPECT_EQ(reader.GetFloat("AdTimer"), latest);
        engine.SetApplicationPaused(false);
    }
}

}  // namespace
