/*
 * Assembles one run of the game from a JSON profile and takes it apart in a fixed order. The
 * constructor builds the engine, attaches trace recording, then adds the platform, the two ad
 * simulations, the preferences and the scenes, all joined through the engine's Context. Mistakes
 * in the profile collect in errors_ while construction carries on, so a caller can check Ok()
 * before Start. Later calls change preferences or ad profiles, or act on the ad being shown.
 */
#include "content/GameSession.h"

#include "content/scenes/GameScenes.h"
#include "content/scenes/SceneSettings.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "platform/Platform.h"
#include "platform/gma/GmaProfile.h"
#include "platform/gma/GmaSimulation.h"
#include "platform/max/MaxProfile.h"
#include "platform/max/MaxSimulation.h"

#include <cmath>
#include <limits>
#include <optional>

namespace cellbreak {

// Copies the log, preference changes and scene loads into the trace.
class GameSession::TraceTaps : public engine::LogSink {
public:
    explicit TraceTaps(engine::Context& ctx) : ctx_(ctx) {
        ctx_.log->AddSink(this);
        ctx_.prefs->SetObserver(
            [this](const std::string& key, const engine::Prefs::Value& value) { OnPref(key, value); });
        ctx_.scenes->sceneLoaded.AddListener([this] {
            ctx_.trace->Record("scene", {{"name", ctx_.scenes->ActiveSceneName()}});
        });
    }
    ~TraceTaps() override {
        // The log and the preferences are still in use after this object goes, so they must stop
        // calling into it here.
        ctx_.log->RemoveSink(this);
        ctx_.prefs->SetObserver({});
    }
    void Write(engine::LogLevel level, std::string_view text) override {
        // Per-frame lines (the timed interstitial's countdown) cost nothing when no one keeps them:
        // RecordFields builds nothing then.
        ctx_.trace->RecordFields("log", {{"level", engine::LogLevelName(level)}, {"text", text}});
    }

private:
    // Only changes are recorded: the gameplay ad timer rewrites its key every frame.
    void OnPref(const std::string& key, const engine::Prefs::Value& value) {
        // last_ starts empty, so the first write of a key is recorded whatever the store held
        // before. After that, writing 3, 3, 4 records the first 3 and the 4.
        auto it = last_.find(key);
        if (it == last_.end()) {
            last_.emplace(key, value);
        } else if (it->second == value) {
            return;
        } else {
            it->second = value;
        }
        // Built in place: the gameplay ad timer's countdown changes its key every frame.
        std::visit(
            [&](const auto& x) {
                ctx_.trace->RecordFields("pref", {{"key", key}, {"value", x}});
            },
            value);
    }

