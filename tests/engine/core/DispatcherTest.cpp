// Work handed to the main thread runs in the frame after it was queued, in order, from any thread.

#include "engine/core/Dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

namespace {

TEST(Dispatcher, RunsOnlyTheWorkQueuedBeforeTheFrameBegan) {
    Dispatcher d;
    std::vector<std::string> ran;
    d.Enqueue([&] {
        ran.push_back("a");
        // Queued while the batch runs: waits for the next frame, not this loop.
        d.Enqueue([&] { ran.push_back("from a"); });
    });
    d.Enqueue([&] { ran.push_back("b"); });
    d.RunBatch();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame takes its batch";

    d.BeginFrame();
    d.Enqueue([&] { ran.push_back("late"); });  // queued after the frame began
    d.RunBatch();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.PendingCount(), 2);

    d.BeginFrame();
    d.RunBatch();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "late", "from a"}));  // queue order
    EXPECT_EQ(d.PendingCount(), 0);

    d.Enqueue(nullptr);  // an empty callback is ignored
    d.BeginFrame();
    d.RunBatch();
}

TEST(Dispatcher, AFrameThatSkippedItsBatchRunsItFirstNextTime) {
    Dispatcher d;
    std::vector<int> ran;
    d.Enqueue([&] { ran.push_back(1); });
    d.BeginFrame();
    d.Enqueue([&] { ran.push_back(2); });
    d.BeginFrame();
    d.RunBatch();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(Dispatcher, WorkFromASecondThreadAllRunsOnTheMainThreadInOrder) {
    Dispatcher d;
    constexpr int kItems = 2000;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> ran;
    std::atomic<bool> offMain{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kItems; ++i) {
            d.Enqueue([&, i] {
                if (std::this_thread::get_id() != mainThread) offMain = true;
                ran.push_back(i);
            });
        }
        done = true;
    });
    // Frames keep running while the worker queues; once it is done one more frame drains it.
    int frames = 0;
    while (!done || d.PendingCount() > 0) {
        d.BeginFrame();
        d.RunBatch();
        ++frames;
        ASSERT_LT(frames, 10000000);
    }
    worker.join();
    EXPECT_FALSE(offMain);
    ASSERT_EQ(static_cast<int>(ran.size()), kItems);
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(ran[i], i);
}

}  // namespace
