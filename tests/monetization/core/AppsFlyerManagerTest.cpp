// Attribution: the client starts once AdMob has initialised, with the consent the consent
// platform reports, and every paid impression is reported in currency units.

#include "monetization/core/AppsFlyerManager.h"

#include "CoreFixture.h"
#include "engine/core/App.h"
#include "engine/core/Scenes.h"
#include "engine/core/Trace.h"
#include "monetization/admob/AdManager.h"
#include "platform/appsflyer/AppsFlyerSimulation.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/gma/ConsentPlatform.h"

using KalvorSdk::AdMob::AdManager;
using KalvorSdk::AppsFlyer::AppsFlyerManager;
using platform::appsflyer::ConsentData;
using platform::appsflyer::MediationNetwork;
using platform::gma::ConsentStatus;

namespace {

// Answers only the consent status, which is all attribution reads.
class FixedConsent : public platform::gma::ConsentPlatform {
public:
    // Each consent case writes this before the manager is made, so the value is in place when the
    // client starts.
    ConsentStatus status = ConsentStatus::Unknown;
    // The callback is dropped without being called, so nothing in these tests may depend on an
    // answer to a consent update.
    void Update(const platform::gma::ConsentRequestParameters&,
                std::function<void(std::optional<platform::gma::FormError>)>) override {}
    ConsentStatus GetConsentStatus() const override { return status; }
    bool IsConsentFormAvailable() const override { return false; }
    void LoadForm(std::function<void(std::shared_ptr<platform::gma::ConsentForm>,
                                     std::optional<platform::gma::FormError>)>) override {}
};

// The same constant sets the key and is searched for in the logs, so the two cannot drift apart.
constexpr const char* kDevKey = "dK3y-9f8e7d6c5b4a-SECRET";

class AppsFlyerManagerTest : public CoreFixture {
protected:
    FixedConsent consent;

    void SetUp() override {
        UsePlatform();
        ctx.Provide<platform::gma::ConsentPlatform>(&consent);
    }
    // The context holds only a pointer to a member of this fixture, so the pointer is withdrawn
    // before that member is destroyed.
    void TearDown() override { ctx.Provide<platform::gma::ConsentPlatform>(nullptr); }

