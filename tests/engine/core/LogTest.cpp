// Log lines reach every sink with their level; the capture sink is what tests match against.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace engine;

namespace {

TEST(Log, EveryAddedSinkGetsEachLineWithItsLevelUntilRemoved) {
    Log log;
    CaptureSink a, b;
    log.AddSink(&a);
    log.AddSink(&b);
    log.AddSink(&a);  // adding twice does not double the lines
    log.Info("one");
    log.Warning("two");
    // b leaves after the second line, so it keeps what it received before but gets no "three".
    log.RemoveSink(&b);
    log.Error("three");
    EXPECT_EQ(a.Lines(),
              (std::vector<CaptureSink::Line>{
                  {LogLevel::Info, "one"}, {LogLevel::Warning, "two"}, {LogLevel::Error, "three"}}));
    EXPECT_EQ(b.Texts(), (std::vector<std::string>{"one", "two"}));
    log.Info("nobody listening is fine");
    log.RemoveSink(&a);
}

TEST(Log, CaptureMatchesTextInsideLinesAndCountsThem) {
    CaptureSink capture;
    capture.Write(LogLevel::Info, "Interstitial ad loaded: unit 0");
    capture.Write(LogLevel::Info, "Interstitial ad loaded: unit 1");
    capture.Write(LogLevel::Warning, "Banner failed");
    EXPECT_TRUE(capture.Contains("Interstitial ad loaded"));
    EXPECT_TRUE(capture.Contains("Banner failed"));
    EXPECT_FALSE(capture.Contains("Rewarded"));
    EXPECT_EQ(capture.Count("Interstitial ad loaded"), 2);
    EXPECT_EQ(capture.Count("unit 1"), 1);
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(capture.Contains("Banner"));
}

TEST(Log, FileSinkAppendsLevelledLinesAcrossSessions) {
    const auto path = std::filesystem::path(testing::TempDir()) / "cellbreak_log_test.txt";
    // The sink appends, so a file left by an earlier run would add its lines to the expected text.
    std::filesystem::remove(path);
    {
        // Each sink lives in its own block so that the file is closed before it is reopened for
        // the second session and then read.
        FileSink sink(path.string());
        ASSERT_TRUE(sink.IsOpen());
        sink.Write(LogLevel::Info, "first");
    }
    {
        FileSink sink(path.string());
        sink.Write(LogLevel::Warning, "second");
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[info] first\n[warning] second\n");
    std::filesystem::remove(path);

    // A path whose directories do not exist leaves the sink closed, and Write on a closed sink
    // does nothing.
    FileSink nowhere((std::filesystem::path(testing::TempDir()) / "no/such/dir/log.txt").string());
    EXPECT_FALSE(nowhere.IsOpen());
    nowhere.Write(LogLevel::Error, "dropped without a crash");
}

TEST(Log, ConsoleSinkWritesToStderrFromItsMinimumLevel) {
    // The minimum is inclusive: with Warning as the limit, Info is dropped while Warning itself
    // and Error pass.
    ConsoleSink sink(LogLevel::Warning);
    testing::internal::CaptureStderr();
    sink.Write(LogLevel::Info, "quiet");
    sink.Write(LogLevel::Warning, "loud");
    sink.Write(LogLevel::Error, "louder");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] loud\n[error] louder\n");
}

TEST(Log, LinesFromAnotherThreadArriveWhole) {
    Log log;
    CaptureSink capture;
    log.AddSink(&capture);
    auto writer = [&log](const std::string& who) {
        for (int i = 0; i < 500; ++i) log.Info(who + " line");
    };
    // Both threads share one Log, each through its own copy of writer. The join has to come before
    // the counts are read and before log and capture go out of scope.
    std::thread other(writer, "worker");
    writer("main");
    other.join();
    EXPECT_EQ(capture.Count("worker line"), 500);
    EXPECT_EQ(capture.Count("main line"), 500);
    // 1000 entries with 500 of each text mean that no line was lost, split or merged with another.
    EXPECT_EQ(capture.Lines().size(), 1000u);
    log.RemoveSink(&capture);
}

}  // namespace
