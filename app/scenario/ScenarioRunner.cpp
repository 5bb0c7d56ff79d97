/*
 * Plays a scenario, a JSON object of settings and steps, against a game session built for that
 * run. The file's text is read and parsed, the whole object goes to the session as its profile,
 * the start scene is loaded, and the steps are then carried out in array order. A step reports
 * back as a string, empty when it ran and otherwise the reason it did not, and the run goes on
 * after a failure, so one pass gathers every problem. Waiting steps are what advance simulated
 * time here, and they are measured against one limit shared by the whole run. Reasons end up both
 * in the result and in the trace, which can also be streamed to the caller's writers.
 */
#include "app/scenario/ScenarioRunner.h"

#include "content/GameSession.h"
#include "engine/core/Commands.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/data/JsonLimits.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "platform/Platform.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

namespace cellbreak {

namespace {

std::string Describe(const nlohmann::json& step) {
    std::string text = step.dump();
    // 117 bytes and three dots make 120, so a shortened step is no longer than the longest one
    // shown whole.
    if (text.size() > 120) text = text.substr(0, 117) + "...";
    return text;
}

// A finite number of 0 or more (a JSON number, or one given in code).
bool PositiveNumber(const nlohmann::json& v) {
    // The type test comes first because get<double>() throws on a value that is not a number. JSON
    // text cannot hold NaN or infinity, but a step built in code can.
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0;
}

// Going through the JSON writer gives the short form of the number, so 0.5 reads "0.5 s" and 2
// reads "2.0 s", without the trailing zeros of std::to_string.
std::string Seconds(double s) { return nlohmann::json(s).dump() + " s"; }

// Seconds of simulated time left before the scenario's cap.
double Remaining(GameSession& session, const ScenarioOptions& options) {
    // Zero or negative once the clock has reached or passed the limit, so a caller that needs a
    // duration must clamp it.
    return options.maxSimulatedSeconds - session.Ctx().time->RealtimeExact();
}

std::string PastTheCap(const ScenarioOptions& options) {
    return "the scenario's limit of " + Seconds(options.maxSimulatedSeconds) +
           " of simulated time (--max-seconds raises it)";
}

// The keys a step may have besides its action; a misspelt one ("timeot") is an error rather
// than a step that silently runs without it.
std::string UnknownKeys(const nlohmann::json& step, std::initializer_list<const char*> allowed) {
    std::string unknown;
    for (auto it = step.begin(); it != step.end(); ++it) {
        bool known = false;
        for (const char* key : allowed) known = known || it.key() == key;
        // Unknown keys are gathered rather than stopping at the first, so one message names them
        // all, separated by commas.
        if (!known) unknown += (unknown.empty() ? "" : ", ") + it.key();
    }
    return unknown.empty() ? std::string() : "unknown key " + unknown + " in " + Describe(step);
}

// Command arguments: integers must fit the 64-bit range the commands read (a wrapped value
// would reach the game as a different number), other numbers must be finite.
std::string CheckArguments(const nlohmann::json& args) {
    if (!args.is_array()) return "args: expected an array";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const nlohmann::json& a = args[i];
        // The parser stores negative whole numbers as signed, so only the unsigned kind can exceed
        // the range: 9223372036854775807 passes and 9223372036854775808 is refused.
        if (a.is_number_unsigned() && a.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return "args[" + std::to_string(i) + "]: a whole number too large";
        if (a.is_number_float() && !std::isfinite(a.get<double>()))
            return "args[" + std::to_string(i) + "]: expected a finite number";
    }
    return {};
}

}  // namespace

// The first action key found, in the order of the tests below, decides what the step does. Each
// branch then rejects keys it does not know, so a step with two actions, such as wait and click,
// fails as a wait with the unknown key click and neither is carried out. An empty return means
// success, so every failing path must return some text.
std::string RunScenarioStep(GameSession& session, const nlohmann::json& step,
                            const ScenarioOptions& options) {
    if (!step.is_object() || step.size() == 0) return "a step must be an object with one action";
    engine::Engine& engine = session.Engine();
    engine::Context& ctx = session.Ctx();

    if (step.contains("wait")) {
        if (auto why = UnknownKeys(step, {"wait"}); !why.empty()) return why;
        if (!PositiveNumber(step["wait"])) return "wait: expected seconds, a finite number of 0 or more";
        const double seconds = step["wait"].get<double>();
        // Checked before any time passes: a wait that does not fit is refused whole instead of
        // being cut short. With 10 s left, a wait of 10 runs and one of 10.5 does not.
        if (seconds > Remaining(session, options))
            return "wait: " + Seconds(seconds) + " would run past " + PastTheCap(options);
        engine.RunFor(seconds);
        return {};
    }
    if (step.contains("wait_frames")) {
        if (auto why = UnknownKeys(step, {"wait_frames"}); !why.empty()) return why;
        const nlohmann::json& frames = step["wait_frames"];
        // is_number_integer() accepts both signed and unsigned values. The sign is tested only on
        // the signed kind, since a large unsigned count read as long long could look negative.
        if (!frames.is_number_integer() ||
            (frames.is_number_unsigned() ? false : frames.get<long long>() < 0))
            return "wait_frames: expected a whole number of 0 or more";
        const double frameSeconds = engine.Settings().frameSeconds;
        // The small addend keeps a rounding error in the division from costing a frame: 0.3 / 0.1
        // comes out just under 3 in doubles, and floor alone would allow 2 frames.
        const double allowed = std::floor(Remaining(session, options) / frameSeconds + 1e-9);
        // The comparison is made in double, in the number's own kind, so that a huge unsigned
        // count is refused here and does not wrap when the loop below reads it as long long.
        if (frames.is_number_unsigned() ? static_cast<double>(frames.get<std::uint64_t>()) > allowed
                                        : static_cast<double>(frames.get<long long>()) > allowed)
            return "wait_frames: " + frames.dump() + " frames would run past " + PastTheCap(options);
        // RunFrames is given an int, so the count goes in slices of at most 2^30. For 3000000000
        // frames these are 1073741824, 1073741824 and 852516352; the last subtraction takes the
        // remainder below zero, which ends the loop.
        for (long long left = frames.get<long long>(); left > 0; left -= 1LL << 30)
            engine.RunFrames(static_cast<int>(std::min(left, 1LL << 30)));
        return {};
    }
    if (step.contains("wait_scene")) {
        if (auto why = UnknownKeys(step, {"wait_scene", "timeout"}); !why.empty()) return why;
        if (!step["wait_scene"].is_string()) return "wait_scene: expected a scene name";
        const std::string name = step["wait_scene"];
        double timeout = options.defaultSceneTimeout;
        if (step.contains("timeout")) {
            if (!PositiveNumber(step["timeout"]))
                return "timeout: expected seconds, a finite number of 0 or more";
            timeout = step["timeout"].get<double>();
        }
        // Clamped because the limit may already be behind the clock, and the timeout handed to
        // RunUntil must not be negative.
        const double remaining = std::max(0.0, Remaining(session, options));
        // Remembers which bound was the shorter, so that the message blames the right one. With a
        // timeout of 30 s and 12 s left, the step waits 12 s and the error names the scenario's
        // limit.
        const bool capped = timeout > remaining;
        if (!engine.RunUntil([&] { return ctx.scenes->ActiveSceneName() == name; },
                             capped ? remaining : timeout))
            return "wait_scene: scene " + name + " not loaded within " +
                   Seconds(capped ? remaining : timeout) +
                   (capped ? ", when the run reached " + PastTheCap(options) : std::string()) +
                   " (active: " + ctx.scenes->ActiveSceneName() + ")";
        return {};
    }
    if (step.contains("click")) {
        if (auto why = UnknownKeys(step, {"click"}); !why.empty()) return why;
        if (!step["click"].is_string()) return "click: expected an object path";
        // The click's own error text is the step's result, passed on unchanged.
        return engine::Ui::ClickButton(*ctx.world, step["click"].get<std::string>());
    }
    if (step.contains("call")) {
        if (auto why = UnknownKeys(step, {"call", "args", "expect"}); !why.empty()) return why;
        if (!step["call"].is_string()) return "call: expected a command name";
        const std::string name = step["call"];
        // A call without args passes an empty array, which satisfies the array check that follows.
        const nlohmann::json args = step.value("args", nlohmann::json::array());
        if (auto why = CheckArguments(args); !why.empty()) return name + ": " + why;
        auto result = ctx.commands->Call(name, args);
        if (!result.ok) return result.error;
        // What the command answered goes into the trace, so a scenario can be read (or checked
        // with "expect") for a query such as ApplovinManager.CanShowAd.
        if (!result.value.is_null() || step.contains("expect"))
            ctx.trace->Record("call", {{"name", name}, {"args", args}, {"value", result.value}});
        // Compared as JSON values, so an expected 1 matches an answer of 1.0, and an expected null
        // matches a command that answers nothing. The record is made before this test, so a
        // mismatch still leaves the real answer in the trace.
        if (step.contains("expect") && result.value != step["expect"])
            return "call " + name + ": answered " + result.value.dump() + ", expected " +
                   step["expect"].dump();
        return {};
    }
    if (step.contains("networks")) {
        if (auto why = UnknownKeys(step, {"networks"}); !why.empty()) return why;
        platform::ProfileErrors errors;
        // The session may report several problems for one step; they are joined into a single line
        // because a step has one reason. The remote and device steps do the same.
        if (!session.ChangeNetworks(step["networks"], errors)) {
            std::string text = "networks:";
            for (auto& e : errors) text += " " + e;
            return text;
        }
        return {};
    }
    if (step.contains("remote")) {
        if (auto why = UnknownKeys(step, {"remote"}); !why.empty()) return why;
        platform::ProfileErrors errors;
        if (!session.Platform().Firebase().Apply(step["remote"], errors)) {
            std::string text = "remote:";
            for (auto& e : errors) text += " " + e;
            return text;
        }
        return {};
    }
    if (step.contains("load")) {
        if (auto why = UnknownKeys(step, {"load"}); !why.empty()) return why;
        if (!step["load"].is_string()) return "load: expected a scene name";
        const std::string name = step["load"];
        // Checked first so that a wrong name fails at this step and not at a later wait.
        if (!ctx.scenes->Has(name)) return "load: no scene named " + name;
        // No frames are run here. A scenario that needs the scene to be active follows this with a
        // wait_scene step.
        ctx.scenes->LoadSceneAsync(name);
        return {};
    }
    if (step.contains("ad")) {
        if (auto why = UnknownKeys(step, {"ad"}); !why.empty()) return why;
        if (!step["ad"].is_string()) return "ad: expected close, reward or fail";
        const std::string action = step["ad"];
        if (action != "close" && action != "reward" && action != "fail")
            return "ad: expected close, reward or fail";
        if (!session.ActOnShownAd(action)) return "ad: no full-screen ad on screen to " + action;
        return {};
    }
    if (step.contains("app")) {
        if (auto why = UnknownKeys(step, {"app"}); !why.empty()) return why;
        // A value that is not a string becomes empty text and so falls through to the same error
        // as an unknown word.
        const std::string action = step["app"].is_string() ? step["app"].get<std::string>() : "";
        if (action == "pause")
            engine.SetApplicationPaused(true);
        else if (action == "resume")
            engine.SetApplicationPaused(false);
        else
            return "app: expected pause or resume";
        return {};
    }
    if (step.contains("device")) {
        if (auto why = UnknownKeys(step, {"device"}); !why.empty()) return why;
        platform::ProfileErrors errors;
        if (!session.Platform().Device().Apply(step["device"], errors)) {
            std::string text = "device:";
            for (auto& e : errors) text += " " + e;
            return text;
        }
        return {};
    }
    if (step.contains("input")) {
        if (auto why = UnknownKeys(step, {"input"}); !why.empty()) return why;
        std::string error;
        if (!ctx.input->ApplyScenarioInput(step["input"], error)) return "input: " + error;
        return {};
    }
    if (step.contains("clock")) {
        if (auto why = UnknownKeys(step, {"clock"}); !why.empty()) return why;
        return ApplyClockStep(session.Clock(), ctx, step["clock"]);
    }
    if (step.contains("prefs")) {
        if (auto why = UnknownKeys(step, {"prefs"}); !why.empty()) return why;
        // ApplyPrefs reports through the session's error list, which may already hold problems
        // from the session's assembly. Only growth of the list means that this step failed, and
        // the newest entry is given as the reason.
        const auto before = session.Errors().size();
        session.ApplyPrefs(step["prefs"], "prefs");
        if (session.Errors().size() != before) return session.Errors().back();
        return {};
    }
    return "unknown step " + Describe(step);
}

// Builds a profile in which both ad networks share one setting: a load latency of 0.3 s and an
// automatic close after 1 s, so no ad step is needed to dismiss an ad. It holds no start or steps;
// the caller supplies the prefs and the seed.
nlohmann::json SelfClosingAdsProfile(const nlohmann::json& prefs, std::uint64_t seed) {
    const nlohmann::json closing = {{"fill", 1.0}, {"load_latency_s", 0.3}, {"auto_close_s", 1.0}};
    // Each inner list is a pair that begins with a string, which is what makes the JSON library
    // build objects here. An entry without a string key would turn its whole list into an array.
    return {
        {"seed", seed},
        {"device", {{"memory_mb", 4096}, {"reachable", true}, {"internet", true}}},
        {"remote",
         {{"fetch", "success"}, {"latency_s", 0.2}, {"values", {{"allads", "true"}, {"AdTimer", "0"}}}}},
        {"networks", {{"admob", closing}, {"max", closing}}},
        {"prefs", prefs},
    };
}

// Only a scenario that is not an object ends the run early. A bad seed, pref, start scene or step
// is added to the errors and the rest still runs, so later errors may follow from an earlier one.
ScenarioResult RunScenario(const nlohmann::json& scenario, const ScenarioOptions& options) {
    ScenarioResult result;
    if (!scenario.is_object()) {
        result.ok = false;
        result.errors.push_back("a scenario must be a JSON object");
        return result;
    }
    SessionOptions sessionOptions;
    if (scenario.contains("seed")) {
        // A negative or fractional seed is reported and the session keeps its default one. The
        // error goes to the result alone, because the trace belongs to the session, which does not
        // exist yet.
        if (!scenario["seed"].is_number_unsigned()) {
            result.errors.push_back("seed: expected a whole number of 0 or more");
        } else {
            sessionOptions.seed = scenario["seed"].get<std::uint64_t>();
        }
    }
    GameSession session(scenario, sessionOptions);
    engine::Trace& trace = *session.Ctx().trace;
    trace.SetMemoryLimit(options.traceMemory);
    if (options.writer || options.lineWriter) {
        // Records made while the session was assembled (the scenario's prefs) go out first.
        for (const auto& record : trace.Records()) {
            if (options.writer) options.writer(record);
            if (options.lineWriter) options.lineWriter(record.dump());
        }
        // Installed only after the earlier records were passed on, so those go out once and ahead
        // of everything recorded from here on.
        trace.SetWriter(options.writer);
        trace.SetLineWriter(options.lineWriter);
    }
    // Read once, before the steps: errors that a prefs step adds to the same list later are
    // reported under that step's index instead.
    for (const auto& e : session.Errors()) {
        result.errors.push_back(e);
        trace.Record("error", {{"step", nullptr}, {"why", e}});
    }

    // Splash is used only when the key is absent. A start that is not a string becomes an empty
    // name and is refused below.
    const nlohmann::json startValue = scenario.value("start", nlohmann::json("Splash"));
    const std::string start = startValue.is_string() ? startValue.get<std::string>() : std::string();
    if (start.empty() || !session.Ctx().scenes->Has(start)) {
        const std::string why = "start: no scene named " + start;
        result.errors.push_back(why);
        trace.Record("error", {{"step", nullptr}, {"why", why}});
    } else {
        session.Start(start);
    }

    // A scenario without steps is valid: it assembles the session, starts the scene and ends.
    const nlohmann::json steps = scenario.value("steps", nlohmann::json::array());
    if (!steps.is_array()) {
        result.errors.push_back("steps: expected an array");
    } else {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string why = RunScenarioStep(session, steps[i], options);
            if (why.empty()) continue;
            // The index counts from 0, so the first step is steps[0].
            result.errors.push_back("steps[" + std::to_string(i) + "]: " + why);
            trace.Record("error", {{"step", i}, {"why", why}});
        }
    }
    // Any error counts, including those from the seed, the prefs and the start scene, not just
    // failed steps.
    result.ok = result.errors.empty();
    result.trace = trace.Records();
    // The session is destroyed on return. Clearing the writers first keeps anything recorded
    // during that teardown from reaching the caller, whose trace copy is already taken.
    trace.SetWriter({});
    trace.SetLineWriter({});
    return result;
}

// readFailed is set when the file cannot be opened, read or parsed, in which case no session was
// made. Callers use it to tell that apart from a scenario that was handed on to RunScenario and
// had errors there.
ScenarioResult RunScenarioFile(const std::string& path, const ScenarioOptions& options) {
    const auto failed = [](std::string why) {
        ScenarioResult r;
        r.ok = false;
        r.readFailed = true;
        r.errors.push_back(std::move(why));
        return r;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return failed(path + ": cannot be read");
    nlohmann::json scenario;
    std::string why;
    if (!engine::ParseJsonText(text.str(), scenario, why)) return failed(path + ": " + why);
    ScenarioResult result = RunScenario(scenario, options);
    // Every problem names the file it came from.
    for (auto& e : result.errors) e = path + ": " + e;
    return result;
}

}  // namespace cellbreak