    AdManager& MakeAdManager() { return Make<AdManager>("AdMob"); }
    AppsFlyerManager& MakeAttribution() {
        return Make<AppsFlyerManager>("AppsFlyer", [](AppsFlyerManager& m) { m._devKey = kDevKey; });
    }
    platform::appsflyer::AppsFlyerSimulation& Client() { return platform->AppsFlyer(); }
};

// Attribution first runs for a second with no `AdManager` at all, then for two more beside one
// that has not initialised. The client must stay stopped through both, so the manager has to keep
// looking for AdMob instead of checking once at its own start.
TEST_F(AppsFlyerManagerTest, StartsOnlyAfterAdMobInitialises) {
    auto& attribution = MakeAttribution();
    engine.RunFor(1.0);
    auto& admob = MakeAdManager();  // may come after attribution
    engine.RunFor(2.0);
    EXPECT_FALSE(Client().Started());
    EXPECT_TRUE(attribution.GetGameObject().Persistent()) << "persistent from its creation";

    // The flag is set by hand, which fixes the moment of initialisation: the client may start only
    // in the tenth of a second that follows.
    admob._initialized = true;
    engine.RunFor(0.1);
    EXPECT_TRUE(Client().Started());
    EXPECT_EQ(Client().StartCount(), 1);
    EXPECT_TRUE(Client().HasDevKey());
    EXPECT_TRUE(attribution.GetGameObject().Persistent());

    // The session request is answered; both handlers write the client's log.
    engine.RunFor(1.0);
    EXPECT_TRUE(log.Contains("AppsFlyerOnRequestResponse:  status code 200"));
}

struct ConsentCase {
    ConsentStatus status;
    // `nullopt` means that the client was given no consent data at all, which is different from
    // data that says no.
    std::optional<ConsentData> expected;
};

class AppsFlyerConsentTest : public AppsFlyerManagerTest,
                             public ::testing::WithParamInterface<ConsentCase> {};

// Only a settled status produces data: `Obtained` gives a GDPR user with both consents granted,
// `NotRequired` a non-GDPR user. For `Required` and `Unknown` the client still starts but receives
// nothing.
TEST_P(AppsFlyerConsentTest, ConsentDataFollowsTheConsentStatus) {
    consent.status = GetParam().status;
    auto& admob = MakeAdManager();
    // Initialised before attribution exists, so there is nothing left to wait for and half a
    // second is enough for the start.
    admob._initialized = true;
    MakeAttribution();
    engine.RunFor(0.5);
    ASSERT_TRUE(Client().Started());
    EXPECT_EQ(Client().Consent(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, AppsFlyerConsentTest,
    ::testing::Values(ConsentCase{ConsentStatus::Obtained, ConsentData::ForGDPRUser(true, true)},
                      ConsentCase{ConsentStatus::NotRequired, ConsentData::ForNonGDPRUser()},
                      ConsentCase{ConsentStatus::Required, std::nullopt},
                      ConsentCase{ConsentStatus::Unknown, std::nullopt}));

TEST_F(AppsFlyerManagerTest, DebugModeFollowsTheBuild) {
    // The lambda edits a copy of the current profile and hands it back, so `debugBuild` is the
    // only setting that changes.
    platform->Device().SetProfile([&] {
        auto p = platform->Device().Profile();
        p.debugBuild = true;
        return p;
    }());
    auto& admob = MakeAdManager();
    admob._initialized = true;
    MakeAttribution();
    engine.RunFor(0.5);
    EXPECT_TRUE(Client().IsDebug());
}

TEST_F(AppsFlyerManagerTest, RevenueIsReportedInCurrencyUnitsBeforeAndAfterTheStart) {
    // AdMob states values in millionths of a currency unit, so 2500 becomes 2500 / 1,000,000 =
    // 0.0025. MAX already reports in units, and its 0.0025 must not be divided again.
    AppsFlyerManager::LogAdMob(ctx, 2500.0);  // before any start: handed over as it comes
    AppsFlyerManager::LogApplovin(ctx, 0.0025);
    // No manager was made in this test, so there is nobody to hold the reports and they reach the
    // client although it never started. With a manager waiting to start they are held instead, as
    // a later test shows.
    const auto& revenues = Client().Revenues();
    ASSERT_EQ(revenues.size(), 2u);
    EXPECT_EQ(revenues[0].data.monetizationNetwork, "OTHER ADMOB");
    EXPECT_EQ(revenues[0].data.mediationNetwork, MediationNetwork::GoogleAdMob);
    EXPECT_EQ(revenues[0].data.currencyIso4217Code, "USD");
    EXPECT_DOUBLE_EQ(revenues[0].data.eventRevenue, 0.0025);
    EXPECT_TRUE(revenues[0].extra.empty());
    EXPECT_EQ(revenues[1].data.monetizationNetwork, "Other Applovin");
    EXPECT_EQ(revenues[1].data.mediationNetwork, MediationNetwork::ApplovinMax);
    EXPECT_EQ(revenues[1].data.currencyIso4217Code, "USD");
    EXPECT_EQ(revenues[1].data.eventRevenue, 0.0025) << "MAX revenue passes unchanged";

    const auto traced = ctx.trace->Records("attribution");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0]["action"], "revenue");
    // The trace writes the mediation network as a number; record 0 is the AdMob report.
    EXPECT_EQ(traced[0]["mediation_network"], 1);
    EXPECT_EQ(traced[0]["revenue"], 0.0025);
}

TEST_F(AppsFlyerManagerTest, DeveloperKeyAppearsInNoLogLineOrRecord) {
    auto& admob = MakeAdManager();
    admob._initialized = true;
    MakeAttribution();
    engine.RunFor(0.5);
    // A revenue report adds attribution records, so the searches below also cover what a paid
    // impression writes.
    AppsFlyerManager::LogAdMob(ctx, 1200.0);
    Client().Log("Probe", std::string("echo ") + kDevKey);  // even a caller that leaks it
    engine.RunFor(2.0);
    ASSERT_TRUE(Client().Started());

    // The key is looked for in four places: the engine's log, the trace, the platform's
    // attribution records and the client's own log. A new output that can carry client text needs
    // a search of its own here.
    for (const auto& line : log.Texts()) EXPECT_EQ(line.find(kDevKey), std::string::npos) << line;
    for (const auto& record : ctx.trace->Records()) EXPECT_EQ(record.dump().find(kDevKey), std::string::npos);
    for (const auto& record : platform->Attribution().Records())
        EXPECT_EQ(record.dump().find(kDevKey), std::string::npos);
    for (const auto& line : Client().ClientLog()) EXPECT_EQ(line.find(kDevKey), std::string::npos);
    // Proves that the probe line was written with the key masked. Without this check the searches
    // would also pass if the line had simply been lost.
    EXPECT_TRUE(log.Contains("Probe: echo ***"));
}

}  // namespace

