/*
 * Runs a simulated game session and an ad overlay side by side and checks what the overlay
 * reports: placed ad boxes, a full-screen ad with its reward countdown, and the mediation
 * debugger. A test asks the session's Gma or Max simulation for an ad, lets time pass through Run,
 * and then reads the overlay. Run ticks the engine first and updates the overlay second, so the
 * overlay sees the networks' state of that same frame. Closing goes the other way: the overlay's
 * Close is handed both simulations and ends what is up.
 */
#include "app/desktop/AdOverlay.h"

#include "content/GameSession.h"
#include "engine/core/Time.h"
#include "platform/gma/GmaSimulation.h"
#include "platform/max/MaxSimulation.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

// A session whose ads fill at once and stay up until closed, drawn in a 1280 x 720 window
// (2 px a dp).
class AdOverlayTest : public ::testing::Test {
protected:
    AdOverlayTest()
        : session(nlohmann::json{{"networks",
                                  {{"admob", {{"fill", 1.0}, {"load_latency_s", 0.1}, {"auto_close_s", nullptr}}},
                                   {"max", {{"fill", 1.0}, {"load_latency_s", 0.1}, {"auto_close_s", nullptr}}}}}}) {}

    // Steps until the clock has moved on by the given seconds, possibly a part of a frame more.
    // The loop relies on Tick moving the clock that Now reads.
    void Run(double seconds) {
        const double until = Now() + seconds;
        while (Now() < until) {
            session.Engine().Tick();
            overlay.Update(session.Gma(), session.Max(), Now(), 1280, 720);
        }
    }
    double Now() { return session.Ctx().time->RealtimeExact(); }
    std::shared_ptr<platform::gma::FullScreenAd> LoadGma(bool rewarded) {
        std::shared_ptr<platform::gma::FullScreenAd> ad;
        // The callback writes to a local through a reference, so it has to run before LoadGma
        // returns. The 0.5 s run below outlasts the 0.1 s load latency. A failed load leaves the
        // pointer null, which callers assert on.
        auto done = [&](std::shared_ptr<platform::gma::FullScreenAd> a, std::optional<platform::gma::AdError>) { ad = a; };
        if (rewarded)
            session.Gma().LoadRewardedAd("unit-rewarded", {}, done);
        else
            session.Gma().LoadInterstitialAd("unit-inter", {}, done);
        Run(0.5);
        return ad;
    }

    GameSession session;
    AdOverlay overlay;
};

TEST_F(AdOverlayTest, BannersAndMrecsAreBoxesAtTheirPlacesAndSizes) {
    auto banner = session.Gma().CreateBannerView("unit-banner", platform::gma::AdSize::Banner(),
                                                 platform::gma::AdPosition::Bottom);
    banner->LoadAd({});
    banner->Show();
    session.Max().InitializeSdk();
    // MAX gets half a second to initialise before a unit is created on it.
    Run(0.5);
    session.Max().CreateMRec("unit-mrec", platform::max::AdViewPosition::TopRight);
    session.Max().ShowMRec("unit-mrec");
    Run(0.5);
    ASSERT_EQ(overlay.Boxes().size(), 2u);
    const AdBox& b = overlay.Boxes()[0];
    EXPECT_EQ(b.network, "AdMob");
    EXPECT_EQ(b.unit, "unit-banner");
    // At 2 px a dp the 320 x 50 dp banner is 640 x 100 px. That puts x at (1280 - 640) / 2 = 320
    // and y at 720 - 100 = 620.
    EXPECT_FLOAT_EQ(b.rect.w, 640);
    EXPECT_FLOAT_EQ(b.rect.h, 100);
    EXPECT_FLOAT_EQ(b.rect.x, 320);  // centred
    EXPECT_FLOAT_EQ(b.rect.y, 620);  // on the bottom edge
    const AdBox& m = overlay.Boxes()[1];
    EXPECT_EQ(m.format, "mrec");
    // The right edge is checked instead of x because the box hangs from the top right corner. Its
    // height of 500 px is 250 dp.
    EXPECT_FLOAT_EQ(m.rect.x + m.rect.w, 1280);
    EXPECT_FLOAT_EQ(m.rect.y, 0);
    EXPECT_FLOAT_EQ(m.rect.h, 500);

    banner->Hide();
    session.Max().HideMRec("unit-mrec");
    Run(0.2);
    EXPECT_TRUE(overlay.Boxes().empty());
}

