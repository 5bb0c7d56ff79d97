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

// The per-frame path builds the same record as Record, and a line writer gets exactly what the
// record's dump() reads, whichever path made it.
TEST(Trace, RecordFieldsMakesTheRecordRecordMakesAndLinesReadAsTheirDump) {
    // The same records made on traces that want them as JSON (a writer, everything kept), or
    // only as lines (a line writer with a bounded tail, or with nothing kept).
    const float countdown = 44.98333f;
    auto play = [&](Engine& engine, Trace& trace) {
        trace.Record("log", {{"level", "info"}, {"text", "time_12"}});
        trace.RecordFields("log", {{"level", "info"}, {"text", "time_12"}});
        // A change of shape between records made in place, and text that needs escaping.
        trace.RecordFields("log", {{"level", "warning"}, {"text", "a \"quoted\"\n\ttab \x01\x1f\\ é"}});
        trace.RecordFields("event", {{"name", "level_start"}});
        engine.RunFrames(20);
        trace.RecordFields("log", {{"level", "info"}, {"text", ""}});
        trace.Record("ad", {{"value", 2.5}, {"n", 3}, {"list", {1, "x", nullptr}}});
        // Numbers keep their JSON type: a preference's float, int or text, between log lines.
        engine.RunFrames(7);
        trace.RecordFields("pref", {{"key", "AdTimer"}, {"value", countdown}});
        trace.RecordFields("log", {{"level", "info"}, {"text", "time_44.98333"}});
        engine.RunFor(120.0);
        trace.RecordFields("pref", {{"key", "SelectedLevel"}, {"value", 14}});
        trace.RecordFields("pref", {{"key", "Name"}, {"value", std::string("x")}});
        trace.RecordFields("pref", {{"key", "Big"}, {"value", -(std::int64_t{1} << 40)}});
        trace.RecordFields("pref", {{"key", "AdTimer"}, {"value", -0.0f}});
        // Keys out of order, one given twice, one named like a stamp: as Record orders them.
        trace.RecordFields("odd", {{"zeta", "z"}, {"alpha", 1.5}, {"t", "mine"}});
        trace.RecordFields("odd", {{"b", 1}, {"b", 2}});
    };
    std::vector<std::string> lines[3];
    std::vector<nlohmann::json> written;
    std::vector<nlohmann::json> kept[3];
    for (int mode = 0; mode < 3; ++mode) {
        Engine engine;
        Trace trace(*engine.Ctx().time);
        trace.SetLineWriter([&, mode](std::string_view line) { lines[mode].emplace_back(line); });
        if (mode == 0) trace.SetWriter([&](const nlohmann::json& r) { written.push_back(r); });
        if (mode == 1) trace.SetMemoryLimit(100);
        if (mode == 2) trace.SetKeepInMemory(false);
        play(engine, trace);
        kept[mode] = trace.Records();
    }
    const std::vector<nlohmann::json>& records = kept[0];
    ASSERT_EQ(records.size(), 14u);
    ASSERT_EQ(written.size(), 14u);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(kept[1], records);
    EXPECT_TRUE(kept[2].empty());
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(records[2]["text"].get<std::string>(), "a \"quoted\"\n\ttab \x01\x1f\\ é");
    EXPECT_EQ(records[3], (nlohmann::json{{"kind", "event"}, {"name", "level_start"}, {"t", 0.0}}));
    // As the tap built them before: the value converted to JSON on its own.
    const auto pref = [&](std::size_t i, const char* key, nlohmann::json value) {
        const double t = records[i]["t"];
        EXPECT_GT(t, 0.0);
        EXPECT_EQ(lines[0][i],
                  (nlohmann::json{{"key", key}, {"kind", "pref"}, {"t", t}, {"value", value}}.dump()));
    };
    pref(6, "AdTimer", countdown);
    pref(8, "SelectedLevel", 14);
    pref(9, "Name", "x");
    pref(10, "Big", -(std::int64_t{1} << 40));
    pref(11, "AdTimer", -0.0f);
    EXPECT_NE(records[12]["t"], "mine");
    EXPECT_EQ(records[13]["b"], 1) << "the first, as a JSON object built from the list keeps it";
    EXPECT_TRUE(records[8]["value"].is_number_integer());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(lines[0][i], records[i].dump()) << i;
        EXPECT_EQ(written[i], records[i]) << i;
    }
}

// A bounded tail keeps the newest records in order however their lengths vary (its storage
// wraps around and grows), and survives changes of its bound both ways.
TEST(Trace, ABoundedTailKeepsTheNewestRecordsOfAnyLength) {
    struct Case {
        std::size_t limit;
        int records;
        std::size_t longEvery;  // every n-th record carries a long text (0: none)
    };
    const Case cases[] = {{1, 5, 0}, {3, 10, 0}, {4, 50, 3}, {16, 1000, 7}, {100, 130, 1}, {2000, 3000, 11}};
    for (const Case& c : cases) {
        Time time;
        Trace trace(time);
        trace.SetMemoryLimit(c.limit);
        auto text = [&](int i) {
            std::string s = std::to_string(i);
            if (c.longEvery && i % static_cast<int>(c.longEvery) == 0) s += std::string(300 + i % 500, 'x');
            return s;
        };
        for (int i = 0; i < c.records; ++i) {
            if (i % 2) {
                trace.RecordFields("log", {{"text", text(i)}});
            } else {
                trace.Record("log", {{"text", text(i)}});
            }
        }
        const auto kept = trace.Records("log");
        const std::size_t expected = std::min<std::size_t>(c.limit, static_cast<std::size_t>(c.records));
        ASSERT_EQ(kept.size(), expected) << c.limit;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const int i = c.records - static_cast<int>(expected) + static_cast<int>(k);
            EXPECT_EQ(kept[k]["text"].get<std::string>(), text(i)) << c.limit << " " << k;
        }
        EXPECT_EQ(trace.RecordCount(), static_cast<std::size_t>(c.records));

        // Unbounded again: what the tail held stays, and new records join it.
        trace.SetMemoryLimit(Trace::kUnlimited);
        trace.Record("log", {{"text", "after"}});
        const auto all = trace.Records();
        ASSERT_EQ(all.size(), expected + 1);
        EXPECT_EQ(all.back()["text"], "after");
        if (expected > 0) {
            EXPECT_EQ(all.front(), kept.front());
        }
        // Bounded from unbounded keeps the newest.
        trace.SetMemoryLimit(2);
        ASSERT_EQ(trace.Records().size(), std::min<std::size_t>(2, expected + 1));
        EXPECT_EQ(trace.Records().back()["text"], "after");
    }
}

// Text that is not UTF-8 cannot be written as a JSON line: a line writer gets the error, as
// dumping the record would give it; a tail with no writer keeps the record with the bytes
// replaced.
TEST(Trace, TextThatIsNotUtf8) {
    Time time;
    Trace trace(time);
    trace.SetMemoryLimit(4);
    trace.RecordFields("log", {{"text", "bad \xff byte"}});
    const auto kept = trace.Records();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["text"].get<std::string>(), "bad \xef\xbf\xbd byte");

    trace.SetLineWriter([](std::string_view) {});
    EXPECT_THROW(trace.RecordFields("log", {{"text", "bad \xff byte"}}), nlohmann::json::type_error);
    trace.RecordFields("log", {{"text", "good"}});
    EXPECT_EQ(trace.Records().back()["text"], "good");
}
