// The scene-side loggers: FirebaseHandler (one call per connection) and LogEvent (on enable).

#include "monetization/core/FirebaseHandler.h"

#include "CoreFixture.h"
#include "monetization/core/FirebaseManager.h"
#include "monetization/core/LogEvent.h"

using KalvorSdk::Firebase::FirebaseHandler;
using KalvorSdk::Firebase::FirebaseManager;

namespace {

// Checks the two scene-side loggers against a manager that is already initialised. SetUp creates
// the platform, then the FirebaseManager, and runs frames until it is ready, so a logged event
// reaches the simulated client at once and EventNames shows it without another tick.
class SceneLoggerTest : public CoreFixture {
protected:
    void SetUp() override {
        UsePlatform();
        auto& manager = Make<FirebaseManager>("Firebase");
        ASSERT_TRUE(engine.RunUntil([&] { return manager.Initialized(); }, 1.0));
    }
};

TEST_F(SceneLoggerTest, HandlerNeedsAConnectionForEachCall) {
    auto& handler = Make<FirebaseHandler>("Handler");
    handler.LogEvent("Double_Reward");
    EXPECT_TRUE(
        log.Contains("Logging Firebase Event through FirebaseHandler on Handler requires a Connection to be "
                     "Established first"));
    EXPECT_TRUE(EventNames().empty());

    auto& button = world.CreateGameObject("RewardButton");
    handler.Connect(&button);
    handler.LogEvent("Double_Reward");
    EXPECT_EQ(EventNames(), std::vector<std::string>{"Double_Reward"});
    EXPECT_TRUE(log.Contains("Logging Firebase event Double_Reward by RewardButton"));

    // The LogEvent call above used up the connection, so this call only warns; a second Connect is
    // needed before the screen goes out.
    handler.SetScreen("Shop");
    EXPECT_TRUE(
        log.Contains("Setting Firebase Screen through FirebaseHandler on Handler requires a Connection to be "
                     "Established first"));
    handler.Connect(&button);
    handler.SetScreen("Shop");
    EXPECT_EQ(EventNames().back(), "screen_view");
}

TEST_F(SceneLoggerTest, LogEventComponentLogsEachTimeItIsEnabled) {
    auto& logger = Make<KalvorSdk::Firebase::LogEvent>("Logger", [](auto& l) { l.msg = "Loading"; });
    // Make has already enabled the component once, which gives the first "Loading". Switching the
    // object off and on gives the second.
    logger.GetGameObject().SetActive(false);
    logger.GetGameObject().SetActive(true);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"Loading", "Loading"}));
}

}  // namespace
