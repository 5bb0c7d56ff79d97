#pragma once
// The device as the game sees it: network reachability, memory, the debug-build flag, the
// graphics quality levels, and the bridge to Android platform classes. Reached through
// engine::Context::Get<platform::device::Device>().

#include <string>
#include <variant>
#include <vector>

namespace platform::device {

// The device's own report; it says only that some network is up, not that the internet answers.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

// A Java object held by the bridge; 0 is none.
struct JavaObject {
    int id = 0;
    bool Valid() const { return id != 0; }
};
using JavaArg = std::variant<std::string, JavaObject>;

// The result of a bridge call: a value, or the message of the Java exception it raised.
template <class T>
struct JavaResult {
    T value{};
    std::string error;
    bool Ok() const { return error.empty(); }
};
using JavaCall = JavaResult<bool>;

// The engine's activity holder on Android: its static field "currentActivity".
inline constexpr const char* kActivityClass = "com.cellbreak.engine.GameActivity";
inline constexpr const char* kBuildVersionClass = "android.os.Build$VERSION";

// Calls into Android classes. Off Android every call fails cleanly with a message.
class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    // new className()
    virtual JavaResult<JavaObject> NewObject(const std::string& className) = 0;
    // target.method(args...), for methods without a result.
    virtual JavaCall Call(JavaObject target, const std::string& method, const std::vector<JavaArg>& args) = 0;
    virtual JavaResult<JavaObject> GetStaticObject(const std::string& className,
                                                   const std::string& field) = 0;
    virtual JavaResult<int> GetStaticInt(const std::string& className, const std::string& field) = 0;
    // Lets go of an object made or returned by the bridge.
    virtual void Release(JavaObject object) = 0;
};

class Device {
public:
    virtual ~Device() = default;

    // Network.
    virtual NetworkReachability InternetReachability() const = 0;
    bool IsReachable() const { return InternetReachability() != NetworkReachability::NotReachable; }
    // Whether requests to the internet get answers: reachable, and no captive portal or dead
    // uplink behind it. The simulated network clients read it; a phone's clients find out by
    // trying, so a phone port may answer reachability here.
    virtual bool HasInternet() const { return IsReachable(); }

    // Build and hardware facts.
    virtual int SystemMemoryMB() const = 0;
    virtual bool IsDebugBuild() const = 0;
    virtual bool IsAndroid() const = 0;

    // Graphics quality levels, lowest first.
    virtual std::vector<std::string> QualityLevelNames() const = 0;
    virtual int QualityLevel() const = 0;
    virtual void SetQualityLevel(int level) = 0;

    virtual AndroidBridge& Android() = 0;
};

}  // namespace platform::device
