// A session copies log lines and preference changes into its trace only while something keeps or
// writes the trace, so a run that does neither (the desktop game) builds no record per frame.

#include "content/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TraceTaps, LinesAndPrefsReachTheTraceOnlyWhileSomethingKeepsOrWritesIt) {
    cellbreak::GameSession session(nlohmann::json::object());
    engine::Context& ctx = session.Ctx();
    engine::Trace& trace = *ctx.trace;
    const std::size_t before = trace.RecordCount();
    ctx.log->Info("kept");
    EXPECT_EQ(trace.RecordCount(), before + 1);

    trace.SetKeepInMemory(false);
    ctx.log->Info("dropped");
    ctx.prefs->SetInt("Level", 3);
    EXPECT_EQ(trace.RecordCount(), before + 1) << "nothing keeps or writes them";

    std::vector<std::string> written;
    trace.SetWriter([&](const nlohmann::json& r) {
        written.push_back(r["kind"] == "log" ? r.value("text", "") : r.value("key", ""));
    });
    ctx.log->Info("streamed");
    ctx.prefs->SetInt("Level", 4);
    ctx.prefs->SetInt("Level", 4);  // unchanged: not a record
    trace.SetWriter({});
    EXPECT_EQ(written, (std::vector<std::string>{"streamed", "Level"}));
}
