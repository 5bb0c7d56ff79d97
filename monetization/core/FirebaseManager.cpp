/*
 * Brings Firebase up in steps and serves analytics and remote values while that goes on. Awake
 * starts a dependency check; its success flushes the queued events and installs the scene
 * defaults, and callbacks then lead on to fetch and activation. A failed check or fetch is tried
 * again after a growing delay, on a coroutine started through the dispatcher. Until initialized_
 * is set, events wait in _offlineEvents under queueMutex_. Until the config client is published,
 * the plain getters answer from the scene defaults, while the TryGet forms refuse.
 */
#include "monetization/core/FirebaseManager.h"

#include "engine/core/Context.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "monetization/core/ConnectionDetector.h"
#include "platform/firebase/FirebaseClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string_view>

namespace KalvorSdk::Firebase {

using platform::firebase::Analytics;
using platform::firebase::BoxedValue;
using platform::firebase::DependencyStatus;
using platform::firebase::FirebaseApp;
using platform::firebase::Parameter;
using platform::firebase::RemoteConfig;
using platform::firebase::TaskStatus;

engine::Ref<FirebaseManager> FirebaseManager::Main;

// Writes the shortest text that reads back as the same double, whatever the locale: 0.1 gives
// "0.1". Such a text fits in 32 characters, so the error code is not looked at.
std::string DoubleText(double value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

namespace {

// The result is a view into the caller's characters, so the text must outlive it. The casts are
// needed because std::isspace is undefined for a negative char.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsBlank(const std::string& s) { return Trimmed(s).empty(); }

// Keeps empty pieces: "a;;b" gives "a", "", "b", and "a;" ends with an empty piece. An empty text
// still yields one piece, so the result is never empty.
std::vector<std::string> SplitPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(';', start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The text form of an event's parameter list in our diagnostic lines:
// "[name=value, name=value]", doubles in their shortest text.
std::string ParametersText(const std::vector<Parameter>& parameters) {
    std::string out = "[";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i) out += ", ";
        out += parameters[i].name + "=";
        if (const auto* s = std::get_if<std::string>(&parameters[i].value))
            out += *s;
        else
            out += DoubleText(std::get<double>(parameters[i].value));
    }
    return out + "]";
}

// The scene's defaults as the client takes them, in array order; `warn` hears of empty texts.
template <class Warn>
std::map<std::string, BoxedValue> BoxDefaults(const std::vector<DefaultValue>& entries, Warn warn) {
    std::map<std::string, BoxedValue> defaults;
    // A repeated key keeps its last entry that converts, since a skipped entry leaves the earlier
    // value in place.
    for (const auto& entry : entries) {
        if (entry.Type == ValueType::String) {
            // An empty string is a valid default, so the blank test below is for the other types
            // only.
            defaults[entry.Key] = entry.Value;
            continue;
        }
        if (entry.Type != ValueType::Bool && entry.Type != ValueType::Long && entry.Type != ValueType::Double)
            continue;
        if (IsBlank(entry.Value)) {
            warn("Remote Config Default Value for " + entry.Key + " is Empty");
            continue;
        }
        // A default that does not convert is skipped: the scene authors them to convert.
        if (entry.Type == ValueType::Bool) {
            if (const auto v = FirebaseManager::ParseBool(entry.Value)) defaults[entry.Key] = *v;
        } else if (entry.Type == ValueType::Long) {
            if (const auto v = FirebaseManager::ParseLong(entry.Value)) defaults[entry.Key] = *v;
        } else if (const auto v = FirebaseManager::ParseDouble(entry.Value)) {
            defaults[entry.Key] = *v;
        }
    }
    return defaults;
}

std::string BoxedText(const BoxedValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    return DoubleText(std::get<double>(value));
}

// All or nothing: the first piece that fails to parse discards the list. For integers "1;2" gives
// {1, 2}, while "1;2;" fails on its empty last piece, as does an empty text.
template <class T, class Parse>
std::optional<std::vector<T>> ConvertPieces(const std::string& text, Parse parse) {
    std::vector<T> out;
    for (const auto& piece : SplitPieces(text)) {
        const auto value = parse(piece);
        if (!value) return std::nullopt;
        out.push_back(*value);
    }
    return out;
}

}  // namespace

// Accepts only the two words, in any case and with space around them: " True " is true, while "1"
// gives no value.
std::optional<bool> FirebaseManager::ParseBool(const std::string& text) {
    std::string lower(Trimmed(text));
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

// The whole trimmed text must be an integer that fits 64 bits: " +42 " gives 42, its plus removed
// because std::from_chars takes none. "4.5" stops at the point and an overflow sets the error
// code, so both give no value.
std::optional<std::int64_t> FirebaseManager::ParseLong(const std::string& text) {
    auto s = Trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t out = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return out;
}

// Same rules as ParseLong for floating point: "1e3" gives 1000, and "1,5" gives no value because
// parsing stops at the comma in any locale.
std::optional<double> FirebaseManager::ParseDouble(const std::string& text) {
    auto s = Trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double out = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return out;
}

// Seconds to wait, doubling up to a cap: 0 earlier failures give 1 << 1 = 2, 1 gives 4, and 5 or
// more give 1 << 6 = 64. Callers pass the count from before the current failure.
float FirebaseManager::RetryDelay(int failures) {
    return static_cast<float>(1 << std::clamp(failures + 1, 1, 6));
}

void FirebaseManager::Warn(const std::string& text) const {
    if (auto* log = Ctx().log) log->Warning(text);
}

void FirebaseManager::Info(const std::string& text) const {
    if (auto* log = Ctx().log) log->Info(text);
}

std::vector<std::string> FirebaseManager::OfflineEvents() const {
    std::lock_guard lock(queueMutex_);
    return _offlineEvents;
}

// Start-up

void FirebaseManager::Awake() {
    if (Main && Main.Get() != this) {
        duplicate_ = true;
        Ctx().world->Destroy(&GetGameObject());
        return;
    }
    Main = this;
    DontDestroyOnLoad();
    CheckDependencies();
}

void FirebaseManager::CheckDependencies() {
    auto* app = Ctx().Get<FirebaseApp>();
    if (!app) {
        Warn("Could not resolve all Firebase dependencies: no Firebase client");
        return;
    }
    // exchange returns the old value, so one caller passes and the others turn back. The flag
    // stays set until OnDependencies has failed or has gone through InstallDefaults.
    if (checkInFlight_.exchange(true)) return;  // one check at a time
    engine::Ref<FirebaseManager> self(this);
    // The callback holds a weak reference, so an answer that arrives after the manager is
    // destroyed is ignored.
    app->CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        if (auto* manager = self.Get()) manager->OnDependencies(status);
    });
}