namespace {

TEST_F(AppsFlyerManagerTest, RevenueBeforeTheStartIsHeldAndSentOnceItHasStarted) {
    // The manager exists but cannot start yet, because AdMob is not initialised. This is the state
    // in which reports are held.
    auto& attribution = MakeAttribution();
    auto& admob = MakeAdManager();
    engine.RunFor(0.5);
    AppsFlyerManager::LogAdMob(ctx, 2500.0, "EUR");
    AppsFlyerManager::LogApplovin(ctx, 0.01);
    EXPECT_TRUE(Client().Revenues().empty()) << "nothing goes to a client that has not started";
    // Both networks' reports wait in the same queue, in the order they were made.
    EXPECT_EQ(attribution.HeldRevenue().size(), 2u);

    // The scene that made the manager goes before AdMob initialises.
    ctx.scenes->Register("Elsewhere", [](engine::Context&) {});
    // The scene change comes while reports are still queued, so the manager has to survive it with
    // its queue intact.
    ctx.scenes->LoadScene("Elsewhere");
    engine.RunFor(1.0);
    admob._initialized = true;
    engine.RunFor(0.5);
    ASSERT_TRUE(Client().Started());
    // Sent after the start, so this one goes out directly. It must arrive as the third report,
    // behind the two that were held.
    AppsFlyerManager::LogApplovin(ctx, 0.02, "USD");
    engine.RunFor(1.0);

    const auto& revenues = Client().Revenues();
    ASSERT_EQ(revenues.size(), 3u) << "each report once, none lost";
    EXPECT_EQ(revenues[0].data.currencyIso4217Code, "EUR") << "the network's currency passes through";
    // The conversion from millionths applies to held reports too, whatever the currency: 2500
    // gives 0.0025 EUR.
    EXPECT_DOUBLE_EQ(revenues[0].data.eventRevenue, 0.0025);
    EXPECT_EQ(revenues[1].data.currencyIso4217Code, "USD") << "none given: USD";
    EXPECT_DOUBLE_EQ(revenues[2].data.eventRevenue, 0.02);
    for (const auto& record : ctx.trace->Records("attribution"))
        if (record["action"] == "revenue") {
            // Each revenue record notes whether the client was running. A report that slipped out
            // before the start would show false here, even if the final count were right.
            EXPECT_TRUE(record["started"].get<bool>());
        }
    // The queue must be emptied once it is sent, or its reports could go out a second time.
    EXPECT_TRUE(attribution.HeldRevenue().empty());
}

TEST_F(AppsFlyerManagerTest, ALaterManagerLeavesAttributionToTheFirst) {
    auto& first = MakeAttribution();
    // Made without a developer key and under another object name, as a second copy beside the
    // first.
    Make<AppsFlyerManager>("AppsFlyer (2)");
    engine.RunFor(0.1);
    AppsFlyerManager::LogAdMob(ctx, 1000.0);
    // The report lands in the first manager's queue, so the later one has not taken over the
    // static calls.
    EXPECT_EQ(first.HeldRevenue().size(), 1u);
    auto& admob = MakeAdManager();
    admob._initialized = true;
    engine.RunFor(1.0);
    // Two active managers would show up as a second start or as the same revenue sent twice.
    EXPECT_EQ(Client().StartCount(), 1);
    EXPECT_EQ(Client().Revenues().size(), 1u);
}

}  // namespace