    engine::Context& ctx_;
    std::map<std::string, engine::Prefs::Value> last_;
};

namespace {

// The constructor itself reads only "networks" and "prefs" and hands the whole object to the
// platform. The list also admits "steps" and "start", so a scenario can be passed in whole.
const char* const kTopLevelKeys[] = {"seed", "start", "device", "prefs", "remote", "networks", "steps"};

}  // namespace

GameSession::GameSession(const nlohmann::json& profile, SessionOptions options)
    : options_(std::move(options)) {
    engine::EngineSettings settings;
    // The seed comes from the options; a caller that wants the profile's "seed" has to copy it
    // there first.
    settings.seed = options_.seed;
    settings.headless = options_.headless;
    settings.prefsPath = options_.prefsPath;
    engine_ = std::make_unique<engine::Engine>(settings);
    engine::Context& ctx = engine_->Ctx();
    if (options_.echoLog) {
        console_ = std::make_unique<engine::ConsoleSink>();
        ctx.log->AddSink(console_.get());
    }
    // A windowed session would otherwise keep a record per frame for as long as it runs.
    if (!options_.headless) ctx.trace->SetKeepInMemory(false);
    // A windowed session writes its autosaves beside the frames (a commit's disk syncs take
    // milliseconds); headless runs keep them in their frame.
    if (!options_.headless) ctx.prefs->SetAutosaveInBackground(true);
    // Attached before the platform and ApplyPrefs, so the preferences set during construction
    // reach the trace.
    taps_ = std::make_unique<TraceTaps>(ctx);

    // Null means an empty profile. An array or a text adds one error and is then treated as empty
    // too, so the lookups below can rely on an object.
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& top = profile.is_object() ? profile : empty;
    if (!profile.is_null() && !profile.is_object()) errors_.push_back("(top level): expected an object");
    for (auto it = top.begin(); it != top.end(); ++it) {
        bool known = false;
        for (const char* key : kTopLevelKeys) known = known || it.key() == key;
        if (!known) errors_.push_back(it.key() + ": unknown key");
    }

    platform::PlatformOptions platformOptions;
    platformOptions.dataFolder = options_.dataFolder;
    platformOptions.probeUrl = options_.probeUrl;
    platformOptions.remoteConfigUrl = options_.remoteConfigUrl;
    platform_ = std::make_unique<platform::Platform>(ctx, top, platformOptions);
    for (const auto& e : platform_->Errors()) errors_.push_back(e);

    // The two ad networks, each with a generator of its own derived from the run's seed.
    const nlohmann::json* networks = top.contains("networks") ? &top["networks"] : nullptr;
    if (networks && !networks->is_object()) {
        errors_.push_back("networks: expected an object");
        networks = nullptr;
    }
    platform::gma::GmaProfile gmaProfile;
    if (networks) {
        for (auto it = networks->begin(); it != networks->end(); ++it)
            if (it.key() != "admob" && it.key() != "max")
                errors_.push_back("networks." + it.key() + ": unknown key");
        if (networks->contains("admob")) {
            std::string error;
            // A failed parse leaves gmaProfile at its defaults, and the simulation is still built.
            auto parsed = platform::gma::GmaProfile::Parse((*networks)["admob"], error, "networks.admob");
            if (parsed)
                gmaProfile = *parsed;
            else
                errors_.push_back(error);
        }
    }
    // Seed 5 gives 11 here and 12 for the other network, seed 6 gives 13 and 14, so neighbouring
    // runs do not share a generator seed.
    gma_ = std::make_unique<platform::gma::GmaSimulation>(ctx, gmaProfile, options_.seed * 2 + 1);
    gma_->ProvideTo(ctx);

    const nlohmann::json maxJson =
        networks && networks->contains("max") ? (*networks)["max"] : nlohmann::json();
    std::vector<std::string> maxErrors;
    platform::max::MaxProfile maxProfile =
        platform::max::MaxProfile::FromJson(maxJson, "networks.max", maxErrors);
    for (auto& e : maxErrors) errors_.push_back(e);
    max_ = std::make_unique<platform::max::MaxSimulation>(ctx, maxProfile, options_.seed * 2 + 2);
    ctx.Provide<platform::max::MaxClient>(max_.get());

    if (top.contains("prefs")) ApplyPrefs(top["prefs"], "prefs");

    // Scene settings from content/config/app.json (the attribution key among them).
    std::vector<std::string> settingsErrors;
    // Errors in the settings file land in errors_ as well, so Ok() can be false with a faultless
    // profile.
    SceneSettings sceneSettings = LoadSceneSettings(DefaultSceneSettingsPath(), settingsErrors);
    for (auto& e : settingsErrors) errors_.push_back(e);
    if (options_.inputMode == "desktop" || options_.inputMode == "mobile")
        sceneSettings.desktopInput = options_.inputMode == "desktop";
    else if (!options_.inputMode.empty())
        errors_.push_back("input mode: expected \"desktop\" or \"mobile\", not \"" + options_.inputMode +
                          "\"");
    RegisterGameScenes(ctx, sceneSettings);
    RegisterGameCommands(ctx);
    // The daily rewards count calendar days: the desktop's are the machine's, a headless run's
    // are whatever its steps set.
    if (!options_.headless) clock_.UseSystemTime();
    ProvideDeviceClock(ctx, ctx.commands, clock_);
}

GameSession::~GameSession() {
    // The game's objects go first, while the clients they call still exist.
    engine_->Shutdown();
    engine_->Ctx().world->Clear();
    // The clients go in reverse order of construction, and taps_ after them so that anything they
    // log while closing is still traced. engine_ has to outlast this body because the sinks are
    // detached through its Context.
    max_.reset();
    gma_.reset();
    platform_.reset();
    taps_.reset();
    // console_ is declared after engine_ and so destroyed before it; left attached, the log would
    // hold a dangling sink.
    if (console_) engine_->Ctx().log->RemoveSink(console_.get());
}

void GameSession::Start(const std::string& scene) { Ctx().scenes->LoadScene(scene); }

// Entries are handled one by one: a bad one is reported and skipped while the good ones are still
// written, so false can mean partly applied.
bool GameSession::ApplyPrefs(const nlohmann::json& prefs, const std::string& path) {
    if (!prefs.is_object()) {
        errors_.push_back(path + ": expected an object");
        return false;
    }
    bool ok = true;
    engine::Prefs& store = *Ctx().prefs;
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        const auto& v = it.value();
        // Tested before is_number, which is true for integers too: 3 is stored as an int, 3.0 as a
        // float. Booleans, null, arrays and objects end in the error branch.
        if (v.is_number_integer()) {
            // An unsigned value past the signed range would wrap to a negative one.
            const bool tooLarge = v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX;
            // The 0 only avoids the wrapping conversion; tooLarge still rejects the entry.
            // 2147483648 is caught by tooLarge, -2147483649 by the INT32_MIN test.
            const auto n = tooLarge ? 0LL : v.get<long long>();
            if (tooLarge || n < INT32_MIN || n > INT32_MAX) {
                errors_.push_back(path + "." + it.key() + ": expected a 32-bit integer");
                ok = false;
                continue;
            }
            store.SetInt(it.key(), static_cast<int>(n));
        } else if (v.is_number()) {
            const double d = v.get<double>();
            // Casting a double beyond float's range is undefined, so 1e39 is refused first; 0.1
            // passes and is merely rounded.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
                errors_.push_back(path + "." + it.key() +
                                  ": expected a number within the 32-bit float range");
                ok = false;
                continue;
            }
            store.SetFloat(it.key(), static_cast<float>(d));
        } else if (v.is_string()) {
            store.SetString(it.key(), v.get<std::string>());
        } else {
            errors_.push_back(path + "." + it.key() + ": expected an integer, a number or a text");
            ok = false;
        }
    }
    return ok;
}