void FirebaseManager::OnDependencies(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        Warn("Could not resolve all Firebase dependencies: " +
             platform::firebase::DependencyStatusName(status));
        // Cleared before the retry is queued, because CheckDependencies returns at once while the
        // flag is set.
        checkInFlight_.store(false);
        OnMainThread(&FirebaseManager::RetryDependencies);
        return;
    }
    Info("Firebase Initialized");
    if (auto* app = Ctx().Get<FirebaseApp>()) app->DefaultInstance();
    auto* analytics = Ctx().Get<Analytics>();
    if (analytics) analytics->SetAnalyticsCollectionEnabled(true);
    {
        // Flush and publish under the queue's lock: a concurrent LogEvent either lands in the
        // queue before this runs or sees Initialized afterwards.
        std::lock_guard lock(queueMutex_);
        // The flush happens once: a later successful check finds this set. Queued events go out in
        // the order they were logged.
        if (!initialized_.load()) {
            if (analytics)
                for (const auto& name : _offlineEvents) analytics->LogEvent(name);
            _offlineEvents.clear();
            initialized_.store(true);
        }
    }
    InstallDefaults();
    checkInFlight_.store(false);
}

void FirebaseManager::InstallDefaults() {
    auto* config = Ctx().Get<RemoteConfig>();
    if (!config) return;
    auto defaults = BoxDefaults(_defaultValues, [this](const std::string& text) { Warn(text); });
    Info("Remote Config Ready to Fetch Data!");
    // The client is published once it holds the defaults: until then the getters answer from
    // the scene's, so no reader ever sees a client without them.
    engine::Ref<FirebaseManager> self(this);
    config->SetDefaultsAsync(std::move(defaults), [self, config](TaskStatus) {
        if (auto* manager = self.Get()) {
            // Stored first, because Fetch returns at once when there is no published client.
            manager->remoteConfig_.store(config);
            manager->Fetch();
        }
    });
}