TEST_F(AdOverlayTest, ARewardedAdEarnsItsRewardOnlyAfterTheCountdown) {
    auto ad = LoadGma(true);
    ASSERT_TRUE(ad);
    int rewards = 0;
    ad->Show([&](const platform::gma::Reward&) { ++rewards; });
    Run(1.0);
    ASSERT_TRUE(overlay.Shown().up);
    EXPECT_EQ(overlay.Shown().network, "AdMob");
    EXPECT_EQ(overlay.Shown().format, "rewarded");
    EXPECT_EQ(overlay.Shown().unit, "unit-rewarded");
    EXPECT_TRUE(overlay.Shown().rewarded);
    EXPECT_GT(overlay.Shown().rewardLeft, 3.5);
    // Brings the time on screen to kRewardSeconds - 0.5, just short of the reward. The next run
    // takes it to kRewardSeconds + 0.5, just past it, so the margins absorb the overshoot of
    // single frames.
    Run(AdOverlay::kRewardSeconds - 1.5);
    EXPECT_EQ(rewards, 0);
    Run(1.0);
    EXPECT_TRUE(overlay.Shown().rewardEarned);
    Run(0.5);
    EXPECT_EQ(rewards, 1);  // once, however long it stays up
    EXPECT_TRUE(overlay.Close(session.Gma(), session.Max()));
    Run(0.1);
    EXPECT_FALSE(overlay.Shown().up);
}

TEST_F(AdOverlayTest, ClosingARewardedAdEarlyForfeitsTheReward) {
    auto ad = LoadGma(true);
    ASSERT_TRUE(ad);
    int rewards = 0;
    ad->Show([&](const platform::gma::Reward&) { ++rewards; });
    Run(1.0);
    EXPECT_TRUE(overlay.Close(session.Gma(), session.Max()));
    // Waits out more than a whole countdown, so one that kept running after the close would show
    // up as a reward.
    Run(AdOverlay::kRewardSeconds + 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(overlay.Shown().up);
    EXPECT_FALSE(overlay.Close(session.Gma(), session.Max()));  // nothing left to close
}

TEST_F(AdOverlayTest, AMaxInterstitialNamesItsNetworkAndHasNoCountdown) {
    session.Max().InitializeSdk();
    Run(0.3);
    session.Max().LoadInterstitial("max-inter");
    Run(0.5);
    ASSERT_TRUE(session.Max().IsInterstitialReady("max-inter"));
    session.Max().ShowInterstitial("max-inter");
    Run(0.5);
    ASSERT_TRUE(overlay.Shown().up);
    EXPECT_EQ(overlay.Shown().network, "AppLovin MAX");
    EXPECT_EQ(overlay.Shown().format, "interstitial");
    EXPECT_FALSE(overlay.Shown().rewarded);
    EXPECT_TRUE(overlay.Close(session.Gma(), session.Max()));
    Run(0.2);
    // Asks the network and not the overlay, which shows that Close reached the simulation.
    EXPECT_FALSE(session.Max().HasAdOnScreen());
}

TEST_F(AdOverlayTest, TheMediationDebuggerListsUnitsAndClosesWithItsButton) {
    session.Max().InitializeSdk();
    Run(0.3);
    session.Max().LoadRewardedAd("max-rewarded");
    session.Max().ShowMediationDebugger();
    Run(0.5);
    ASSERT_TRUE(overlay.DebuggerOpen());
    ASSERT_FALSE(overlay.DebuggerUnits().empty());
    EXPECT_EQ(overlay.DebuggerUnits()[0].unitId, "max-rewarded");
    // The same Close also serves the debugger, and takes effect without another frame.
    EXPECT_TRUE(overlay.Close(session.Gma(), session.Max()));
    EXPECT_FALSE(session.Max().IsMediationDebuggerOpen());
}

TEST(AdOverlayPlace, GridPlacesStayInsideTheWindow) {
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            // At 2 px a dp this is 1456 x 1000 px, too large both ways, so no grid place can keep
            // the full size. The 0.001 below allows for float rounding.
            const PixelRect r = AdOverlay::Place(728, 500, column, row, 1280, 720);  // wider than the window
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, 1280.001f);
            EXPECT_LE(r.y + r.h, 720.001f);
        }
}

}  // namespace
}  // namespace cellbreak::desktop
