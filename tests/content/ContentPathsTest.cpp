// The game finds its content from the variable, beside an installed executable, or in the
// source tree, in that order.

#include "content/ContentPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ContentPaths, TheVariableThenAnInstalledTreeThenTheSourceTree) {
    const fs::path prefix = fs::temp_directory_path() / ("cellbreak_content_" + std::to_string(getpid()));
    fs::remove_all(prefix);
    const std::string exe = (prefix / "bin" / "cellbreak").string();
    EXPECT_EQ(cellbreak::ContentDirectory(nullptr, exe), CELLBREAK_CONTENT_DIR) << "nothing installed yet";
    fs::create_directories(prefix / "share" / "cellbreak" / "content" / "levels" / "records");
    std::ofstream(prefix / "share" / "cellbreak" / "content" / "levels" / "records" / "levels.json") << "[]";
    EXPECT_EQ(cellbreak::ContentDirectory(nullptr, exe),
              (prefix / "share" / "cellbreak" / "content").string());
    EXPECT_EQ(cellbreak::ContentDirectory("", exe), (prefix / "share" / "cellbreak" / "content").string());
    EXPECT_EQ(cellbreak::ContentDirectory("/elsewhere/content", exe), "/elsewhere/content");
    fs::remove_all(prefix);
    // This test program has none beside it: the source tree, which holds the levels.
    EXPECT_TRUE(fs::exists(fs::path(cellbreak::ContentDirectory()) / "levels" / "records" / "levels.json"));
}

}  // namespace