void FirebaseManager::Fetch() {
    auto* config = Config();
    if (!config) return;
    // Held through both fetch and activation; OnFetched clears it on failure, OnActivated at the
    // end.
    if (fetchInFlight_.exchange(true)) return;  // one fetch at a time
    Info("Fetching Remote Config data...");
    engine::Ref<FirebaseManager> self(this);
    config->FetchAsync(0.0, [self](TaskStatus status) {
        if (auto* manager = self.Get()) manager->OnFetched(status);
    });
}

// A fetch fails in two ways: the task does not complete, or it completes while the client reports
// no successful fetch. Both release the in-flight flag before queueing RetryFetch, whose Fetch
// would otherwise turn back.
void FirebaseManager::OnFetched(TaskStatus status) {
    if (!platform::firebase::IsCompleted(status)) {
        Warn(std::string("FetchAsync incomplete: Status '") + platform::firebase::TaskStatusName(status) +
             "'");
        fetchInFlight_.store(false);
        OnMainThread(&FirebaseManager::RetryFetch);
        return;
    }
    auto* config = Config();
    if (!config || config->Info().lastFetchStatus != platform::firebase::LastFetchStatus::Success) {
        // The defaults stay in force; the fetch is tried again once the device is online.
        fetchInFlight_.store(false);
        OnMainThread(&FirebaseManager::RetryFetch);
        return;
    }
    engine::Ref<FirebaseManager> self(this);
    config->ActivateAsync([self](TaskStatus) {
        if (auto* manager = self.Get()) manager->OnActivated();
    });
}

void FirebaseManager::OnActivated() {
    auto* config = Config();
    const auto info = config ? config->Info() : platform::firebase::ConfigInfo{};
    Info("Remote data loaded and ready (last fetch time " +
         platform::firebase::FormatFetchTime(info.fetchTimeMs) + ").");
    dataLoaded_.store(true);
    fetchInFlight_.store(false);
}

// Retries

void FirebaseManager::OnMainThread(void (FirebaseManager::*step)()) {
    // The step runs when the dispatcher gets to it, if the manager still exists; without a
    // dispatcher it is dropped and no retry follows.
    engine::Ref<FirebaseManager> self(this);
    if (auto* dispatcher = Ctx().dispatcher)
        dispatcher->Enqueue([self, step] {
            if (auto* manager = self.Get()) (manager->*step)();
        });
}

void FirebaseManager::RetryDependencies() { StartCoroutine(DependencyRetry(RetryDelay(failedChecks_++))); }

engine::Routine FirebaseManager::DependencyRetry(float delay) {
    // Real time, so a paused or slowed game does not hold the retry back.
    co_await engine::WaitForSecondsRealtime{delay};
    CheckDependencies();
}

void FirebaseManager::RetryFetch() { StartCoroutine(FetchRetry(RetryDelay(failedFetches_++))); }

engine::Routine FirebaseManager::FetchRetry(float delay) {
    co_await engine::WaitForSecondsRealtime{delay};
    // A fetch asks the server: wait for the connectivity watch to report a connection.
    if (Networking::ConnectionDetector::Main) {
        // A copy in the coroutine frame, so the wait does not refer into a watch that may be
        // destroyed meanwhile. With no watch at all, the fetch follows the delay directly.
        const engine::WaitUntil connected = Networking::ConnectionDetector::Main->WaitForConnection;
        co_await connected;
    }
    Fetch();
}

// Analytics

void FirebaseManager::LogEvent(const std::string& eventName) {
    {
        // Test and push share one lock with the flush in OnDependencies. Tested outside it, a name
        // could be queued just after the only flush and stay there.
        std::lock_guard lock(queueMutex_);
        if (!initialized_.load()) {
            _offlineEvents.push_back(eventName);
            return;
        }
    }
    if (auto* analytics = Ctx().Get<Analytics>()) analytics->LogEvent(eventName);
    Info("FireBase" + eventName);
}

