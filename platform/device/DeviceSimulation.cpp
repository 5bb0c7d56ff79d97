/*
 * Answers device questions from a scenario profile and plays the Java side of the Android bridge
 * with a small table of numbered objects. A new or changed profile ends in ApplyToApp, so the app
 * reports the same memory and debug flag. Each bridge call but Release first passes Unavailable
 * and then checks the class and member it was given; a refusal comes back as text in the result,
 * not as an exception. To start an activity, a caller makes an intent, gives it an action and
 * passes it to the object got from the activity class.
 */
#include "platform/device/DeviceSimulation.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform::device {

namespace {
constexpr const char* kIntentClass = "android.content.Intent";
}

DeviceProfile DeviceProfile::Read(ProfileReader& device, const DeviceProfile& base) {
    DeviceProfile p = base;
    p.memoryMb = device.Int("memory_mb", base.memoryMb, 0, 1 << 24);
    p.reachable = device.Bool("reachable", base.reachable);
    p.internet = device.Bool("internet", base.internet);
    p.debugBuild = device.Bool("debug_build", base.debugBuild);
    p.androidSdk = device.Int("android_sdk", base.androidSdk, 0, 1000);
    p.probeLatency = device.Number("probe_latency_s", base.probeLatency, 0.0, 3600.0);
    device.Finish();
    return p;
}

DeviceProfile DeviceProfile::Read(ProfileReader& device) { return Read(device, DeviceProfile{}); }

// Walks the interface list and stops at the first entry that counts; a list that can't be read
// counts as no network.
bool HostHasNetwork() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An interface without an address has a null pointer here, which the family check would
        // follow.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        // Other families, such as link-layer entries, show only that the hardware exists, not that
        // it has an IP address.
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        // A port that is enabled but has no carrier is up without running, so it does not count.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

DeviceSimulation::DeviceSimulation(engine::Context& ctx, DeviceProfile profile)
    : ctx_(ctx), profile_(profile) {
    ApplyToApp();
}

void DeviceSimulation::ApplyToApp() {
    if (!ctx_.app) return;
    ctx_.app->SetSystemMemoryMB(profile_.memoryMb);
    ctx_.app->SetDebugBuild(profile_.debugBuild);
}

void DeviceSimulation::SetProfile(const DeviceProfile& profile) {
    profile_ = profile;
    ApplyToApp();
}

bool DeviceSimulation::Apply(const nlohmann::json& step, ProfileErrors& errors) {
    // The list may already hold errors from earlier reads, so only growth fails this step: 2
    // before and 3 after rejects it, 2 and 2 applies it.
    const auto before = errors.size();
    ProfileReader reader(&step, "device", errors);
    const auto next = DeviceProfile::Read(reader, profile_);
    if (errors.size() != before) return false;
    SetProfile(next);
    return true;
}

NetworkReachability DeviceSimulation::InternetReachability() const {
    if (hostInterfaces_) {
        // Interface lists are re-read at most once a second; the watch asks every frame.
        const double now = ctx_.time ? ctx_.time->RealtimeExact() : 0.0;
        // The initial -1 forces the first read. After a check at 10.0 the cached answer serves
        // until 11.0.
        if (hostCheckedAt_ < 0 || now - hostCheckedAt_ >= 1.0) {
            hostReachable_ = HostHasNetwork();
            hostCheckedAt_ = now;
        }
        return hostReachable_ ? NetworkReachability::ReachableViaLocalAreaNetwork
                              : NetworkReachability::NotReachable;
    }
    return profile_.reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                              : NetworkReachability::NotReachable;
}

std::vector<std::string> DeviceSimulation::QualityLevelNames() const {
    return ctx_.app ? ctx_.app->QualityNames() : std::vector<std::string>{};
}

int DeviceSimulation::QualityLevel() const { return ctx_.app ? ctx_.app->QualityLevel() : 0; }

void DeviceSimulation::SetQualityLevel(int level) {
    if (ctx_.app) ctx_.app->SetQualityLevel(level);
}

// Android bridge

std::string DeviceSimulation::Unavailable() const {
    // A forced failure comes before the platform check, so its message shows even when the profile
    // is not Android.
    if (!androidFailure_.empty()) return androidFailure_;
    if (!IsAndroid()) return "Android classes are not available on this platform";
    return {};
}

JavaResult<JavaObject> DeviceSimulation::NewObject(const std::string& className) {
    if (auto error = Unavailable(); !error.empty()) return {{}, error};
    if (className != kIntentClass) return {{}, "java.lang.ClassNotFoundException: " + className};
    // Ids start at 1, because 0 means no object, and are not reused, so a released handle cannot
    // reach a newer object.
    const int id = nextObject_++;
    objects_[id] = {className, {}};
    return {{id}, {}};
}

JavaCall DeviceSimulation::Call(JavaObject target, const std::string& method,
                                const std::vector<JavaArg>& args) {
    if (auto error = Unavailable(); !error.empty()) return {false, error};
    auto it = objects_.find(target.id);
    if (it == objects_.end())
        return {false, "java.lang.NullPointerException: " + method + " on a null object"};
    Object& object = it->second;
    if (object.className == kIntentClass && method == "setAction") {
        if (args.size() != 1 || !std::holds_alternative<std::string>(args[0]))
            return {false, "java.lang.NoSuchMethodError: setAction"};
        object.action = std::get<std::string>(args[0]);
        return {true, {}};
    }
    if (object.className == kActivityClass && method == "startActivity") {
        // A wrong argument count or a text argument leaves this null, and the lookup below then
        // fails just as it does for an unknown id.
        const JavaObject* intent = args.size() == 1 ? std::get_if<JavaObject>(&args[0]) : nullptr;
        auto in = intent ? objects_.find(intent->id) : objects_.end();
        if (in == objects_.end() || in->second.className != kIntentClass)
            return {false, "java.lang.NoSuchMethodError: startActivity"};
        // An intent fresh from NewObject has an empty action, so setAction has to come first.
        if (in->second.action.empty())
            return {false, "android.content.ActivityNotFoundException: No Activity found to handle Intent"};
        startedActivities_.push_back(in->second.action);
        if (ctx_.log) ctx_.log->Info("Android: started activity for " + in->second.action);
        return {true, {}};
    }
    return {false, "java.lang.NoSuchMethodError: " + method};
}

JavaResult<JavaObject> DeviceSimulation::GetStaticObject(const std::string& className,
                                                         const std::string& field) {
    if (auto error = Unavailable(); !error.empty()) return {{}, error};
    if (className != kActivityClass) return {{}, "java.lang.ClassNotFoundException: " + className};
    if (field != "currentActivity") return {{}, "java.lang.NoSuchFieldError: " + field};
    const int id = nextObject_++;
    // Each call makes a new entry for the activity, so each returned handle needs its own Release.
    objects_[id] = {className, {}};
    return {{id}, {}};
}

JavaResult<int> DeviceSimulation::GetStaticInt(const std::string& className, const std::string& field) {
    if (auto error = Unavailable(); !error.empty()) return {0, error};
    if (className != kBuildVersionClass) return {0, "java.lang.ClassNotFoundException: " + className};
    if (field != "SDK_INT") return {0, "java.lang.NoSuchFieldError: " + field};
    return {profile_.androidSdk, {}};
}

void DeviceSimulation::Release(JavaObject object) { objects_.erase(object.id); }

}  // namespace platform::device
