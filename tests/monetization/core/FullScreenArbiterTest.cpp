// The full-screen arbiter: with any full-screen ad of either network on screen, no other one
// opens, whichever format and network either is; and an overlap, should a path ever slip past
// the question, is written as an error line.

#include "AdsManagerFixture.h"

#include "monetization/core/FullScreenArbiter.h"

namespace adstest {
namespace {

using KalvorSdk::Monetization::FullScreenArbiter;
using KalvorSdk::Monetization::FullScreenFormat;

struct Slot {
    AD_TYPE network;
    FullScreenFormat format;
};

// Every full-screen ad the two networks have (MAX has no rewarded interstitial).
const Slot kSlots[] = {
    {ADMOB, FullScreenFormat::Interstitial},
    {ADMOB, FullScreenFormat::Rewarded},
    {ADMOB, FullScreenFormat::RewardedInterstitial},
    {ADMOB, FullScreenFormat::AppOpen},
    {MAX, FullScreenFormat::Interstitial},
    {MAX, FullScreenFormat::Rewarded},
    {MAX, FullScreenFormat::AppOpen},
};

std::string SlotName(const Slot& slot) {
    std::string name = FullScreenArbiter::Name(slot.network, slot.format);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

class ArbiterTest : public AdsFixture, public ::testing::WithParamInterface<std::tuple<Slot, Slot>> {
protected:
    // Loads the slot's ad and waits until it can be shown.
    void Load(const Slot& slot) {
        switch (slot.format) {
            case FullScreenFormat::Interstitial:
                LoadInterstitial(slot.network);
                break;
            case FullScreenFormat::Rewarded:
                LoadRewarded(slot.network);
                break;
            case FullScreenFormat::RewardedInterstitial:
                admob->LoadRewardedInterstitialAd(0, nullptr, nullptr, nullptr);
                ASSERT_TRUE(RunUntil([&] { return admob->IsRewardedInterstitialAvailable(0); }));
                break;
            case FullScreenFormat::AppOpen:
                // The facade loads both networks' app-open ads once remote data has arrived.
                ASSERT_TRUE(RunUntil([&] { return ads->IsAppOpenAvailable(slot.network); }));
                break;
        }
    }
    // Asks for the slot's ad the way the game does, on that network.
    void Show(const Slot& slot) {
        switch (slot.format) {
            case FullScreenFormat::Interstitial:
                ads->Show_Interstitial(slot.network, -1, true, nullptr, nullptr, nullptr, "");
                break;
            case FullScreenFormat::Rewarded:
                ads->Show_Rewarded(slot.network, -1, true, nullptr, nullptr, nullptr, nullptr, "");
                break;
            case FullScreenFormat::RewardedInterstitial:
                admob->DisplayRewardedInterstitialAd(0, true, nullptr, nullptr, nullptr, nullptr, nullptr);
                break;
            case FullScreenFormat::AppOpen:
                ads->Show_AppOpen(slot.network);
                break;
        }
    }
    // Full-screen ads that opened: AdMob traces "open", MAX "displayed".
    int Opened() const {
        int n = 0;
        for (const auto& r : ctx.trace->Records("ad")) {
            const std::string action = r.value("action", "");
            if (action == "open" || action == "displayed") ++n;
        }
        return n;
    }
};

TEST_P(ArbiterTest, NoFullScreenAdOpensWhileAnotherIsOnScreen) {
    const auto [first, second] = GetParam();
    BuildReady();
    Load(first);
    if (first.network != second.network || first.format != second.format) Load(second);
    Show(first);
    Settle();
    ASSERT_EQ(Opened(), 1) << "the first ad is on screen";
    ASSERT_TRUE(FullScreenArbiter::Busy());
    EXPECT_FALSE(ads->CanShowAppOpen());
    const std::string up = OnScreen();

    Show(second);
    Settle();
    EXPECT_EQ(Opened(), 1) << "nothing opened over it";
    EXPECT_EQ(OnScreen(), up);
    EXPECT_EQ(FullScreenArbiter::Describe(), FullScreenArbiter::Name(first.network, first.format));
    EXPECT_FALSE(log.Contains("Two full-screen ads open together"));
}

INSTANTIATE_TEST_SUITE_P(Pairs, ArbiterTest,
                         ::testing::Combine(::testing::ValuesIn(kSlots), ::testing::ValuesIn(kSlots)),
                         [](const auto& info) {
                             return SlotName(std::get<0>(info.param)) + "_then_" +
                                    SlotName(std::get<1>(info.param));
                         });

using ArbiterOverlapTest = AdsFixture;

TEST_F(ArbiterOverlapTest, TwoFullScreenAdsUpTogetherWriteAnErrorLine) {
    BuildReady();
    // As if a path had shown a MAX app-open ad without asking while an AdMob interstitial is up.
    admob->InterstitialAdActive = true;
    applovin->AppOpenAdActive = true;
    FullScreenArbiter::Began(ctx, MAX, FullScreenFormat::AppOpen);
    EXPECT_TRUE(log.Contains("Two full-screen ads open together: max app_open and admob interstitial"));
    EXPECT_EQ(FullScreenArbiter::Describe(), "admob interstitial, max app_open");
    EXPECT_FALSE(FullScreenArbiter::CanShow(ctx, ADMOB, FullScreenFormat::Rewarded));
    EXPECT_TRUE(log.Contains("admob rewarded not shown: admob interstitial, max app_open is on screen"));
}

TEST_F(ArbiterOverlapTest, TheArbiterIsFreeOnceTheAdHasClosed) {
    BuildReady();
    LoadInterstitial(MAX);
    ads->Show_Interstitial(MAX, -1, true, nullptr, nullptr, nullptr, "");
    Settle();
    ASSERT_TRUE(FullScreenArbiter::Busy());
    max->CloseAd();
    Settle();
    EXPECT_FALSE(FullScreenArbiter::Busy());
    EXPECT_TRUE(ads->CanShowAppOpen());
}

}  // namespace
}  // namespace adstest