// Both sections are parsed into locals before either simulation is touched, so a good "admob" next
// to a bad "max" changes nothing. The caller's list may already hold errors, so failure is judged
// by its growth.
bool GameSession::ChangeNetworks(const nlohmann::json& networks, platform::ProfileErrors& errors) {
    const auto before = errors.size();
    if (!networks.is_object()) {
        errors.push_back("networks: expected an object");
        return false;
    }
    for (auto it = networks.begin(); it != networks.end(); ++it)
        if (it.key() != "admob" && it.key() != "max")
            errors.push_back("networks." + it.key() + ": unknown key");
    std::optional<platform::gma::GmaProfile> admob;
    if (networks.contains("admob")) {
        std::string error;
        admob = platform::gma::GmaProfile::Parse(networks["admob"], error, "networks.admob", gma_->Profile());
        if (!admob) errors.push_back(error);
    }
    std::optional<platform::max::MaxProfile> max;
    if (networks.contains("max"))
        max = platform::max::MaxProfile::FromJson(networks["max"], "networks.max", errors, max_->Profile());
    if (errors.size() != before) return false;
    if (admob) gma_->SetProfile(std::move(*admob));
    if (max) max_->SetProfile(std::move(*max));
    return true;
}

bool GameSession::ActOnShownAd(const std::string& action) {
    // While gma_ has an ad up, max_ is not consulted, even for an action that fails.
    if (gma_->HasShownAd()) {
        if (action == "close") return gma_->CloseShownAd();
        // If the reward is not earned, the close is skipped and the call returns false.
        if (action == "reward") return gma_->EarnShownAdReward() && gma_->CloseShownAd();
        if (action == "fail") return gma_->FailShownAd();
        return false;
    }
    if (max_->HasAdOnScreen()) {
        if (action == "close") return max_->CloseAd();
        if (action == "reward") {
            // The outcome of EarnReward is not looked at here: the close is tried either way and
            // alone decides the result.
            max_->EarnReward();
            return max_->CloseAd();
        }
        if (action == "fail") return max_->FailShow();
    }
    return false;
}

}  // namespace cellbreak
