// Where the software renderer's raster threads are placed.

#include "app/desktop/window/RasterThreads.h"

#include <gtest/gtest.h>

namespace cellbreak::desktop {
namespace {

using Placed = std::vector<std::pair<int, int>>;

// Pairs thread ids with cores for the threads whose name is llvmpipe- followed by a number,
// keeping the order of the list. With two cores the numbers 0, 1 and 2 give 4, 5 and 4 again; with
// no cores nothing is placed.
TEST(RasterThreads, EachRasterThreadGetsTheNextCoreInTurnAndNoOtherThreadIsPlaced) {
    const std::vector<ThreadName> threads = {{100, "cellbreak"},  {101, "llvmpipe-0"},
                                             {102, "llvmpipe-1"}, {103, "SDLHotplugALSA"},
                                             {104, "llvmpipe-2"}, {105, "cellbre:disk$0"}};
    EXPECT_EQ(RasterThreadCores(threads, {4, 5}), (Placed{{101, 4}, {102, 5}, {104, 4}}));
    EXPECT_EQ(RasterThreadCores(threads, {7}), (Placed{{101, 7}, {102, 7}, {104, 7}}));
    EXPECT_TRUE(RasterThreadCores(threads, {}).empty());
}

TEST(RasterThreads, NamesThatOnlyLookLikeARasterThreadAreLeftAlone) {
    const std::vector<ThreadName> threads = {
        {1, "llvmpipe-"}, {2, "llvmpipe-x"},           {3, "llvmpipe-1a"}, {4, "xllvmpipe-1"},
        {5, "llvmpipe"},  {6, "llvmpipe-99999999999"}, {7, "llvmpipe-3"}};
    // The number in the name picks the core: 3 % 2 = 1, although this is the first match.
    EXPECT_EQ(RasterThreadCores(threads, {0, 1}), (Placed{{7, 1}}));
}

}  // namespace
}  // namespace cellbreak::desktop
