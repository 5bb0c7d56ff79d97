#pragma once
// The device as a scenario describes it: reachable or not, with or without internet behind
// the reachability, its memory, debug flag and Android level. With an Android level above 0
// the bridge answers as a phone would (intents with an action, started on the current
// activity; Build.VERSION.SDK_INT); otherwise, as on the desktop, every bridge call fails
// cleanly. Memory and the debug flag are also written to engine::App, which the engine reports.

#include "platform/Profile.h"
#include "platform/device/Device.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace platform::device {

struct DeviceProfile {
    int memoryMb = 4096;        // "memory_mb"
    bool reachable = true;      // "reachable"
    bool internet = true;       // "internet": false means reachable, but the probe fails
    bool debugBuild = false;    // "debug_build"
    int androidSdk = 0;         // "android_sdk": 0 is not Android (the desktop)
    double probeLatency = 0.1;  // "probe_latency_s": how long a simulated probe GET takes

    // Reads the scenario's "device" object; knobs left out keep the values of `base`.
    static DeviceProfile Read(ProfileReader& device, const DeviceProfile& base);
    static DeviceProfile Read(ProfileReader& device);
};

class DeviceSimulation : public Device, public AndroidBridge {
public:
    DeviceSimulation(engine::Context& ctx, DeviceProfile profile);

    // Device.
    NetworkReachability InternetReachability() const override;
    int SystemMemoryMB() const override { return profile_.memoryMb; }
    bool IsDebugBuild() const override { return profile_.debugBuild; }
    bool IsAndroid() const override { return profile_.androidSdk > 0; }
    std::vector<std::string> QualityLevelNames() const override;
    int QualityLevel() const override;
    void SetQualityLevel(int level) override;
    AndroidBridge& Android() override { return *this; }

    // AndroidBridge.
    JavaResult<JavaObject> NewObject(const std::string& className) override;
    JavaCall Call(JavaObject target, const std::string& method, const std::vector<JavaArg>& args) override;
    JavaResult<JavaObject> GetStaticObject(const std::string& className, const std::string& field) override;
    JavaResult<int> GetStaticInt(const std::string& className, const std::string& field) override;
    void Release(JavaObject object) override;

    // Control, for tests and the scenario's "device" steps.
    const DeviceProfile& Profile() const { return profile_; }
    void SetProfile(const DeviceProfile& profile);
    // Applies a "device" step such as {"reachable": false}; false (with the errors) when a knob
    // is unknown or malformed, in which case nothing changes.
    bool Apply(const nlohmann::json& step, ProfileErrors& errors);
    void SetReachable(bool reachable) { profile_.reachable = reachable; }
    void SetInternet(bool internet) { profile_.internet = internet; }
    // The connectivity probe's answer: reachable, with internet behind it.
    bool HasInternet() const override {
        return InternetReachability() != NetworkReachability::NotReachable && profile_.internet;
    }
    // Reachability from this machine's own interfaces (a non-loopback interface up) instead
    // of the profile; the desktop with a real probe address.
    void UseHostInterfaces(bool use) { hostInterfaces_ = use; }
    // Makes every bridge call fail with `message` (empty: calls behave again).
    void FailAndroidCalls(std::string message) { androidFailure_ = std::move(message); }

    // Observations: the actions of the intents started on the activity, in order.
    const std::vector<std::string>& StartedActivities() const { return startedActivities_; }

private:
    struct Object {
        std::string className;
        std::string action;
    };
    std::string Unavailable() const;
    void ApplyToApp();

    engine::Context& ctx_;
    DeviceProfile profile_;
    bool hostInterfaces_ = false;
    mutable double hostCheckedAt_ = -1;
    mutable bool hostReachable_ = false;
    std::string androidFailure_;
    std::map<int, Object> objects_;
    int nextObject_ = 1;
    std::vector<std::string> startedActivities_;
};

// Whether this machine has a network interface up other than loopback.
bool HostHasNetwork();

}  // namespace platform::device
