/*
 * Checks how JSON argument lists become typed C++ calls on named commands. Readers turn one array
 * element into an int, bool, string or enumeration value, and commands registered for a live
 * instance look it up through a shared Ref each time they run. A call is refused with an error
 * result when the argument count, an argument's type or range, or the instance is wrong, and the
 * target stays unchanged. The Refs are static while the counters they follow are locals, so the
 * tests set them back to null before returning.
 */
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
    void Raise(int by) { total += by; }
    // Negation applies to the total before the multiplication: with total 4, factor 3 and negate
    // true the result is -12.
    int Scaled(int factor, bool negate) const { return negate ? -total * factor : total * factor; }
    std::string Named(const std::string& name) const { return name + "=" + std::to_string(total); }
    std::shared_ptr<engine::Life> life = std::make_shared<engine::Life>();
    // The token is shared, so a Ref can still read it as dead after the object has ended.
    const std::shared_ptr<engine::Life>& LifeToken() const { return life; }
};

enum class Side : int { Left = 0, Middle = 1, Right = 2 };

TEST(CommandArgs, ReadersTakeTheirTypeAndEnumerationsStayInRange) {
    const json a = json::array({3, true, "name", 2, 3, -1});
    EXPECT_EQ(args::Int(a, 0), 3);
    EXPECT_TRUE(args::Bool(a, 1));
    EXPECT_EQ(args::Text(a, 2), "name");
    // The third argument is the highest value allowed, so 2 gives Right while 3 and -1 give no
    // value. An out-of-range number is an empty result here, not an exception.
    EXPECT_EQ(args::Enum(a, 3, Side::Right), Side::Right);
    EXPECT_EQ(args::Enum(a, 4, Side::Right), std::nullopt);
    EXPECT_EQ(args::Enum(a, 5, Side::Right), std::nullopt);
    EXPECT_THROW(args::Int(a, 2), json::exception);
    // An index past the end of the list throws just as a wrong type does.
    EXPECT_THROW(args::Bool(a, 9), json::exception);
}

// The JSON library would wrap 2^31 to -2^31: a level number past int range must be refused.
TEST(CommandArgs, IntegersTheirTypeCannotHoldAreRefusedNotWrapped) {
    const json a =
        json::array({2147483647, -2147483648LL, 2147483648LL, -2147483649LL, 18446744073709551615ULL, 2.5});
    EXPECT_EQ(args::Int(a, 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it directly
    // would not be an int expression.
    EXPECT_EQ(args::Int(a, 1), -2147483647 - 1);
    // Index 4 holds the largest unsigned 64-bit value, which a check made after a signed
    // conversion would see as -1 and let through.
    for (std::size_t i : {2u, 3u, 4u}) EXPECT_THROW(args::Int(a, i), std::out_of_range) << a[i];

    Commands commands;
    commands.Register("Level.Select", 1,
                      [](const json& list) { return Commands::Result::Ok(args::Int(list, 0)); });
    // The reader's exception does not leave Call: it comes back as a failed result naming the
    // command, the argument's position and its value.
    const auto refused = commands.Call("Level.Select", json::array({2147483648LL}));
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("Level.Select: bad argument: argument 0 (2147483648) is out of range"),
              std::string::npos)
        << refused.error;
}

TEST(CommandArgs, ALiveInstanceCommandFindsTheInstanceWhenItRuns) {
    static engine::Ref<Counter> live;  // a static instance reference, as the layers keep them
    Commands commands;
    // The handler gets the instance as a reference and needs no null check of its own, because the
    // lookup fails the call first when nothing is live.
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
    // The reader throws before the addition is stored, so the total is still 7 for the check that
    // follows.
    EXPECT_FALSE(commands.Call("Counter.Add", json::array({"two"})).ok);

    // Holds the registry, the Ref and the owner name once, so each Add gives just the command's
    // own part; "Total" is registered as "Counter.Total".
    const args::LiveCommands<Counter> on(commands, live, "Counter");
    on.Add("Total", 0, [](Counter& c, const json&) { return Commands::Result::Ok(c.total); });
    EXPECT_EQ(commands.Call("Counter.Total", json::array()).value, 7);

    // The Ref still points at the counter; only its life token has changed. That alone must stop
    // both ways of registering from reaching the object.
    counter.life->alive = false;
    EXPECT_EQ(commands.Call("Counter.Add", json::array({1})).error, "Counter.Add: no live Counter");
    EXPECT_EQ(commands.Call("Counter.Total", json::array()).error, "Counter.Total: no live Counter");
    EXPECT_EQ(counter.total, 7);
    live = nullptr;
}

TEST(CommandArgs, BoundMembersTakeTheirParametersAndGiveTheirValue) {
    static engine::Ref<Counter> live;
    Counter counter;
    live = engine::Ref<Counter>(&counter);
    Commands commands;
    const args::LiveCommands<Counter> on(commands, live, "Counter");
    // Bind is given no argument count: the number and types of the arguments follow from the
    // member's signature, so Raise takes one and Scaled takes two.
    on.Bind("Raise", &Counter::Raise);
    on.Bind("Scaled", &Counter::Scaled);
    on.Bind("Named", &Counter::Named);
    // A field becomes a read-only command with no arguments that returns the current value.
    on.Field("total", &Counter::total);

    const auto raised = commands.Call("Raise", json::array({4}));  // unknown: the owner is part of the name
    EXPECT_FALSE(raised.ok);
    const auto raise = commands.Call("Counter.Raise", json::array({4}));
    EXPECT_TRUE(raise.ok);
    EXPECT_TRUE(raise.value.is_null()) << "a void member gives no value";
    EXPECT_EQ(commands.Call("Counter.Scaled", json::array({3, true})).value, -12);
    EXPECT_EQ(commands.Call("Counter.Named", json::array({"n"})).value, "n=4");
    EXPECT_EQ(commands.Call("Counter.total", json::array()).value, 4);

    struct Case {
        const char* name;
        json args;
        const char* errorPart;
    };
    // The cases cover too few arguments, a right count with a wrong type, and an argument passed
    // to a field. The count error names both numbers; the type error names the command.
    const Case cases[] = {
        {"Counter.Scaled", json::array({3}), "Counter.Scaled takes 2 arguments, got 1"},
        {"Counter.Scaled", json::array({3, "yes"}), "Counter.Scaled: bad argument"},
        {"Counter.total", json::array({1}), "Counter.total takes 0 arguments, got 1"},
    };
    for (const Case& c : cases) {
        const auto result = commands.Call(c.name, c.args);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    }
    // Still the 4 from the single accepted Raise.
    EXPECT_EQ(counter.total, 4) << "a refused call runs nothing";
    // The counter is about to go out of scope while the static Ref lives on.
    live = nullptr;
}

}  // namespace
