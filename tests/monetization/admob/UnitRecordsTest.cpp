// The operations a unit record forwards to the component that owns its list: nothing before the
// component wakes, the component's unit operation for that record after.

#include "AdMobFixture.h"

namespace admobtest {
namespace {

// Checks forwarding with one template, so a record type that takes part must offer the two fields
// and three operations used below. The counts build on each other: from a baseline of n requests,
// a plain reload gives n + 1, a check with the flag off stays at n + 1 and a check with the flag
// on gives n + 2.
class UnitRecordsTest : public AdMobTest {
protected:
    // Reset, reload and reload-after-completion through record 0 of `units` (ids `id`...).
    template <class Unit>
    void ExpectForwarded(std::vector<Unit>& units, const std::string& id) {
        SCOPED_TRACE(id);
        Unit& unit = units[0];
        // A non-zero count makes the reset visible.
        unit._adRequestsSent = 3;
        unit.ResetReloadRequests();
        EXPECT_EQ(unit._adRequestsSent, 0);

        const int before = Requests(id);
        unit.Reload();
        RunFor(1);
        EXPECT_EQ(Requests(id), before + 1);

        unit._reloadAfterCompletion = false;
        unit.CheckAndPerformReload();
        RunFor(1);
        EXPECT_EQ(Requests(id), before + 1) << "no reload was asked for";

        unit._reloadAfterCompletion = true;
        unit.CheckAndPerformReload();
        RunFor(1);
        EXPECT_EQ(Requests(id), before + 2);
    }
};

TEST_F(UnitRecordsTest, RecordsOutsideAComponentDoNothing) {
    BuildReady();
    // These records are plain locals that no component has taken in, so they have nothing to
    // forward to.
    InterstitialAdUnit interstitialUnit;
    AppOpenAdUnit appOpenUnit;
    BannerAdUnit bannerUnit;
    interstitialUnit._adRequestsSent = appOpenUnit._adRequestsSent = bannerUnit._adRequestsSent = 2;
    // With the flag set, a check would have a reason to reload, so the silence below comes from
    // the missing component.
    interstitialUnit._reloadAfterCompletion = appOpenUnit._reloadAfterCompletion = true;
    interstitialUnit.Reload();
    interstitialUnit.CheckAndPerformReload();
    interstitialUnit.ResetReloadRequests();
    appOpenUnit.Reload();
    appOpenUnit.CheckAndPerformReload();
    appOpenUnit.ResetReloadRequests();
    bannerUnit.ResetReloadRequests();
    RunFor(1);
    EXPECT_EQ(Requests(), 0);
    // Three counts of 2 add up to 6; a single reset would already bring the sum down to 4.
    EXPECT_EQ(interstitialUnit._adRequestsSent + appOpenUnit._adRequestsSent + bannerUnit._adRequestsSent, 6);
}

TEST_F(UnitRecordsTest, EachFormatsRecordsReachTheirComponent) {
    BuildReady();
    ExpectForwarded(interstitial->_interstitialAdUnits, "int-A");
    ExpectForwarded(rewarded->_rewardedAdUnits, "rw-A");
    ExpectForwarded(rewardedInterstitial->_rewardedInterstitialAdUnits, "ri-A");
    ExpectForwarded(appOpen->_appOpenAdUnits, "ao-0");

    // Banner records are checked for the reset alone, and on record 1, so forwarding is not tied
    // to the first record.
    banner->_bannerAdUnits[1]._adRequestsSent = 4;
    banner->_bannerAdUnits[1].ResetReloadRequests();
    EXPECT_EQ(banner->_bannerAdUnits[1]._adRequestsSent, 0);
}

}  // namespace
}  // namespace admobtest
