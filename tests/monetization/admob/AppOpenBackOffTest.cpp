// App-open loads that fail: a unit loaded by index retries itself with the back-off; the
// automatic load moves on through the rotation with the component's back-off.

#include "AdMobFixture.h"

namespace admobtest {
namespace {

// Long stretches of game time: coarse frames keep them fast.
class AppOpenBackOffTest : public AdMobTest {
protected:
    AppOpenBackOffTest() : AdMobTest(0.05) {}
    void LoadAppOpen(int adIndex) {
        manager->LoadAppOpenAd(adIndex, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(AppOpenBackOffTest, UnitLoadedByIndexRetriesItselfUntilItLoads) {
    BuildReady();
    FailEveryLoad();
    LoadAppOpen(1);
    RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1.5);
    ExpectBackOff(RequestGaps("ao-1"), 7);
    EXPECT_EQ(Requests("ao-0") + Requests("ao-2"), 0);
    sim->MutableProfile().ForEachFormat([](FormatProfile& f) { f.fill = 1; });
    ASSERT_TRUE(RunUntil([&] { return appOpen->IsAdAvailable(1); }, 70));
    EXPECT_EQ(appOpen->_appOpenAdUnits[1]._adRequestsSent, 0) << "a success resets the count";
}

TEST_F(AppOpenBackOffTest, FailingAutomaticLoadMovesThroughTheRotation) {
    BuildReady([&] { appOpen->_appOpenAdUnits = UnitsOf<AppOpenAdUnit>({"A", "B*", "C"}); });
    FailEveryLoad();
    LoadAppOpen(-1);
    RunFor(2 + 4 + 8 + 0.5);
    EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A", "C", "A", "C"}));
    ExpectBackOff(RequestGaps(""), 3);  // every unit's requests, in order
    EXPECT_EQ(appOpen->_adRequestsSent, 3);
}

}  // namespace
}  // namespace admobtest