// The sender appears in the log line only; the client gets just the event name. Unlike the other
// overload, this one logs before the test, so queued events show in the log too.
void FirebaseManager::LogEvent(const std::string& eventName, const engine::GameObject* sender) {
    Info("Logging Firebase event " + eventName + " by " + (sender ? sender->Name() : std::string()));
    {
        std::lock_guard lock(queueMutex_);
        if (!initialized_.load()) {
            _offlineEvents.push_back(eventName);
            return;
        }
    }
    if (auto* analytics = Ctx().Get<Analytics>()) analytics->LogEvent(eventName);
}

// Screens are not queued as events are: before initialisation the call is dropped with a warning.
void FirebaseManager::SetScreen(const std::string& screenName, const engine::GameObject* sender) {
    if (!initialized_.load()) {
        Warn("Could not set Screen name, Firebase not yet initialized." + screenName);
        return;
    }
    Info("Setting Firebase screen " + screenName + " by " + (sender ? sender->Name() : std::string()));
    if (auto* analytics = Ctx().Get<Analytics>())
        analytics->LogEvent("screen_view", {Parameter::Text("screen_name", screenName)});
}

// Micro-units to currency units, worked in float and then widened: 1500000 gives exactly 1.5,
// while 10000 gives 0.009999999776482582. Above 16777216 (2^24) the input itself may be rounded.
double FirebaseManager::AdmobRevenueValue(std::int64_t adValue) {
    return static_cast<double>(static_cast<float>(adValue) / 1000000.0f);
}

void FirebaseManager::AdmobRevenue(engine::Context& ctx, const std::string& adUnit, const std::string& adType,
                                   const std::string& /*placement*/, std::int64_t adValue,
                                   const std::string& mediation, const std::string& currency) {
    const double value = AdmobRevenueValue(adValue);
    const std::vector<Parameter> parameters{
        Parameter::Text("ad_platform", "AdMob"),
        Parameter::Text("ad_source", mediation),
        Parameter::Text("ad_unit_name", adUnit),
        Parameter::Text("ad_format", adType),
        Parameter::Number("value", value),
        Parameter::Text("currency", currency.empty() ? "USD" : currency),
    };
    // Handed straight to the client: this needs no manager and bypasses the offline queue, so an
    // impression reported before initialisation is not held.
    if (auto* analytics = ctx.Get<Analytics>()) analytics->LogEvent("ad_impression", parameters);
    if (ctx.log) {
        ctx.log->Info("%%revenueFull" + ParametersText(parameters));
        ctx.log->Info("%%revenue" + DoubleText(value) + mediation + adUnit + adType);
    }
}

// Remote values

const std::map<std::string, std::string>& FirebaseManager::SceneDefaults() const {
    if (!sceneDefaultsBuilt_) {
        // Boxing and turning back to text gives each value one spelling: a Bool " TRUE " becomes
        // "true", a Long "+5" becomes "5". Entries that do not convert are absent. The result is
        // kept, so later changes to _defaultValues do not show here.
        for (const auto& [key, value] : BoxDefaults(_defaultValues, [](const std::string&) {}))
            sceneDefaults_[key] = BoxedText(value);
        sceneDefaultsBuilt_ = true;
    }
    return sceneDefaults_;
}

// A published client answers for every key, with found true even for a key it does not know. found
// is false only when there is neither a client nor a scene default.
std::string FirebaseManager::ValueText(const std::string& key, bool& found) const {
    found = true;
    if (auto* config = Config()) return config->GetValue(key).StringValue();
    const auto& defaults = SceneDefaults();
    if (auto it = defaults.find(key); it != defaults.end()) return it->second;
    found = false;
    return {};
}

namespace {

// Wraps a scene text as a client value, so the typed getters convert it by the same rules before
// and after the client is published.
platform::firebase::ConfigValue AsValue(std::string text) {
    return platform::firebase::ConfigValue{std::move(text), platform::firebase::ValueSource::Default};
}

}  // namespace

std::string FirebaseManager::GetString(const std::string& key) const {
    bool found = false;
    return ValueText(key, found);
}

bool FirebaseManager::GetBool(const std::string& key) {
    if (auto* config = Config()) return config->GetValue(key).BooleanValue();
    bool found = false;
    return AsValue(ValueText(key, found)).BooleanValue();
}

