#include "app/scenario/ScenarioRunner.h"

#include "content/GameSession.h"
#include "engine/core/Commands.h"
#include "engine/core/Scenes.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "platform/Platform.h"
#include "platform/device/DeviceSimulation.h"
#include "platform/firebase/FirebaseSimulation.h"

#include <fstream>
#include <sstream>

namespace cellbreak {

namespace {

std::string Describe(const nlohmann::json& step) {
    std::string text = step.dump();
    if (text.size() > 120) text = text.substr(0, 117) + "...";
    return text;
}

bool PositiveNumber(const nlohmann::json& v) { return v.is_number() && v.get<double>() >= 0; }

}  // namespace

std::string RunScenarioStep(GameSession& session, const nlohmann::json& step,
                            const ScenarioOptions& options) {
    if (!step.is_object() || step.size() == 0) return "a step must be an object with one action";
    engine::Engine& engine = session.Engine();
    engine::Context& ctx = session.Ctx();

    if (step.contains("wait")) {
        if (!PositiveNumber(step["wait"])) return "wait: expected seconds, a number of 0 or more";
        engine.RunFor(step["wait"].get<double>());
        return {};
    }
    if (step.contains("wait_frames")) {
        if (!step["wait_frames"].is_number_integer() || step["wait_frames"].get<long long>() < 0)
            return "wait_frames: expected a whole number of 0 or more";
        engine.RunFrames(
            static_cast<int>(std::min<long long>(step["wait_frames"].get<long long>(), 1LL << 30)));
        return {};
    }
    if (step.contains("wait_scene")) {
        if (!step["wait_scene"].is_string()) return "wait_scene: expected a scene name";
        const std::string name = step["wait_scene"];
        double timeout = options.defaultSceneTimeout;
        if (step.contains("timeout")) {
            if (!PositiveNumber(step["timeout"])) return "timeout: expected seconds";
            timeout = step["timeout"].get<double>();
        }
        if (!engine.RunUntil([&] { return ctx.scenes->ActiveSceneName() == name; }, timeout))
            return "wait_scene: scene " + name + " not loaded within " + nlohmann::json(timeout).dump() +
                   " s (active: " + ctx.scenes->ActiveSceneName() + ")";
        return {};
    }
    if (step.contains("click")) {
        if (!step["click"].is_string()) return "click: expected an object path";
        return engine::Ui::ClickButton(*ctx.world, step["click"].get<std::string>());
    }
    if (step.contains("call")) {
        if (!step["call"].is_string()) return "call: expected a command name";
        const std::string name = step["call"];
        const nlohmann::json args = step.value("args", nlohmann::json::array());
        auto result = ctx.commands->Call(name, args);
        if (!result.ok) return result.error;
        // What the command answered goes into the trace, so a scenario can be read (or checked
        // with "expect") for a query such as ApplovinManager.CanShowAd.
        if (!result.value.is_null() || step.contains("expect"))
            ctx.trace->Record("call", {{"name", name}, {"args", args}, {"value", result.value}});
        if (step.contains("expect") && result.value != step["expect"])
            return "call " + name + ": answered " + result.value.dump() + ", expected " +
                   step["expect"].dump();
        return {};
    }
    if (step.contains("networks")) {
        platform::ProfileErrors errors;
        if (!session.ChangeNetworks(step["networks"], errors)) {
            std::string text = "networks:";
            for (auto& e : errors) text += " " + e;
            return text;
        }
        return {};
    }
    if (step.contains("remote")) {
        platform::ProfileErrors errors;
        if (!session.Platform().Firebase().Apply(step["remote"], errors)) {
            std::string text = "remote:";
            for (auto& e : errors) text += " " + e;
            return text;
        }
        return {};
    }
    if (step.contains("load")) {
        if (!step["load"].is_string()) return "load: expected a scene name";
        const std::string name = step["load"];
        if (!ctx.scenes->Has(name)) return "load: no scene named " + name;
        ctx.scenes->LoadSceneAsync(name);
        return {};
    }
    if (step.contains("ad")) {
        if (!step["ad"].is_string()) return "ad: expected close, reward or fail";
        const std::string action = step["ad"];
        if (action != "close" && action != "reward" && action != "fail")
            return "ad: expected close, reward or fail";
        if (!session.ActOnShownAd(action)) return "ad: no full-screen ad on screen to " + action;
        return {};
    }
    if (step.contains("app")) {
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
        platform::ProfileErrors errors;
        if (!session.Platform().Device().Apply(step["device"], errors)) {
            std::string text = "device:";
            for (auto& e : errors) text += " " + e;
            return text;
        }
        return {};
    }
    if (step.contains("input")) {
        std::string error;
        if (!ctx.input->ApplyScenarioInput(step["input"], error)) return "input: " + error;
        return {};
    }
    if (step.contains("clock")) return ApplyClockStep(session.Clock(), ctx, step["clock"]);
    if (step.contains("prefs")) {
        const auto before = session.Errors().size();
        session.ApplyPrefs(step["prefs"], "prefs");
        if (session.Errors().size() != before) return session.Errors().back();
        return {};
    }
    return "unknown step " + Describe(step);
}

ScenarioResult RunScenario(const nlohmann::json& scenario, const ScenarioOptions& options) {
    ScenarioResult result;
    if (!scenario.is_object()) {
        result.ok = false;
        result.errors.push_back("a scenario must be a JSON object");
        return result;
    }
    SessionOptions sessionOptions;
    if (scenario.contains("seed")) {
        if (!scenario["seed"].is_number_unsigned()) {
            result.errors.push_back("seed: expected a whole number of 0 or more");
        } else {
            sessionOptions.seed = scenario["seed"].get<std::uint64_t>();
        }
    }
    GameSession session(scenario, sessionOptions);
    engine::Trace& trace = *session.Ctx().trace;
    trace.SetMemoryLimit(options.traceMemory);
    if (options.writer) {
        // Records made while the session was assembled (the scenario's prefs) go out first.
        for (const auto& record : trace.Records()) options.writer(record);
        trace.SetWriter(options.writer);
    }
    for (const auto& e : session.Errors()) {
        result.errors.push_back(e);
        trace.Record("error", {{"step", nullptr}, {"why", e}});
    }

    const nlohmann::json startValue = scenario.value("start", nlohmann::json("Splash"));
    const std::string start = startValue.is_string() ? startValue.get<std::string>() : std::string();
    if (start.empty() || !session.Ctx().scenes->Has(start)) {
        const std::string why = "start: no scene named " + start;
        result.errors.push_back(why);
        trace.Record("error", {{"step", nullptr}, {"why", why}});
    } else {
        session.Start(start);
    }

    const nlohmann::json steps = scenario.value("steps", nlohmann::json::array());
    if (!steps.is_array()) {
        result.errors.push_back("steps: expected an array");
    } else {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string why = RunScenarioStep(session, steps[i], options);
            if (why.empty()) continue;
            result.errors.push_back("step " + std::to_string(i) + ": " + why);
            trace.Record("error", {{"step", i}, {"why", why}});
        }
    }
    result.ok = result.errors.empty();
    result.trace = trace.Records();
    trace.SetWriter({});
    return result;
}

ScenarioResult RunScenarioFile(const std::string& path, const ScenarioOptions& options) {
    std::ifstream in(path);
    if (!in) {
        ScenarioResult r;
        r.ok = false;
        r.errors.push_back(path + ": cannot be read");
        return r;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return RunScenario(nlohmann::json::parse(text.str()), options);
    } catch (const nlohmann::json::parse_error& e) {
        ScenarioResult r;
        r.ok = false;
        r.errors.push_back(path + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
        return r;
    }
}

}  // namespace cellbreak
