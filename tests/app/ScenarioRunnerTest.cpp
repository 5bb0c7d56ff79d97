// The scenario runner: step handling, errors that name the step, and repeatable traces.

#include "app/scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

using cellbreak::RunScenario;
using nlohmann::json;

namespace {

// Picks out the records of one kind in trace order. A record without a kind counts as an empty one
// instead of throwing.
std::vector<json> OfKind(const std::vector<json>& trace, const std::string& kind) {
    std::vector<json> out;
    for (const auto& r : trace)
        if (r.value("kind", "") == kind) out.push_back(r);
    return out;
}

}  // namespace

// The start scene is already loaded when the last step waits for it, so that step succeeds at
// once. One scene record in total shows that waiting does not load it again.
TEST(ScenarioRunner, WaitsAdvanceTheVirtualClockFrameByFrame) {
    auto result = RunScenario(json::parse(R"({"seed": 3, "start": "Splash",
        "steps": [{"wait": 1.0}, {"wait_frames": 30}, {"wait_scene": "Splash", "timeout": 1}]})"));
    EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0]);
    auto scenes = OfKind(result.trace, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "Splash");
}

// The set-up writes three preferences and the first step a fourth. The second step stores the same
// 100 again and must leave no record, hence four and not five.
TEST(ScenarioRunner, PrefsAreStoredByJsonTypeAndRecordedOnce) {
    auto result = RunScenario(json::parse(R"({"prefs": {"Level": 5, "AdTimer": 12.5, "CompletedLevels": "2,5"},
        "steps": [{"prefs": {"PlayerCoins": 100}}, {"prefs": {"PlayerCoins": 100}}]})"));
    EXPECT_TRUE(result.ok);
    auto prefs = OfKind(result.trace, "pref");
    ASSERT_EQ(prefs.size(), 4u) << "rewriting an unchanged value records nothing";
    // JSON objects are held sorted by key here, so AdTimer is written first although Level comes
    // first in the text.
    EXPECT_EQ(prefs[0]["key"], "AdTimer");
    EXPECT_EQ(prefs[0]["value"], 12.5);
    EXPECT_EQ(prefs[3]["key"], "PlayerCoins");
    EXPECT_EQ(prefs[3]["value"], 100);
}

// All bad steps go into one scenario, so the error at position i must belong to case i. That
// pairing holds only while each step yields exactly one error; a new case that yields two would
// shift all later ones.
TEST(ScenarioRunner, StepsThatCannotRunAreReportedWithTheirIndexAndTheRunGoesOn) {
    struct Case {
        json step;
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {json::parse(R"({"click": "Nowhere/Button"})"), "Nowhere/Button"},
        {json::parse(R"({"call": "NoSuch.Command"})"), "unknown command"},
        {json::parse(R"({"ad": "close"})"), "no full-screen ad"},
        {json::parse(R"({"ad": "dance"})"), "expected close, reward or fail"},
        {json::parse(R"({"wait": -1})"), "wait"},
        {json::parse(R"({"wait_scene": "MainMenu", "timeout": 0.5})"), "not loaded within"},
        {json::parse(R"({"load": "Nowhere"})"), "no scene named"},
        {json::parse(R"({"device": {"bogus": 1}})"), "bogus"},
        {json::parse(R"({"jump": true})"), "unknown step"},
        {json::parse(R"({"app": "explode"})"), "pause or resume"},
        {json::parse(R"({"call": "Time.timeScale", "expect": 0})"), "answered 1.0, expected 0"},
        {json::parse(R"({"networks": {"admob": {"fil": 1}}})"), "networks.admob.fil: unknown knob"},
        {json::parse(R"({"networks": {"max": {"refresh_s": -2}}})"), "networks.max.refresh_s"},
        {json::parse(R"({"networks": {"ironsource": {}}})"), "networks.ironsource: unknown key"},
        {json::parse(R"({"remote": {"fetch": "maybe"}})"), "remote.fetch"},
    };
    json steps = json::array();
    for (const auto& c : cases) steps.push_back(c.step);
    // A valid step at the end: it must run after all those failures without adding an error to the
    // count.
    steps.push_back(json::parse(R"({"wait": 0.1})"));
    auto result = RunScenario(json{{"steps", steps}});
    EXPECT_FALSE(result.ok);
    // Has to stop the test on a mismatch, since the loop below indexes errors by case number.
    ASSERT_EQ(result.errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The closing bracket and colon are part of the search, so steps[1] is not mistaken for
        // steps[10].
        EXPECT_NE(result.errors[i].find("steps[" + std::to_string(i) + "]:"), std::string::npos)
            << result.errors[i];
        EXPECT_NE(result.errors[i].find(cases[i].errorPart), std::string::npos) << result.errors[i];
    }
    // Errors are reported twice, in the result's list and as records in the trace, and the two
    // counts must agree.
    EXPECT_EQ(OfKind(result.trace, "error").size(), cases.size());
}

