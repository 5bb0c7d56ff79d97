// A store in trouble loses nothing and hides nothing: a file locked by another program is
// retried (the changes meanwhile kept and then saved), a damaged file is noticed at open and
// rebuilt from what it holds (a copy kept), and a problem found before any log sink listened
// is said again on the first frame.

#include "StoreFolder.h"
#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTroubleTest : public StoreFolder {
protected:
    PrefsTroubleTest() : StoreFolder("cellbreak_prefs_trouble_") {}
    // Runs one statement on a connection of its own; answers the first column of the first row.
    static std::string Query(sqlite3* db, const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }
    std::string QueryFile(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        const std::string out = Query(db, sql);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(PrefsTroubleTest, AStoreLockedAtStartIsRetriedAndTheChangesMeanwhileAreSaved) {
    {
        Prefs first(path, log);
        first.SetInt("Level", 3);
        ASSERT_TRUE(first.Save());
    }
    // Another program holds the file for writing.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    capture.Clear();
    Prefs prefs(path, log, 10);
    EXPECT_TRUE(prefs.Locked());
    EXPECT_NE(prefs.Problem().find("locked by another program"), std::string::npos) << prefs.Problem();
    EXPECT_EQ(capture.Count("locked by another program"), 1);
    prefs.SetInt("PlayerCoins", 250);
    EXPECT_FALSE(prefs.Save()) << "nothing can be written yet";
    prefs.Tick(Prefs::kAutosaveSeconds);
    EXPECT_TRUE(prefs.Locked());
    EXPECT_EQ(capture.Count("locked by another program"), 2) << "said once, and once more on the first frame";

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    prefs.Tick(2 * Prefs::kAutosaveSeconds);
    EXPECT_FALSE(prefs.Locked());
    EXPECT_TRUE(prefs.Problem().empty());
    EXPECT_EQ(prefs.GetInt("Level"), 3) << "the stored values arrive once the file is free";
    EXPECT_EQ(prefs.GetInt("PlayerCoins"), 250) << "and the changes made meanwhile are kept";
    EXPECT_FALSE(prefs.Dirty());
    Prefs reopened(path, log);
    EXPECT_EQ(reopened.GetInt("Level"), 3);
    EXPECT_EQ(reopened.GetInt("PlayerCoins"), 250);
}

TEST_F(PrefsTroubleTest, ADamagedIndexIsFoundAtOpenAndRebuiltWithoutDuplicates) {
    {
        Prefs first(path, log);
        first.SetInt("Level", 7);
        first.SetString("CompletedLevels", "1,2,3");
        ASSERT_TRUE(first.Save());
    }
    // Damage the key index only: its copy of "Level" now reads "Lzvel", so a lookup of
    // "Level" misses the row and a save would add a second one.
    const int root =
        std::stoi(QueryFile("SELECT rootpage FROM sqlite_master WHERE name='sqlite_autoindex_prefs_1'"));
    const int pageSize = std::stoi(QueryFile("PRAGMA page_size"));
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    const std::size_t page = static_cast<std::size_t>(root - 1) * static_cast<std::size_t>(pageSize);
    const std::size_t at = bytes.find("Level", page);
    ASSERT_TRUE(at != std::string::npos && at < page + static_cast<std::size_t>(pageSize));
    bytes[at + 1] = 'z';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_NE(QueryFile("PRAGMA integrity_check"), "ok");

    capture.Clear();
    {
        Prefs prefs(path, log);
        EXPECT_TRUE(capture.Contains("was damaged")) << "the damage is said, not silent";
        EXPECT_TRUE(fs::exists(path + ".damaged")) << "a copy of the bad file is kept";
        EXPECT_EQ(prefs.GetInt("Level"), 7);
        EXPECT_EQ(prefs.GetString("CompletedLevels"), "1,2,3");
        prefs.SetInt("Level", 8);
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_EQ(QueryFile("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QueryFile("SELECT count(*) FROM prefs WHERE key='Level'"), "1");
    EXPECT_EQ(Prefs(path, log).GetInt("Level"), 8);
}

TEST_F(PrefsTroubleTest, AnOpenProblemLoggedBeforeAnySinkIsSaidAgainOnTheFirstFrame) {
    const std::string blocked = (dir / "plainfile").string();
    std::ofstream(blocked) << "not a folder";
    Log quiet;  // no sink yet, as while the engine is being built
    Prefs prefs(blocked + "/prefs.db", quiet);
    EXPECT_NE(prefs.Problem().find("kept in memory only"), std::string::npos);
    quiet.AddSink(&capture);
    prefs.Tick(0.016);
    prefs.Tick(0.033);
    EXPECT_EQ(capture.Count("kept in memory only"), 1);
    quiet.RemoveSink(&capture);
}

}  // namespace
