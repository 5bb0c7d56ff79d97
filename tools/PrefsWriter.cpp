// cellbreak_prefs_writer: the kill test's helper. "write DB" saves preference rounds in a loop
// and prints each round once its save returned (so it is committed); "check DB ROUND" opens
// the store after a kill and checks that the file is sound and that every value of the last
// committed round (or of the one after it, whose commit may have completed unreported) is
// there, consistent with that round; "check-file DB" checks the file only; "round DB" prints
// the round on disk.

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kKeys = 20;

std::string Text(int round) {
    // A long value keeps each commit open for a while, so kills land inside commits too.
    return std::to_string(round) + ":" + std::string(static_cast<std::size_t>(4096 + round % 4096), 'x');
}

int Write(const std::string& path) {
    engine::Log log;
    engine::ConsoleSink console(engine::LogLevel::Warning);
    log.AddSink(&console);
    engine::Prefs prefs(path, log);
    for (int round = prefs.GetInt("round", 0) + 1;; ++round) {
        prefs.SetInt("round", round);
        prefs.SetFloat("half", static_cast<float>(round) * 0.5f);
        prefs.SetString("text", Text(round));
        prefs.SetInt("key" + std::to_string(round % kKeys), round);
        if (!prefs.Save()) return 3;
        // The dot ends a whole report, so a line cut by the kill is not taken for a round.
        std::printf("%d.\n", round);
        std::fflush(stdout);
    }
}

std::string IntegrityVerdict(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Read-write, as the game opens it: a crash's hot journal is rolled back by the reader.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        verdict = std::string("cannot check: ");
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            verdict += sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

int Check(const std::string& path, int committed, bool valuesToo) {
    // Killed before the store was first created: nothing was committed.
    if (committed == 0 && !std::filesystem::exists(path)) return 0;
    const std::string verdict = IntegrityVerdict(path);
    if (verdict != "ok") {
        std::fprintf(stderr, "prefs_writer: %s fails its integrity check: %s\n", path.c_str(),
                     verdict.c_str());
        return 1;
    }
    if (!valuesToo) return 0;
    engine::Log log;
    engine::Prefs prefs(path, log);
    const int round = prefs.GetInt("round", 0);
    int failures = 0;
    const auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "prefs_writer: after round %d committed: %s\n", committed, what.c_str());
        ++failures;
    };
    if (round != committed && round != committed + 1) fail("round " + std::to_string(round) + " on disk");
    // Killed after the file was made but before the first commit: round 0 and no half, as 0.
    if (prefs.GetFloat("half", 0) != static_cast<float>(round) * 0.5f) fail("half does not match round");
    if (round > 0 && prefs.GetString("text") != Text(round)) fail("text does not match round");
    // Every key holds the latest round that wrote it.
    for (int k = 0; k < kKeys; ++k) {
        int expected = round - ((round - k) % kKeys + kKeys) % kKeys;
        if (expected < 1) expected = 0;
        const int stored = prefs.GetInt("key" + std::to_string(k), 0);
        if (stored != expected)
            fail("key" + std::to_string(k) + " holds " + std::to_string(stored) + ", not " +
                 std::to_string(expected));
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) return Write(argv[2]);
    if (mode == "round" && argc == 3) {
        engine::Log log;
        std::printf("%d\n", engine::Prefs(argv[2], log).GetInt("round", 0));
        return 0;
    }
    if ((mode == "check" || mode == "check-file") && argc >= 3)
        return Check(argv[2], argc > 3 ? std::atoi(argv[3]) : 0, mode == "check");
    std::fprintf(stderr,
                 "usage: cellbreak_prefs_writer write DB\n"
                 "       cellbreak_prefs_writer check DB COMMITTED_ROUND\n"
                 "       cellbreak_prefs_writer check-file DB\n"
                 "       cellbreak_prefs_writer round DB\n");
    return 2;
}
