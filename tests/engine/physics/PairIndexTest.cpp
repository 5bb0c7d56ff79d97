// The contact bookkeeping's pair index: every key inserted in a step is found with its value,
// none from an earlier step is, through growth and however the keys cluster.

#include "engine/physics/PairIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using engine::PairIndex;

TEST(PairIndex, FindsExactlyTheKeysOfTheCurrentStep) {
    // Keys as the bookkeeping makes them (lower collider id in the high half), a run of pairs of
    // one collider, and keys that differ only above the bits a small table looks at.
    auto key = [](std::uint64_t a, std::uint64_t b) { return (a << 32) | b; };
    std::vector<std::vector<std::uint64_t>> steps;
    steps.push_back({key(1, 2), key(1, 3), key(2, 3)});
    std::vector<std::uint64_t> many;
    for (std::uint64_t i = 2; i < 500; ++i) many.push_back(key(1, i));
    steps.push_back(many);
    std::vector<std::uint64_t> clustered;
    for (std::uint64_t i = 0; i < 200; ++i) clustered.push_back(i << 40);
    steps.push_back(clustered);
    steps.push_back({});
    steps.push_back({key(7, 9)});

    PairIndex index;
    EXPECT_EQ(index.Find(key(1, 2)), PairIndex::kNone);
    for (std::size_t s = 0; s < steps.size(); ++s) {
        index.Clear();
        for (std::size_t i = 0; i < steps[s].size(); ++i)
            index.Insert(steps[s][i], static_cast<std::uint32_t>(i));
        EXPECT_EQ(index.Size(), steps[s].size());
        for (std::size_t i = 0; i < steps[s].size(); ++i) EXPECT_EQ(index.Find(steps[s][i]), i) << s;
        // Nothing of the other steps unless it is also in this one.
        for (std::size_t o = 0; o < steps.size(); ++o) {
            if (o == s) continue;
            for (std::uint64_t k : steps[o]) {
                if (std::find(steps[s].begin(), steps[s].end(), k) != steps[s].end()) continue;
                EXPECT_EQ(index.Find(k), PairIndex::kNone) << s << " " << o;
            }
        }
    }
}
