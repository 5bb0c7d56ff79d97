#include "app/DataPaths.h"

#include <gtest/gtest.h>

namespace cellbreak {
namespace {

TEST(DataPaths, TheDataFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/cellbreak"},
        {nullptr, "/home/p", "/home/p/.local/share/cellbreak"},
        {"", "/home/p", "/home/p/.local/share/cellbreak"},
        {"relative/dir", "/home/p", "/home/p/.local/share/cellbreak"},  // relative values are ignored
        {nullptr, nullptr, ""},
        {nullptr, "not/absolute", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataDirectory(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace cellbreak
