// The preference store keeps the player's progress: every type survives a restart bit for bit,
// a crash never leaves a torn file, and a value written every frame is not a disk write per frame.

#include "StoreFolder.h"
#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public StoreFolder {
protected:
    PrefsTest() : StoreFolder("cellbreak_prefs_") {}
    // SQLite's header (its first 100 bytes) holds a change counter that every commit bumps.
    static std::string Header(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::string header(100, '\0');
        in.read(header.data(), 100);
        return header;
    }
    static std::string FileBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    int ErrorCount() const {
        int n = 0;
        for (const auto& line : capture.Lines()) n += line.level == LogLevel::Error;
        return n;
    }
};

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST_F(PrefsTest, EveryTypeSurvivesAReopenExactly) {
    const std::vector<float> floats{12.5f,
                                    -0.0f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::bit_cast<float>(0x7fc01234u),  // NaN with a payload
                                    0.1f};
    const std::string withNul("a\0b", 3);
    {
        Prefs prefs(path, log);
        prefs.SetInt("Level", 5);
        prefs.SetInt("min", INT_MIN);
        prefs.SetInt("max", INT_MAX);
        for (std::size_t i = 0; i < floats.size(); ++i) prefs.SetFloat("f" + std::to_string(i), floats[i]);
        prefs.SetString("CompletedLevels", "2,5");
        prefs.SetString("empty", "");
        prefs.SetString("utf8", "Gefängnis \xF0\x9F\x94\x92");
        prefs.SetString("nul", withNul);
        prefs.SetString("quote'); DROP TABLE prefs; --", "x");
        EXPECT_TRUE(prefs.Save());
    }
    Prefs prefs(path, log);
    EXPECT_EQ(prefs.GetInt("Level"), 5);
    EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
    EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(Bits(prefs.GetFloat("f" + std::to_string(i))), Bits(floats[i])) << "float " << i;
    }
    EXPECT_EQ(prefs.GetString("CompletedLevels"), "2,5");
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_EQ(prefs.GetString("utf8"), "Gefängnis \xF0\x9F\x94\x92");
    EXPECT_EQ(prefs.GetString("nul"), withNul);
    EXPECT_EQ(prefs.GetString("quote'); DROP TABLE prefs; --"), "x");
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(PrefsTest, MissingKeysAndKeysOfAnotherTypeReadAsTheDefault) {
    {
        Prefs prefs(path, log);
        EXPECT_FALSE(prefs.HasKey("Level"));
        EXPECT_EQ(prefs.GetInt("Level", 1), 1);
        EXPECT_EQ(prefs.GetString("Level", "none"), "none");
        prefs.SetInt("PlayerCoins", 250);
        prefs.SetFloat("AdTimer", 12.5f);
        prefs.SetString("name", "x");
        prefs.SetInt("retyped", 3);
        prefs.SetString("retyped", "now text");  // a later write of another type replaces it
        prefs.Save();
    }
    Prefs prefs(path, log);
    EXPECT_TRUE(prefs.HasKey("PlayerCoins"));
    EXPECT_EQ(prefs.GetFloat("PlayerCoins", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("PlayerCoins", "d"), "d");
    EXPECT_EQ(prefs.GetInt("AdTimer", 7), 7);
    EXPECT_EQ(prefs.GetFloat("name", 2.0f), 2.0f);
    EXPECT_EQ(prefs.GetInt("retyped", -1), -1);
    EXPECT_EQ(prefs.GetString("retyped"), "now text");
}

TEST_F(PrefsTest, AnExplicitSaveIsOnDiskWhenItReturns) {
    Prefs writer(path, log);
    writer.SetInt("Unlock Levels", 6);
    writer.SetFloat("AdTimer", 30.0f);
    ASSERT_TRUE(writer.Save());
    EXPECT_FALSE(writer.Dirty());
    // A second connection (another process would see the same) reads it while the writer lives.
    Prefs reader(path, log);
    EXPECT_EQ(reader.GetInt("Unlock Levels"), 6);
    EXPECT_EQ(reader.GetFloat("AdTimer"), 30.0f);
    // Nothing pending: a save is a no-op that succeeds.
    EXPECT_TRUE(writer.Save());
}

TEST_F(PrefsTest, ClosingTheStoreSavesWhatIsPending) {
    {
        Prefs prefs(path, log);
        prefs.SetInt("Level", 9);
    }
    EXPECT_EQ(Prefs(path, log).GetInt("Level"), 9);
}

TEST_F(PrefsTest, AChildKilledInTheMiddleOfSavingLeavesTheLastSavedValues) {
    // The child saves round after round, reporting each round once its save returned. From round
    // `killFrom` on, the parent kills it as soon as a save's rollback journal appears, that is
    // inside a commit; a large value keeps each commit open long enough to be caught.
    const std::string big(256 * 1024, 'x');
    const std::string journal = path + "-journal";
    int killedInsideACommit = 0;
    for (const int killFrom : {1, 2, 6, 17}) {
        SCOPED_TRACE(killFrom);
        fs::remove(path);
        fs::remove(journal);
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipefd[0]);
            Log childLog;
            Prefs prefs(path, childLog);
            for (int round = 1;; ++round) {
                prefs.SetInt("round", round);
                prefs.SetFloat("half", static_cast<float>(round) * 0.5f);
                prefs.SetString("text", std::to_string(round) + big);
                if (!prefs.Save()) _exit(3);
                if (write(pipefd[1], &round, sizeof round) != sizeof round) _exit(4);
            }
        }
        close(pipefd[1]);
        int lastSaved = 0;
        bool insideCommit = false;
        // Reports up to killFrom - 1 are read blocking; then the parent watches for the journal
        // between reports, for a bounded number of rounds.
        while (lastSaved < killFrom + 200) {
            if (lastSaved >= killFrom - 1 && fs::exists(journal)) {
                insideCommit = true;
                break;
            }
            pollfd p{pipefd[0], POLLIN, 0};
            if (lastSaved < killFrom - 1 || poll(&p, 1, 0) > 0) {
                ASSERT_EQ(read(pipefd[0], &lastSaved, sizeof lastSaved),
                          static_cast<ssize_t>(sizeof lastSaved))
                    << "the child stopped saving";
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipefd[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        killedInsideACommit += insideCommit;

        capture.Clear();
        Prefs prefs(path, log);
        const int round = prefs.GetInt("round", 0);
        // The last save that returned, or the next one if its commit completed before the kill.
        EXPECT_TRUE(round == lastSaved || round == lastSaved + 1) << round << " vs " << lastSaved;
        // All three keys come from the same save: no half-written transaction is visible.
        if (round > 0) {
            EXPECT_EQ(prefs.GetFloat("half", -1.0f), static_cast<float>(round) * 0.5f);
            EXPECT_EQ(prefs.GetString("text"), std::to_string(round) + big);
        }
        EXPECT_EQ(ErrorCount(), 0);
        // And the store keeps working after the crash.
        prefs.SetInt("round", 1000);
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(path, log).GetInt("round"), 1000);
    }
    // Each attempt watches up to 200 commits, so at least one kill lands inside a commit.
    EXPECT_GE(killedInsideACommit, 1) << "no kill landed inside a commit";
}

TEST_F(PrefsTest, AValueWrittenEveryFrameCostsAtMostOneDiskWriteEveryFewSeconds) {
    Prefs prefs(path, log);
    prefs.SetFloat("AdTimer", 30.0f);
    ASSERT_TRUE(prefs.Save());
    std::string onDisk = Header(path);
    int diskWrites = 0;
    double firstWriteAt = -1;
    float lastValue = 0;
    const double frame = 1.0 / 60.0;
    for (int f = 1; f <= 60 * 60; ++f) {
        const double t = f * frame;
        lastValue = 30.0f - static_cast<float>(t);
        prefs.SetFloat("AdTimer", lastValue);
        prefs.Tick(t);
        std::string now = Header(path);
        if (now != onDisk) {
            ++diskWrites;
            if (firstWriteAt < 0) firstWriteAt = t;
            onDisk = std::move(now);
        }
    }
    // One minute of frames: one write per autosave period, not 3600.
    EXPECT_GE(diskWrites, 11);
    EXPECT_LE(diskWrites, 12);
    EXPECT_GE(firstWriteAt, Prefs::kAutosaveSeconds - 1e-9);
    // What a crash now would leave: the last autosave, at most a few seconds behind.
    Prefs afterCrash(path, log);
    EXPECT_LE(afterCrash.GetFloat("AdTimer") - lastValue, Prefs::kAutosaveSeconds + 0.01);
    EXPECT_LT(afterCrash.GetFloat("AdTimer"), 30.0f - 50.0f);

    // Rewriting an unchanged value leaves nothing to save.
    ASSERT_TRUE(prefs.Save());
    prefs.SetFloat("AdTimer", lastValue);
    EXPECT_FALSE(prefs.Dirty());
}

TEST_F(PrefsTest, AnUnusableFileIsLoggedAndLeftAloneWhileTheGameRunsFromMemory) {
    const std::string garbage(5000, 'G');
    std::ofstream(path, std::ios::binary) << garbage;
    const std::string blocked = (dir / "plainfile").string();
    std::ofstream(blocked) << "not a folder";
    for (const std::string& target : {path, blocked + "/prefs.db"}) {
        SCOPED_TRACE(target);
        capture.Clear();
        Prefs prefs(target, log);
        EXPECT_GE(ErrorCount(), 1);
        EXPECT_EQ(prefs.GetInt("Level", 1), 1);
        prefs.SetInt("Level", 4);
        EXPECT_EQ(prefs.GetInt("Level", 1), 4);
        capture.Clear();
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(ErrorCount(), 1);
    }
    EXPECT_EQ(FileBytes(path), garbage);
}

TEST_F(PrefsTest, MissingFoldersAreCreatedAndMemoryStoresWork) {
    const std::string nested = (dir / "xdg" / "cellbreak" / "prefs.db").string();
    {
        Prefs prefs(nested, log);
        prefs.SetInt("Level", 2);
        EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(Prefs(nested, log).GetInt("Level"), 2);

    Prefs memory(":memory:", log);
    memory.SetString("k", "v");
    EXPECT_TRUE(memory.Save());
    EXPECT_EQ(memory.GetString("k"), "v");
    EXPECT_FALSE(fs::exists(":memory:"));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(PrefsTest, TheObserverSeesEveryWrite) {
    Prefs prefs(":memory:", log);
    std::vector<std::pair<std::string, Prefs::Value>> seen;
    prefs.SetObserver([&](const std::string& key, const Prefs::Value& v) { seen.emplace_back(key, v); });
    prefs.SetInt("a", 1);
    prefs.SetInt("a", 1);
    prefs.SetFloat("b", 2.5f);
    prefs.SetString("c", "x");
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, Prefs::Value>>{
                        {"a", 1}, {"a", 1}, {"b", 2.5f}, {"c", std::string("x")}}));
}

}  // namespace

