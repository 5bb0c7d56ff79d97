/*
 * Checks how the data folder is chosen from two values passed in as arguments, and how a failure
 * to create it comes back as a false result with a text. The first test only compares strings; the
 * second works in the temp folder.
 */
#include "app/DataPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace cellbreak {
namespace {

TEST(DataPaths, TheDataFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    // An absolute first value wins. Otherwise the folder goes under an absolute home, and with
    // neither the answer is an empty string.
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

namespace {

TEST(DataPaths, AFolderThatCannotBeMadeIsReportedNotThrown) {
    const auto base =
        std::filesystem::temp_directory_path() / ("cellbreak_datapaths_" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    const std::string plain = (base / "plainfile").string();
    std::ofstream(plain) << "x";
    std::string why;
    EXPECT_FALSE(cellbreak::PrepareDataDirectory(plain, why));
    EXPECT_NE(why.find(plain), std::string::npos);
    // Here the parent is a regular file, so creating the folder below it has to fail as well.
    EXPECT_FALSE(cellbreak::PrepareDataDirectory(plain + "/cellbreak", why));
    EXPECT_TRUE(cellbreak::PrepareDataDirectory((base / "xdg" / "cellbreak").string(), why)) << why;
    EXPECT_TRUE(std::filesystem::is_directory(base / "xdg" / "cellbreak"));
    std::filesystem::remove_all(base);
}

}  // namespace
