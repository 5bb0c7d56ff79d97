// Consent first, then initialisation, then the timed actions.

#include "AdMobFixture.h"

namespace admobtest {
namespace {

class ConsentTest : public AdMobTest {
protected:
    // Replaces the whole consent profile, so arguments left out go back to these defaults. Call it
    // before Build, because the components awake there and start the consent flow. In these tests
    // status 1 is logged as NotRequired, and 2 stands for consent being required.
    void Consent(int status, bool formAvailable, bool updateError = false, bool formError = false,
                 double dismissSeconds = 2.0) {
        sim->MutableProfile().consent =
            platform::gma::ConsentProfile{status, formAvailable, updateError, formError, dismissSeconds};
    }
    // Matches a whole log line, not a part of it, and gives the position of its first occurrence
    // or -1 when there is none. Comparing two positions checks which line was logged first.
    int IndexOf(const std::string& text) {
        const auto texts = log.Texts();
        auto it = std::find(texts.begin(), texts.end(), text);
        return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
    }
    // Counts lines at exactly the Warning level; errors are not included.
    int Warnings() {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.level == engine::LogLevel::Warning;
        return n;
    }
};

TEST_F(ConsentTest, NotRequiredLoadsNoFormAndInitialisesAtOnce) {
    // A form is on offer here, so its absence from the log and the trace must come from the status
    // and not from a missing form.
    Consent(1, true);
    BuildReady();
    EXPECT_GE(IndexOf("GDPR Consent Status : NotRequired"), 0);
    EXPECT_EQ(IndexOf("Consent Form Available! Loading Consent Form..."), -1);
    EXPECT_TRUE(AdRecords("consent_form_load").empty());
    EXPECT_LT(IndexOf("Updating GDPR Consent Information..."), IndexOf("Initializing Admob..."));
    EXPECT_LT(IndexOf("GDPR Consent Status : NotRequired"), IndexOf("Initializing Admob..."));
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(ConsentTest, RequiredWithAFormHoldsTheGameStillUntilDismissal) {
    Consent(2, true, false, false, 3.0);
    Build();
    ASSERT_TRUE(RunUntil([&] { return sim->ConsentFormShowing(); }));
    engine.RunFrames(2);
    EXPECT_EQ(Ctx().time->TimeScale(), 0.0f);
    EXPECT_FALSE(init->_gdprConcluded);
    EXPECT_FALSE(manager->_gdprConcluded);
    // With the two frames above, about 2.53 s have passed since the form was seen, still short of
    // its 3 s. The wait has to advance although the time scale is 0.
    RunFor(2.5);
    EXPECT_EQ(Ctx().time->TimeScale(), 0.0f) << "still up: the form dismisses after 3 s";
    EXPECT_EQ(IndexOf("Initializing Admob..."), -1) << "initialisation waits for the dismissal";
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    EXPECT_EQ(Ctx().time->TimeScale(), 1.0f);
    EXPECT_LT(IndexOf("Consent Gathered Successfully!"), IndexOf("Initializing Admob..."));
    EXPECT_GE(IndexOf("Consent Form Loaded Successfully! Showing Consent Form..."), 0);
}

TEST_F(ConsentTest, AFormThatComesWhileTheGameIsPausedLeavesItPaused) {
    Consent(2, true, false, false, 1.0);
    Ctx().time->SetTimeScale(0);  // a level paused under its dialog when the form comes
    Build();
    // Seeing the form first matters: without it, a time scale still at 0 would prove nothing about
    // what the dismissal restores.
    ASSERT_TRUE(RunUntil([&] { return sim->ConsentFormShowing(); }));
    ASSERT_TRUE(RunUntil([&] { return manager->CanShowAd(); }));
    EXPECT_EQ(Ctx().time->TimeScale(), 0.0f) << "the time scale the form found";
    EXPECT_GE(IndexOf("Consent Gathered Successfully!"), 0);
}

TEST_F(ConsentTest, UpdateErrorWarnsOnceThenInitialises) {
    // Status and form would both lead to a dialog, but the failed update ends the flow before the
    // status is logged. Initialisation must still follow.
    Consent(2, true, true);
    BuildReady();
    EXPECT_EQ(Warnings(), 1);
    // The expected text is built with the same ToString, so this checks the error's code and
    // message without fixing their layout.
    EXPECT_TRUE(log.Contains(platform::gma::FormError{1, "Consent information update failed."}.ToString()));
    EXPECT_EQ(IndexOf("GDPR Consent Status : Required"), -1);
    EXPECT_GE(IndexOf("Initializing Admob..."), 0);
}

TEST_F(ConsentTest, RequiredWithoutAFormWarnsAndConcludes) {
    Consent(2, false);
    BuildReady();
    EXPECT_GE(IndexOf("Checking Consent Form Availability..."), 0);
    EXPECT_GE(IndexOf("Consent Form Not Available"), 0);
    EXPECT_TRUE(manager->_gdprConcluded);
}

TEST_F(ConsentTest, FormLoadErrorWarnsWithItsMessageAndConcludes) {
    Consent(2, true, false, true);
    BuildReady();
    EXPECT_GE(IndexOf("The consent form could not be loaded."), 0);
    // A form that fails to load must not leave the game held still.
    EXPECT_EQ(Ctx().time->TimeScale(), 1.0f);
}

TEST_F(ConsentTest, AdaptersThatFailAreOnlyWarnedAbout) {
    // Set before the build so that initialisation reports one adapter of each state. The late one
    // must not keep the manager from becoming initialised.
    sim->MutableProfile().adapters = {{"com.a.Ready", platform::gma::AdapterState::Ready},
                                      {"com.b.Late", platform::gma::AdapterState::NotReady}};
    BuildReady();
    EXPECT_GE(IndexOf("Adapter : com.a.Ready Initialized Successfully"), 0);
    EXPECT_GE(IndexOf("Adapter : com.b.Late Failed to Initialize"), 0);
    EXPECT_TRUE(manager->_initialized);
}

TEST_F(ConsentTest, TimedActionsFireAfterTheirDelaysCountedFromThePreviousOne) {
    std::vector<double> fired;
    // The listeners go in through `configure`, before the components awake, so they are in place
    // when initialisation finishes.
    Build([&] {
        init->_onInitializedEvents.resize(2);
        init->_onInitializedEvents[0].Delay = 1.0f;
        init->_onInitializedEvents[0].Action.AddListener(
            [&] { fired.push_back(Ctx().time->RealtimeExact()); });
        init->_onInitializedEvents[1].Delay = 2.0f;
        init->_onInitializedEvents[1].Action.AddListener(
            [&] { fired.push_back(Ctx().time->RealtimeExact()); });
    });
    // Waits on the flag itself, so that the start time is taken within about a frame of
    // initialisation.
    ASSERT_TRUE(RunUntil([&] { return manager->_initialized; }));
    const double initialised = Ctx().time->RealtimeExact();
    RunFor(4);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[0] - initialised, 1.0, 0.06);
    // The delays add up: 1 s for the first action, then 2 s more, which makes 3 s and not 2. The 4
    // s run leaves room for both, and 0.06 s allows for a few frames of 1/60 s.
    EXPECT_NEAR(fired[1] - initialised, 3.0, 0.06);
}

}  // namespace
}  // namespace admobtest
