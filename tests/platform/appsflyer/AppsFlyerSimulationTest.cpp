// The simulated attribution client: records, responses, and a developer key that never leaves it.

#include "platform/appsflyer/AppsFlyerSimulation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/RecordSink.h"

#include <gtest/gtest.h>

using namespace platform::appsflyer;

namespace {

// Drives the simulated attribution client with chosen clock values and checks what it leaves
// behind in the record sink, the engine trace and the captured log. Response handlers run from
// Pump, which takes an absolute time in seconds. The order that matters is InitSDK, then StartSDK,
// then Pump: a start without initialisation is ignored, and nothing is answered before the start.
class AppsFlyerSimulationTest : public ::testing::Test {
protected:
    engine::CaptureSink log;
    engine::Engine engine;
    platform::MemorySink sink;
    // Declared last so that the engine and the sink it is built from exist before it and are
    // destroyed after it.
    AppsFlyerSimulation client{engine.Ctx(), &sink};
    AppsFlyerSimulationTest() { engine.Ctx().log->AddSink(&log); }
    // The body runs before the members are destroyed, so the engine's log lets go of the sink
    // while both still exist.
    ~AppsFlyerSimulationTest() override { engine.Ctx().log->RemoveSink(&log); }
};

TEST_F(AppsFlyerSimulationTest, ResponsesArriveAfterTheStartAndAfterEachRevenueReport) {
    std::vector<int> requests, inApp;
    client.AddRequestResponseHandler([&](int code) { requests.push_back(code); });
    client.AddInAppResponseHandler([&](int code) { inApp.push_back(code); });
    // This early report gets no answer later either: inApp ends with just the 500 of the second
    // report.
    client.LogAdRevenue({"OTHER ADMOB", MediationNetwork::GoogleAdMob, "USD", 0.1}, {});
    client.Pump(5.0);
    EXPECT_TRUE(requests.empty() && inApp.empty()) << "nothing is sent before the start";

    client.InitSDK("key");
    client.StartSDK();
    // The start happened at clock 5.0, so silence at 5.4 and a 200 at 5.5 place the default delay
    // at about half a second.
    client.Pump(5.4);
    EXPECT_TRUE(requests.empty());
    client.Pump(5.5);
    EXPECT_EQ(requests, std::vector<int>{200});
    client.SetResponse(500, 0.0);
    client.LogAdRevenue({"Other Applovin", MediationNetwork::ApplovinMax, "USD", 0.2}, {});
    client.Pump(5.6);
    EXPECT_EQ(inApp, std::vector<int>{500});
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(AppsFlyerSimulationTest, StartWithoutInitialisationIsRefused) {
    client.StartSDK();
    EXPECT_FALSE(client.Started());
    EXPECT_TRUE(log.Contains("AppsFlyer: start before initialisation is ignored"));
}

TEST_F(AppsFlyerSimulationTest, RecordsCarryConsentAndRevenueButNeverTheKey) {
    const std::string key = "af-dev-key-0123456789";
    client.SetConsentData(ConsentData::ForGDPRUser(true, false));
    client.SetIsDebug(true);
    client.InitSDK(key);
    client.StartSDK();
    client.LogAdRevenue({"OTHER ADMOB", MediationNetwork::GoogleAdMob, "USD", 0.0025}, {{"placement", "x"}});
    client.Log("Tag", "key is " + key);

    const auto records = sink.Records();
    // Consent, init, start and revenue make four. SetIsDebug adds no record and shows up as a
    // field of init instead.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["action"], "consent");
    EXPECT_EQ(records[0]["ads_personalization"], false);
    EXPECT_EQ(records[1]["action"], "init");
    EXPECT_EQ(records[1]["has_dev_key"], true);
    EXPECT_EQ(records[1]["debug"], true);
    EXPECT_EQ(records[2]["consent"], "gdpr");
    EXPECT_EQ(records[3]["params"]["placement"], "x");
    for (const auto& r : records) EXPECT_EQ(r.dump().find(key), std::string::npos) << r.dump();
    for (const auto& r : engine.Ctx().trace->Records()) EXPECT_EQ(r.dump().find(key), std::string::npos);
    for (const auto& line : log.Texts()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_TRUE(log.Contains("Tag: key is ***"));
}

}  // namespace
