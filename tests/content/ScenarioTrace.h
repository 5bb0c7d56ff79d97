#pragma once
// Reading a scenario's trace in tests: runs a file from content/scenarios and answers the
// questions the flows ask (which events, when a scene loaded, the last value of a preference).

#include "app/scenario/ScenarioRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace contenttest {

inline std::string ScenarioPath(const std::string& name) {
    return std::string(CELLBREAK_CONTENT_DIR) + "/scenarios/" + name;
}

class Trace {
public:
    explicit Trace(std::vector<nlohmann::json> records) : records_(std::move(records)) {}

    const std::vector<nlohmann::json>& Records() const { return records_; }
    std::vector<nlohmann::json> OfKind(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : records_)
            if (r.value("kind", "") == kind) out.push_back(r);
        return out;
    }
    // Analytics event names in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& r : OfKind("event")) out.push_back(r.value("name", ""));
        return out;
    }
    // Time of the first record of `kind` whose `field` is `value`; nullopt when there is none.
    std::optional<double> FirstTime(const std::string& kind, const std::string& field,
                                    const std::string& value, double after = -1) const {
        for (const auto& r : records_)
            if (r.value("kind", "") == kind && r.value(field, "") == value && r.value("t", 0.0) > after)
                return r.value("t", 0.0);
        return std::nullopt;
    }
    std::optional<double> EventTime(const std::string& name, double after = -1) const {
        return FirstTime("event", "name", name, after);
    }
    std::optional<double> SceneTime(const std::string& name, double after = -1) const {
        return FirstTime("scene", "name", name, after);
    }
    int Count(const std::string& kind, const std::string& field, const std::string& value) const {
        int n = 0;
        for (const auto& r : records_)
            if (r.value("kind", "") == kind && r.value(field, "") == value) ++n;
        return n;
    }
    // The last value written to a preference, or null.
    nlohmann::json Pref(const std::string& key) const {
        nlohmann::json value;
        for (const auto& r : records_)
            if (r.value("kind", "") == "pref" && r.value("key", "") == key) value = r["value"];
        return value;
    }
    bool Logged(const std::string& text) const { return FirstTime("log", "text", text).has_value(); }

private:
    std::vector<nlohmann::json> records_;
};

// Runs a shipped scenario; every step must run.
inline Trace RunShipped(const std::string& name) {
    const cellbreak::ScenarioResult result = cellbreak::RunScenarioFile(ScenarioPath(name));
    EXPECT_TRUE(result.ok) << name << ": " << (result.errors.empty() ? "" : result.errors.front());
    for (const auto& e : result.errors) ADD_FAILURE() << name << ": " << e;
    return Trace(result.trace);
}

}  // namespace contenttest

#include "content/GameSession.h"
#include "engine/core/Context.h"
#include "engine/core/Trace.h"

#include <fstream>
#include <memory>

namespace contenttest {

inline nlohmann::json ReadScenario(const std::string& name) {
    std::ifstream in(ScenarioPath(name));
    return nlohmann::json::parse(in, nullptr, false);
}

// A shipped scenario played on a session the test keeps, so it can look at the scene after the
// steps (a dialog up, a button's state) as well as at the trace.
struct LivePlay {
    nlohmann::json scenario;
    std::unique_ptr<cellbreak::GameSession> session;

    explicit LivePlay(const std::string& name, const std::function<void(nlohmann::json&)>& edit = {})
        : scenario(ReadScenario(name)) {
        if (edit) edit(scenario);
        cellbreak::SessionOptions options;
        options.seed = scenario.value("seed", 1u);
        session = std::make_unique<cellbreak::GameSession>(scenario, options);
        EXPECT_TRUE(session->Ok()) << name << ": "
                                   << (session->Errors().empty() ? "" : session->Errors().front());
        session->Start(scenario.value("start", std::string("Splash")));
    }
    // Runs the steps [from, to); every one must run.
    void Steps(std::size_t from = 0, std::size_t to = SIZE_MAX) {
        const auto& steps = scenario["steps"];
        for (std::size_t i = from; i < steps.size() && i < to; ++i) {
            const std::string why = cellbreak::RunScenarioStep(*session, steps[i], {});
            EXPECT_EQ(why, "") << "step " << i << ": " << steps[i].dump();
        }
    }
    Trace TraceSoFar() const { return Trace(session->Ctx().trace->Records()); }
    engine::Context& Ctx() { return session->Ctx(); }
};

}  // namespace contenttest
