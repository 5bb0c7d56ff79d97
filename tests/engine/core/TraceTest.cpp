// The trace keeps one order for records from any thread, and a record made off the main thread
// (a completion thread's log line reaching the trace through a log sink) reads the time of a
// frame that has begun, while the main thread keeps running frames.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

// Writes every log line into the trace, as a game session's trace tap does.
class TraceTap : public LogSink {
public:
    explicit TraceTap(Trace& trace) : trace_(trace) {}
    void Write(LogLevel, std::string_view text) override {
        trace_.Record("log", {{"text", std::string(text)}});
    }

private:
    Trace& trace_;
};

TEST(Trace, LinesLoggedOnAnotherThreadWhileFramesRunGetAFramesTime) {
    Engine engine;
    Context& ctx = engine.Ctx();
    TraceTap tap(*ctx.trace);
    ctx.log->AddSink(&tap);
    engine.RunFrames(3);
    const double before = ctx.time->RealtimeExact();

    constexpr int kLines = 200;
    constexpr int kFrames = 200;
    std::thread completion([&ctx] {
        for (int i = 0; i < kLines; ++i) ctx.log->Info("completion " + std::to_string(i));
    });
    engine.RunFrames(kFrames);
    completion.join();
    ctx.log->RemoveSink(&tap);

    const double after = ctx.time->RealtimeExact();
    const auto records = ctx.trace->Records("log");
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kLines));
    double last = 0;
    for (int i = 0; i < kLines; ++i) {
        // As text: comparing the JSON value with a string trips a false GCC 12 array-bounds warning
        // in optimised builds.
        EXPECT_EQ(records[i]["text"].get<std::string>(), "completion " + std::to_string(i));
        const double t = records[i]["t"];
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
        EXPECT_GE(t, last) << "times never run backwards in record order";
        last = t;
    }
}

}  // namespace

// A long run streams its trace and keeps only the newest records; with nothing to keep or write
// them, records are not wanted at all.
TEST(Trace, AMemoryLimitKeepsTheNewestRecordsWhileTheWriterGetsEveryOne) {
    Time time;
    Trace trace(time);
    std::vector<std::string> written;
    trace.SetWriter([&](const nlohmann::json& r) { written.push_back(r["text"]); });
    trace.SetMemoryLimit(3);
    for (int i = 0; i < 10; ++i) trace.Record("log", {{"text", std::to_string(i)}});
    const auto kept = trace.Records();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0]["text"], "7");
    EXPECT_EQ(kept[2]["text"], "9");
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(trace.RecordCount(), 10u);
    trace.SetMemoryLimit(1);
    ASSERT_EQ(trace.Records().size(), 1u);
    EXPECT_EQ(trace.Records()[0]["text"], "9");

    EXPECT_TRUE(trace.Wanted());
    trace.SetWriter({});
    EXPECT_TRUE(trace.Wanted()) << "still kept in memory";
    trace.SetKeepInMemory(false);
    EXPECT_FALSE(trace.Wanted());
    trace.SetKeepInMemory(true);
    trace.SetMemoryLimit(0);
    EXPECT_FALSE(trace.Wanted());
}
