// The simulated device: profile knobs, scenario steps and the Android bridge.

#include "platform/device/DeviceSimulation.h"

#include "engine/core/App.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace platform::device;

namespace {

// Builds a simulated device from a JSON profile and checks it from three sides: its own getters,
// the engine's app object that it updates, and the Android bridge. Make takes the full route from
// JSON through ProfileReader and DeviceProfile to the device, so knob names and ranges are
// exercised too. Later changes go through the setters or through Apply, which takes a partial
// profile as a scenario step.
class DeviceSimulationTest : public ::testing::Test {
protected:
    engine::Engine engine;

    DeviceSimulation Make(const nlohmann::json& json) {
        platform::ProfileErrors errors;
        platform::ProfileReader reader(&json, "device", errors);
        auto profile = DeviceProfile::Read(reader);
        // EXPECT is used because a failing ASSERT returns without a value, which does not compile
        // in a function that returns a device.
        EXPECT_TRUE(errors.empty()) << platform::JoinErrors(errors);
        return DeviceSimulation(engine.Ctx(), profile);
    }
};

TEST_F(DeviceSimulationTest, ProfileReachesTheDeviceAndTheEngine) {
    auto device =
        Make({{"memory_mb", 1500}, {"reachable", false}, {"debug_build", true}, {"android_sdk", 26}});
    EXPECT_EQ(device.SystemMemoryMB(), 1500);
    EXPECT_EQ(engine.Ctx().app->SystemMemoryMB(), 1500);
    EXPECT_TRUE(engine.Ctx().app->IsDebugBuild());
    EXPECT_FALSE(device.IsReachable());
    EXPECT_TRUE(device.IsAndroid());
    EXPECT_EQ(device.Android().GetStaticInt(kBuildVersionClass, "SDK_INT").value, 26);
    EXPECT_EQ(device.QualityLevelNames(), engine.Ctx().app->QualityNames());
}

TEST_F(DeviceSimulationTest, InternetOffMeansReachableWithoutInternet) {
    auto device = Make({{"internet", false}});
    EXPECT_TRUE(device.IsReachable());
    EXPECT_FALSE(device.HasInternet());
    // Internet is switched on while the device is unreachable, so HasInternet has to combine both
    // flags, not return the last one set.
    device.SetReachable(false);
    device.SetInternet(true);
    EXPECT_FALSE(device.HasInternet()) << "no internet without reachability";
}

TEST_F(DeviceSimulationTest, StepChangesOnlyTheKnobsItNamesAndRejectsUnknownOnes) {
    auto device = Make({{"memory_mb", 2048}});
    platform::ProfileErrors errors;
    EXPECT_TRUE(device.Apply({{"reachable", false}}, errors));
    EXPECT_FALSE(device.IsReachable());
    EXPECT_EQ(device.SystemMemoryMB(), 2048);

    // The reachable knob is valid by itself, but wifi is not, so the step has to be checked as a
    // whole before any of it is applied.
    EXPECT_FALSE(device.Apply({{"reachable", true}, {"wifi", true}}, errors));
    EXPECT_EQ(errors, platform::ProfileErrors{"device.wifi: unknown knob"});
    EXPECT_FALSE(device.IsReachable()) << "a rejected step changes nothing";

    // The list still holds the wifi message, which would spoil the next exact comparison.
    errors.clear();
    EXPECT_FALSE(device.Apply({{"memory_mb", "lots"}}, errors));
    EXPECT_EQ(errors, platform::ProfileErrors{"device.memory_mb: expected a whole number"});
}

TEST_F(DeviceSimulationTest, AndroidIntentStartsOnTheCurrentActivity) {
    auto device = Make({{"android_sdk", 33}});
    auto& bridge = device.Android();
    const auto intent = bridge.NewObject("android.content.Intent");
    ASSERT_TRUE(intent.Ok()) << intent.error;
    EXPECT_TRUE(bridge.Call(intent.value, "setAction", {std::string("android.settings.WIFI_SETTINGS")}).Ok());
    const auto activity = bridge.GetStaticObject(kActivityClass, "currentActivity");
    ASSERT_TRUE(activity.Ok());
    EXPECT_TRUE(bridge.Call(activity.value, "startActivity", {intent.value}).Ok());
    // What gets recorded is the action set on the intent, so setAction has to come before
    // startActivity.
    EXPECT_EQ(device.StartedActivities(), std::vector<std::string>{"android.settings.WIFI_SETTINGS"});

    // An unknown class, an unknown method and an empty object each come back as a result that is
    // not Ok.
    EXPECT_FALSE(bridge.NewObject("android.app.Nothing").Ok());
    EXPECT_FALSE(bridge.Call(activity.value, "finishAffinity", {}).Ok());
    EXPECT_FALSE(bridge.Call(platform::device::JavaObject{}, "setAction", {std::string("x")}).Ok());
}

TEST_F(DeviceSimulationTest, DesktopBridgeFailsCleanly) {
    // With no android_sdk knob the device counts as a desktop. The bridge can still be fetched,
    // and its calls report the failure in their results.
    auto device = Make(nlohmann::json::object());
    EXPECT_FALSE(device.IsAndroid());
    auto& bridge = device.Android();
    const auto intent = bridge.NewObject("android.content.Intent");
    EXPECT_EQ(intent.error, "Android classes are not available on this platform");
    EXPECT_FALSE(bridge.GetStaticInt(kBuildVersionClass, "SDK_INT").Ok());
    EXPECT_FALSE(bridge.GetStaticObject(kActivityClass, "currentActivity").Ok());
}

}  // namespace
