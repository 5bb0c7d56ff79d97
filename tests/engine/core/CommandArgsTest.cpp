#include "engine/core/CommandArgs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Commands;
using nlohmann::json;
namespace args = engine::command_args;

// Anything a Ref can follow: its life token reads dead once `life->alive` is cleared.
struct Counter {
    int total = 0;
    std::shared_ptr<engine::Life> life = std::make_shared<engine::Life>();
    const std::shared_ptr<engine::Life>& LifeToken() const { return life; }
};

enum class Side : int { Left = 0, Middle = 1, Right = 2 };

TEST(CommandArgs, ReadersTakeTheirTypeAndEnumerationsStayInRange) {
    const json a = json::array({3, true, "name", 2, 3, -1});
    EXPECT_EQ(args::Int(a, 0), 3);
    EXPECT_TRUE(args::Bool(a, 1));
    EXPECT_EQ(args::Text(a, 2), "name");
    EXPECT_EQ(args::Enum(a, 3, Side::Right), Side::Right);
    EXPECT_EQ(args::Enum(a, 4, Side::Right), std::nullopt);
    EXPECT_EQ(args::Enum(a, 5, Side::Right), std::nullopt);
    EXPECT_THROW(args::Int(a, 2), json::exception);
    EXPECT_THROW(args::Bool(a, 9), json::exception);
}

TEST(CommandArgs, ALiveInstanceCommandFindsTheInstanceWhenItRuns) {
    static engine::Ref<Counter> live;  // a static instance reference, as the layers keep them
    Commands commands;
    args::RegisterOnLive(commands, live, "Counter", "Add", 1, [](Counter& c, const json& a) {
        c.total += args::Int(a, 0);
        return Commands::Result::Ok(c.total);
    });
    EXPECT_TRUE(commands.Has("Counter.Add"));

    const auto none = commands.Call("Counter.Add", json::array({1}));
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "Counter.Add: no live Counter");

    Counter counter;
    live = engine::Ref<Counter>(&counter);  // set after registration: looked up at each call
    EXPECT_EQ(commands.Call("Counter.Add", json::array({2})).value, 2);
    EXPECT_EQ(commands.Call("Counter.Add", json::array({5})).value, 7);
    EXPECT_FALSE(commands.Call("Counter.Add", json::array({"two"})).ok);

    counter.life->alive = false;
    EXPECT_EQ(commands.Call("Counter.Add", json::array({1})).error, "Counter.Add: no live Counter");
    EXPECT_EQ(counter.total, 7);
    live = nullptr;
}

}  // namespace