namespace {

class PrefsBackgroundTest : public StoreFolder {
protected:
    PrefsBackgroundTest() : StoreFolder("cellbreak_prefs_bg_") {}
    // Frames at the same time `t` (starting no autosave) until `done` holds; the write runs on
    // the store's thread, so this waits at most a few seconds for the disk.
    template <class Done>
    static bool Settle(Prefs& prefs, double t, Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::yield();
            prefs.Tick(t);
        }
        return true;
    }
    bool ErrorLogged(const char* text) const {
        for (const auto& line : capture.Lines())
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PrefsBackgroundTest, AutosavesWrittenBesideTheFramesReachTheDiskEveryFewSecondsAndNothingIsLost) {
    Prefs prefs(path, log);
    prefs.SetAutosaveInBackground(true);
    const int period = static_cast<int>(Prefs::kAutosaveSeconds * 60);
    for (int f = 1; f <= period * 4; ++f) {
        const double t = f / 60.0;
        prefs.SetFloat("AdTimer", 30.0f - static_cast<float>(t));
        const long long before = prefs.Commits();
        prefs.Tick(t);
        if (f % period != 0) continue;
        // The frame that starts an autosave does not wait for it; a later frame takes its result.
        EXPECT_EQ(prefs.Commits(), before) << "the autosave was written inside the frame";
        EXPECT_TRUE(prefs.Dirty()) << "an autosave on its way is pending";
        // A value written while it is on its way is saved by the next one.
        if (f == period * 2) prefs.SetInt("Coins", 7);
        ASSERT_TRUE(Settle(prefs, t, [&] { return prefs.Commits() == before + 1; }));
        EXPECT_EQ(prefs.Dirty(), f == period * 2);
        EXPECT_EQ(Prefs(path, log).GetInt("Coins"), f > period * 2 ? 7 : 0);
    }
    // Twenty seconds of frames: one write per autosave period.
    EXPECT_EQ(prefs.Commits(), 4);
    // An explicit save waits for a write in flight, then writes the rest.
    prefs.SetString("Name", "Ada");
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.Dirty());
    Prefs reopened(path, log);
    EXPECT_EQ(reopened.GetString("Name"), "Ada");
    EXPECT_FLOAT_EQ(reopened.GetFloat("AdTimer"), 30.0f - 20.0f);
}

TEST_F(PrefsBackgroundTest, AFailedBackgroundWriteIsLoggedAndItsChangesStayPendingUntilASaveSucceeds) {
    {
        Prefs prefs(path, log);
        prefs.SetAutosaveInBackground(true);
        prefs.SetInt("Level", 3);
        // The journal cannot be made while a folder stands in its place.
        fs::create_directory(path + "-journal");
        prefs.Tick(Prefs::kAutosaveSeconds);
        ASSERT_TRUE(Settle(prefs, Prefs::kAutosaveSeconds, [&] { return ErrorLogged(path.c_str()); }));
        EXPECT_EQ(prefs.Commits(), 0);
        EXPECT_TRUE(prefs.Dirty()) << "the failed write's change was dropped";
        fs::remove(path + "-journal");
        prefs.Tick(2 * Prefs::kAutosaveSeconds);
        ASSERT_TRUE(Settle(prefs, 2 * Prefs::kAutosaveSeconds, [&] { return prefs.Commits() == 1; }));
        EXPECT_FALSE(prefs.Dirty());
    }
    EXPECT_EQ(Prefs(path, log).GetInt("Level"), 3);
}

}  // namespace
