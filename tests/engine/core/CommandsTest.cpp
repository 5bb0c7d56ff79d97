/*
 * Registers one command with an argument count and a handler, calls it once with valid JSON
 * arguments, then runs a table of bad calls that must come back as failed results with a matching
 * error text.
 */
#include "engine/core/Commands.h"

#include <gtest/gtest.h>

using engine::Commands;

TEST(Commands, CallsByNameWithArgumentsAndRefusesBadCalls) {
    Commands commands;
    int sum = 0;
    commands.Register("Add", 2, [&](const nlohmann::json& a) {
        // With "x" as an argument get<int>() throws before the assignment, so sum keeps its
        // earlier 5.
        sum = a[0].get<int>() + a[1].get<int>();
        return Commands::Result::Ok(sum);
    });
    auto ok = commands.Call("Add", {2, 3});
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(ok.value, 5);

    struct Case {
        const char* name;
        nlohmann::json args;
        const char* errorPart;
    };
    const Case cases[] = {
        {"Nope", nlohmann::json::array(), "unknown command Nope"},
        {"Add", {1}, "takes 2 arguments, got 1"},
        {"Add", {"x", 1}, "bad argument"},
        {"Add", nlohmann::json::object(), "must be an array"},
    };
    for (const auto& c : cases) {
        auto r = commands.Call(c.name, c.args);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
    EXPECT_EQ(sum, 5) << "a refused call runs nothing";
}
