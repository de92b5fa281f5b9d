/*
 * Checks shuffling and slicing of vectors, and a scope that seeds the engine's random generator
 * for a while. The array tests compare results with the sequence 0 to n-1, where a value equals
 * its index, so a misplaced or lost element shows at once. The generator is state shared by the
 * whole engine, so the last test saves, peeks at and restores it around each step to prove that
 * the scope leaves no trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TestWorld.h"
#include "tolmo/util/ArrayExt.h"
#include "tolmo/util/PredictableRandom.h"

using platform::engine::Random;
using Tolmo::Util::ArrayExt;
using Tolmo::Util::PredictableRandom;

namespace {

std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Takes copies, so sorting them leaves the caller's vectors in order; duplicates must match in
// number too.
bool IsPermutationOf(std::vector<int> a, std::vector<int> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

TEST(UtilArrayExtTest, SeededShuffleIsARepeatablePermutation) {
    const std::vector<int> source = Iota(32);
    for (int seed : {0, 1, 7, -3, 123456}) {
        const auto first = ArrayExt::Shuffle(source, seed);
        EXPECT_TRUE(IsPermutationOf(first, source)) << seed;
        EXPECT_EQ(ArrayExt::Shuffle(source, seed), first) << seed;
        EXPECT_NE(first, source) << seed;  // 32 elements staying put would be one chance in 32!
    }
    EXPECT_NE(ArrayExt::Shuffle(source, 1), ArrayExt::Shuffle(source, 2));
    EXPECT_EQ(source, Iota(32));  // the input is left alone
}

TEST(UtilArrayExtTest, ShuffleKeepsDuplicatesAndHandlesTinyArrays) {
    const std::vector<std::string> words{"a", "b", "a", "c", "a"};
    auto shuffled = ArrayExt::Shuffle(words, 5);
    EXPECT_EQ(std::count(shuffled.begin(), shuffled.end(), "a"), 3);
    EXPECT_TRUE(ArrayExt::Shuffle(std::vector<int>{}, 1).empty());
    EXPECT_EQ(ArrayExt::Shuffle(std::vector<int>{9}, 1), std::vector<int>{9});
    // Without a seed the order cannot be predicted, so only the contents are checked.
    EXPECT_TRUE(IsPermutationOf(ArrayExt::Shuffle(Iota(20)), Iota(20)));  // clock-seeded form
}

TEST(UtilArrayExtTest, SubArrayCopiesTheRange) {
    const std::vector<int> data = Iota(6);
    EXPECT_EQ(ArrayExt::SubArray(data, 2, 3), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ArrayExt::SubArray(data, 0, 6), data);
    // A start equal to the size is valid for an empty range, while 7 is past the end and throws
    // even with length 0.
    EXPECT_TRUE(ArrayExt::SubArray(data, 6, 0).empty());
    // 4 + 3 = 7 exceeds the size of 6.
    EXPECT_THROW(ArrayExt::SubArray(data, 4, 3), std::out_of_range);
    EXPECT_THROW(ArrayExt::SubArray(data, 7, 0), std::out_of_range);
}

TEST(UtilPredictableRandomTest, SeedsTheEngineGeneratorAndRestoresItsStateAfterwards) {
    testing_support::TestWorld world;
    Random::InitState(99);
    // Moves the generator off its freshly seeded state, so restoring is not mistaken for reseeding
    // with 99.
    Random::Value();
    const Random::State before = Random::GetState();
    // Draws the next value and puts the state back, so looking ahead does not use it up.
    const float untouchedNext = [] {
        const Random::State saved = Random::GetState();
        const float v = Random::Value();
        Random::SetState(saved);
        return v;
    }();

    Random::InitState(42);
    const float seeded = Random::Value();
    Random::SetState(before);

    {
        PredictableRandom scope(42);
        EXPECT_EQ(Random::Value(), seeded);
        Random::Value();
    }
    EXPECT_EQ(Random::GetState(), before);
    EXPECT_EQ(Random::Value(), untouchedNext);

    PredictableRandom scope(7);
    Random::Value();
    const Random::State afterSeeded = Random::GetState();
    scope.Dispose();
    EXPECT_NE(Random::GetState(), afterSeeded);
    // Changes the state after the first disposal; a second restore would overwrite it and be
    // noticed.
    Random::InitState(1);
    const Random::State reseeded = Random::GetState();
    scope.Dispose();  // a second disposal leaves the generator alone
    EXPECT_EQ(Random::GetState(), reseeded);
}

}  // namespace
