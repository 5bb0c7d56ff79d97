// Application services: web links are opened only for plain http(s) addresses, quality levels
// stay in range.

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AppTest : public testing::Test {
protected:
    // The log keeps a pointer to the capture sink, which is declared after the log and so
    // destroyed before it. TearDown detaches the sink while both still exist.
    void SetUp() override { log.AddSink(&capture); }
    void TearDown() override { log.RemoveSink(&capture); }
    Log log;
    CaptureSink capture;
    App app{log};
};

TEST_F(AppTest, OpenURLAcceptsOnlyPlainWebAddresses) {
    struct Case {
        // A std::string rather than a C string, because one case holds a NUL: 19 characters of
        // address, the NUL and four more make the explicit length of 24, so the check sees what
        // follows the NUL.
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"https://play.google.com/store/apps/details?id=com.example", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/Path#frag", true},
        {"https://example.com:8443/a%20b", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"market://details?id=x", false},
        {"example.com", false},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com\n[error] forged line", false},
        {"https://example.com\t--new-window", false},
        {std::string("https://example.com\0evil", 24), false},
        {"https://example.com\x7f", false},
        {"-https://example.com", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a warning left by an earlier address cannot count for this
        // one.
        capture.Clear();
        EXPECT_EQ(App::IsWebAddress(c.url), c.accepted) << c.url;
        EXPECT_EQ(app.OpenURL(c.url), c.accepted) << c.url;
        const bool warned = !capture.Lines().empty() && capture.Lines().back().level == LogLevel::Warning;
        EXPECT_EQ(warned, !c.accepted) << c.url;
    }
    // Headless, accepted addresses are only recorded, in order.
    EXPECT_EQ(app.OpenedUrls(),
              (std::vector<std::string>{cases[0].url, cases[1].url, cases[2].url, cases[3].url}));
}

TEST_F(AppTest, ARefusedAddressCannotForgeLogLines) {
    app.OpenURL("https://x.example\n[error] Save failed\r");
    for (const auto& text : capture.Texts()) {
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
    // Ten thousand letters have no scheme, so they are refused too; the warning must shorten the
    // address instead of quoting it whole.
    app.OpenURL(std::string(10000, 'a'));
    EXPECT_LT(capture.Texts().back().size(), 300u);
}

TEST_F(AppTest, TheBrowserGetsTheAddressAsOneArgumentWithNoShellInBetween) {
    // A stand-in xdg-open, found first on PATH, writes its argument count and arguments to a FIFO.
    const fs::path dir = fs::path(testing::TempDir()) / ("cellbreak_open_" + std::to_string(getpid()));
    // The directory name carries the process id, so runs side by side do not share it; this clears
    // what an earlier process with the same id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fifo = dir / "args";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The inner scope closes the script, so its text is on disk before anything tries to run
        // it.
        std::ofstream script(dir / "xdg-open");
        // printf repeats its format for each argument, giving the argument count on one line and
        // then every argument on its own line.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << fifo.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    // Opened before the launch so that the script finds a reader and its redirection does not
    // block. Without O_NONBLOCK this open would itself wait for a writer that has not started yet.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);

    // Every shell metacharacter a web address may legally carry.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned)&x=`id`;echo|cat>'f'\"*";
    // Without this, accepted addresses are recorded but no browser is started.
    app.SetLaunchBrowser(true);
    ASSERT_TRUE(app.OpenURL(url));
    // The loop below ends at the second newline, after the count and the address. While there is
    // no newline yet, npos + 1 wraps to 0 and the inner search simply starts from the front.
    std::string received;
    // Bounded wait for the stand-in to write; it returns as soon as the arguments arrive.
    for (int tries = 0; tries < 100 && received.find('\n', received.find('\n') + 1) == std::string::npos;) {
        pollfd p{fd, POLLIN, 0};
        // A silent wait costs 100 ms and one try, so the test gives up after about ten seconds.
        if (poll(&p, 1, 100) <= 0) {
            ++tries;
            continue;
        }
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            received.append(buf, static_cast<std::size_t>(n));
        } else {
            // This must use up a try: once a writer has closed the FIFO, poll can return at once
            // every time, and the loop would otherwise spin without end.
            ++tries;  // no writer yet, or it wrote all it had
        }
    }
    close(fd);
    setenv("PATH", oldPath.c_str(), 1);
    // A count of 1 and an unchanged address show that nothing split or expanded it. A shell would
    // have run the touch and left a file named pwned, which the next two checks look for.
    EXPECT_EQ(received, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST_F(AppTest, QualityLevelIsClampedToTheKnownLevels) {
    // The top level is taken from the name list, so adding a level does not break the test.
    const int top = static_cast<int>(app.QualityNames().size()) - 1;
    app.SetQualityLevel(1);
    EXPECT_EQ(app.QualityLevel(), 1);
    app.SetQualityLevel(99);
    EXPECT_EQ(app.QualityLevel(), top);
    app.SetQualityLevel(-3);
    EXPECT_EQ(app.QualityLevel(), 0);
}

TEST(WallClock, StartsNearZeroAndNeverRunsBackwards) {
    WallClock clock;
    double last = clock.Now();
    EXPECT_GE(last, 0.0);
    // A reading below one second means the clock counts from about its own creation, not from a
    // calendar epoch.
    EXPECT_LT(last, 1.0);
    for (int i = 0; i < 1000; ++i) {
        const double now = clock.Now();
        // Equal readings are allowed, since two calls can fall within the clock's resolution.
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(Trace, RecordsCarryTimeAndKindAndReachTheWriter) {
    Time time;
    Trace trace(time);
    std::vector<nlohmann::json> written;
    // The writer holds written by reference, so it must not be called after that vector is gone.
    trace.SetWriter([&](const nlohmann::json& r) { written.push_back(r); });
    trace.Record("scene", {{"name", "Splash"}});
    trace.Record("event", {{"name", "screen_view"}, {"params", nlohmann::json::object()}});
    trace.Record("error", "bare text");
    const auto all = trace.Records();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["kind"], "scene");
    EXPECT_EQ(all[0]["name"], "Splash");
    // The Time object is never advanced, so the records are stamped zero.
    EXPECT_EQ(all[0]["t"], 0.0);
    // An object's fields are merged beside kind and t; a body that is not an object has no field
    // names, so it is stored under "value".
    EXPECT_EQ(all[2]["value"], "bare text");
    EXPECT_EQ(trace.Records("event").size(), 1u);
    EXPECT_EQ(written, all);

    trace.SetKeepInMemory(false);
    trace.Record("log", {{"level", "info"}, {"text", "x"}});
    // The fourth record reaches the writer but is not kept, so memory stays at three while written
    // grows to four.
    EXPECT_EQ(trace.Records().size(), 3u);
    EXPECT_EQ(written.size(), 4u);
    trace.Clear();
    EXPECT_TRUE(trace.Records().empty());
}

}  // namespace