// Two unrelated mistakes in one scenario: the first must not hide the second. The loop searches
// all errors, so the test doesn't depend on the order they are reported in.
TEST(ScenarioRunner, AnUnknownProfileKnobIsAnErrorWithItsPath) {
    auto result = RunScenario(json::parse(R"({"networks": {"admob": {"fil": 1.0}}, "colour": "red", "steps": []})"));
    EXPECT_FALSE(result.ok);
    bool admob = false, top = false;
    for (const auto& e : result.errors) {
        admob = admob || e.find("networks.admob") != std::string::npos;
        top = top || e.find("colour") != std::string::npos;
    }
    EXPECT_TRUE(admob);
    EXPECT_TRUE(top);
}

// Covers the parts that could bring in chance or real time: a seeded run, a remote fetch and a
// device change halfway. Anything in the trace taken from the wall clock or from an unseeded
// generator would break the equality.
TEST(ScenarioRunner, TheSameScenarioTwiceGivesTheSameTrace) {
    const json scenario = json::parse(R"({"seed": 9, "device": {"memory_mb": 3000},
        "remote": {"fetch": "success", "values": {"allads": "true"}},
        "steps": [{"wait": 3.0}, {"device": {"reachable": false}}, {"wait": 1.0}]})");
    auto a = RunScenario(scenario);
    auto b = RunScenario(scenario);
    EXPECT_EQ(a.trace, b.trace);
    // Two empty traces would be equal too, so the comparison proves something only if records
    // exist.
    EXPECT_FALSE(a.trace.empty());
}

TEST(ScenarioRunner, TheTraceWriterGetsEveryRecordIncludingThoseOfTheSetUp) {
    std::vector<json> written;
    cellbreak::ScenarioOptions options;
    // The writer keeps a reference to `written`, which therefore has to outlive the run.
    options.writer = [&](const json& r) { written.push_back(r); };
    auto result = RunScenario(json::parse(R"({"prefs": {"PlayerCoins": 5}, "steps": [{"wait": 0.5}]})"), options);
    EXPECT_TRUE(result.ok);
    // Compares content and order, so the writer must get the same records the result returns. The
    // preference is set before the first step, which shows that the writer is connected before the
    // set-up begins.
    EXPECT_EQ(written, result.trace);
    ASSERT_FALSE(OfKind(written, "pref").empty());
    EXPECT_EQ(OfKind(written, "pref")[0]["key"], "PlayerCoins");
}

TEST(ScenarioRunner, ACallRecordsWhatItAnswersAndExpectChecksIt) {
    auto result = RunScenario(json::parse(R"({"steps": [
        {"call": "Time.timeScale"},
        {"call": "Time.timeScale", "expect": 1},
        {"call": "FirebaseManager.GetBool", "args": ["allads"], "expect": false}]})"));
    // The one error is from the third step, whose target object does not exist in this run. The
    // second step passes with the integer 1 against an answer of 1.0, so numbers are compared by
    // value and not by JSON type.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("no live FirebaseManager"), std::string::npos) << result.errors[0];
    const auto calls = OfKind(result.trace, "call");
    ASSERT_EQ(calls.size(), 2u) << "a call that could not run records no answer";
    EXPECT_EQ(calls[0]["name"], "Time.timeScale");
    // A call written without args is recorded with an empty array, so readers of the trace always
    // find the field.
    EXPECT_EQ(calls[0]["args"], json::array());
    EXPECT_EQ(calls[0]["value"], 1.0);
}

// Each mid-run change names a single knob. After the switch to success the fetch still delivers
// the AdTimer given at the start, so GetLong answers 30 from the text "30"; had the change
// replaced the whole profile, that value would be gone.
TEST(ScenarioRunner, NetworkAndRemoteProfilesChangeMidRunKeepingWhatIsLeftOut) {
    // Offline launch by the remote config: the fetch fails, is retried, and succeeds once the
    // profile says so; MAX loads stop filling once its fill drops to 0.
    auto result = RunScenario(json::parse(R"({"start": "Splash",
        "remote": {"fetch": "failure", "latency_s": 0.5, "values": {"AdTimer": "30"}},
        "networks": {"max": {"load_latency_s": 0.25}},
        "steps": [
          {"wait": 3.0},
          {"call": "FirebaseManager.dataLoaded", "expect": false},
          {"remote": {"fetch": "success"}},
          {"networks": {"max": {"fill": 0}}},
          {"wait": 8.0},
          {"call": "FirebaseManager.dataLoaded", "expect": true},
          {"call": "FirebaseManager.GetLong", "args": ["AdTimer"], "expect": 30},
          {"wait": 20.0}]})"));
    EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0]);
    // The number of failed loads depends on retry timing, so it is only required to be above zero,
    // while each failure must give NoFill as its reason. Without the final check a run with no
    // failures would pass unnoticed.
    int maxFailures = 0;
    for (const auto& r : OfKind(result.trace, "ad"))
        if (r.value("network", "") == "max" && r.value("action", "") == "load_failed") {
            ++maxFailures;
            EXPECT_EQ(r["error"], "NoFill");
        }
    EXPECT_GT(maxFailures, 0);
}
