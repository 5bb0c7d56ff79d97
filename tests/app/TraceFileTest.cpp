// The --trace file: written beside the target and moved into place only at the end, so a
// refused or failed run never destroys a file, and a write error is an error.

#include "app/scenario/TraceFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using cellbreak::TraceFile;

namespace {

// Each test starts with a folder holding just the old trace, so a count of one file at the end
// means no temporary was left behind.
class TraceFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("cellbreak_trace_file_" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left, which would spoil the
        // file count.
        fs::remove_all(dir);
        fs::create_directories(dir);
        target = (dir / "trace.jsonl").string();
        std::ofstream(target) << "old trace\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts the folder's direct entries; the empty braces stand for the end iterator.
    int FilesInDir() const { return static_cast<int>(std::distance(fs::directory_iterator(dir), {})); }

    fs::path dir;
    std::string target;
};

// Follows the normal order of calls: Open, WriteLine, Commit. The target must keep its old text
// until Commit, which then replaces it whole; WriteLine adds the newline itself.
TEST_F(TraceFileTest, TheTargetChangesOnlyWhenTheRunCommits) {
    TraceFile trace;
    ASSERT_TRUE(trace.Open(target)) << trace.Error();
    trace.WriteLine(R"({"kind":"scene"})");
    EXPECT_EQ(Read(target), "old trace\n") << "nothing replaced while the run goes on";
    ASSERT_TRUE(trace.Commit()) << trace.Error();
    EXPECT_EQ(Read(target), "{\"kind\":\"scene\"}\n");
    EXPECT_EQ(FilesInDir(), 1) << "no temporary file left behind";
}

TEST_F(TraceFileTest, ADiscardedRunLeavesTheOldFileAsItWas) {
    {
        // Both objects live in inner blocks so that their destructors have run before the folder
        // is checked. The second is neither committed nor discarded: destruction alone must drop
        // its temporary file.
        TraceFile trace;
        ASSERT_TRUE(trace.Open(target));
        trace.WriteLine("partial");
        trace.Discard();
    }
    {
        TraceFile trace;
        ASSERT_TRUE(trace.Open(target));
        trace.WriteLine("dropped with the object");
    }
    EXPECT_EQ(Read(target), "old trace\n");
    EXPECT_EQ(FilesInDir(), 1);
}

TEST_F(TraceFileTest, TheScenarioItselfIsRefusedAsTheTrace) {
    const std::string scenario = (dir / "s.json").string();
    std::ofstream(scenario) << "{}";
    TraceFile trace;
    EXPECT_FALSE(trace.Open(scenario, scenario));
    EXPECT_NE(trace.Error().find("is the scenario file itself"), std::string::npos);
    // The same file by another name too.
    EXPECT_FALSE(trace.Open((dir / "." / "s.json").string(), scenario));
    // Unchanged content shows that the refusal comes before the file is opened for writing, which
    // would have emptied it.
    EXPECT_EQ(Read(scenario), "{}");
}

// Linux's /dev/full accepts an open but fails each write for lack of space. The failure may stay
// hidden in a buffer while lines are added, so Commit is where it must be reported.
TEST_F(TraceFileTest, AFullDeviceIsAWriteError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TraceFile trace;
    ASSERT_TRUE(trace.Open("/dev/full")) << trace.Error();
    EXPECT_TRUE(trace.TemporaryPath().empty()) << "a device is written directly";
    for (int i = 0; i < 100; ++i) trace.WriteLine(std::string(100, 'x'));
    EXPECT_FALSE(trace.Commit());
    EXPECT_NE(trace.Error().find("/dev/full"), std::string::npos) << trace.Error();
}

TEST_F(TraceFileTest, AFolderThatCannotBeWrittenIsAnErrorAtOnce) {
    TraceFile trace;
    EXPECT_FALSE(trace.Open((dir / "no" / "such" / "folder" / "t.jsonl").string()));
    EXPECT_FALSE(trace.Error().empty());
    // An existing folder given as the target is refused too, with an error that says so.
    EXPECT_FALSE(trace.Open(dir.string()));
    EXPECT_NE(trace.Error().find("folder"), std::string::npos);
}

}  // namespace