std::int64_t FirebaseManager::GetLong(const std::string& key) const {
    if (auto* config = Config()) return config->GetValue(key).LongValue();
    bool found = false;
    return AsValue(ValueText(key, found)).LongValue();
}

double FirebaseManager::GetDouble(const std::string& key) const {
    if (auto* config = Config()) return config->GetValue(key).DoubleValue();
    bool found = false;
    return AsValue(ValueText(key, found)).DoubleValue();
}

std::vector<std::string> FirebaseManager::GetStrings(const std::string& key) const {
    return SplitPieces(GetString(key));
}

// Pieces go through ParseBool rather than the client's BooleanValue: "true;false" gives {true,
// false}, while "true;maybe" warns and gives no list.
std::optional<std::vector<bool>> FirebaseManager::GetBools(const std::string& key) const {
    auto out = ConvertPieces<bool>(GetString(key), &FirebaseManager::ParseBool);
    if (!out) Warn("Remote Config Value for " + key + " is not a list of bools");
    return out;
}

std::optional<std::vector<std::int64_t>> FirebaseManager::GetLongs(const std::string& key) const {
    auto out = ConvertPieces<std::int64_t>(GetString(key), &FirebaseManager::ParseLong);
    if (!out) Warn("Remote Config Value for " + key + " is not a list of integers");
    return out;
}

std::optional<std::vector<double>> FirebaseManager::GetDoubles(const std::string& key) const {
    auto out = ConvertPieces<double>(GetString(key), &FirebaseManager::ParseDouble);
    if (!out) Warn("Remote Config Value for " + key + " is not a list of numbers");
    return out;
}

namespace {

// The TryGet methods ask this first, so unlike the plain getters they do not fall back to the
// scene defaults.
bool ConfigMissing(const FirebaseManager& manager, const std::string& key,
                   platform::firebase::RemoteConfig* config) {
    if (config) return false;
    if (auto* log = manager.Ctx().log)
        log->Warning("Could not fetch Value for " + key + ", Remote Config not yet initialized.");
    return true;
}

}  // namespace

// True means that a client was there to ask, not that it knows the key. Clearing first leaves no
// old content on failure.
bool FirebaseManager::TryGetString(const std::string& key, std::string& value) const {
    value.clear();
    if (ConfigMissing(*this, key, Config())) return false;
    value = GetString(key);
    return true;
}

bool FirebaseManager::TryGetBool(const std::string& key, bool& value) const {
    value = false;
    auto* config = Config();
    if (ConfigMissing(*this, key, config)) return false;
    // Asked of the client directly, because GetBool is not const and cannot be called from this
    // const method.
    value = config->GetValue(key).BooleanValue();
    return true;
}

bool FirebaseManager::TryGetLong(const std::string& key, std::int64_t& value) const {
    value = 0;
    if (ConfigMissing(*this, key, Config())) return false;
    value = GetLong(key);
    return true;
}

bool FirebaseManager::TryGetDouble(const std::string& key, double& value) const {
    value = 0.0;
    if (ConfigMissing(*this, key, Config())) return false;
    value = GetDouble(key);
    return true;
}

bool FirebaseManager::TryGetStrings(const std::string& key, std::vector<std::string>& value) const {
    value.clear();
    if (ConfigMissing(*this, key, Config())) return false;
    value = GetStrings(key);
    return true;
}

// Fails without a published client or when a piece does not parse, and leaves value empty in both
// cases; the warning text tells them apart.
bool FirebaseManager::TryGetBools(const std::string& key, std::vector<bool>& value) const {
    value.clear();
    if (ConfigMissing(*this, key, Config())) return false;
    auto out = GetBools(key);
    if (!out) return false;
    value = std::move(*out);
    return true;
}

bool FirebaseManager::TryGetLongs(const std::string& key, std::vector<std::int64_t>& value) const {
    value.clear();
    if (ConfigMissing(*this, key, Config())) return false;
    auto out = GetLongs(key);
    if (!out) return false;
    value = std::move(*out);
    return true;
}

bool FirebaseManager::TryGetDoubles(const std::string& key, std::vector<double>& value) const {
    value.clear();
    if (ConfigMissing(*this, key, Config())) return false;
    auto out = GetDoubles(key);
    if (!out) return false;
    value = std::move(*out);
    return true;
}

}  // namespace KalvorSdk::Firebase
