// The resettable generator: the same values on every compiler and platform, since stored passwords depend on them.
#include <gtest/gtest.h>

#include <set>

#include "platform/random.h"

namespace {

TEST(Random, FixedSequencePerSeed) {
    // Exact multiples of 2^-24, computed apart from this code from the generator's definition.
    const struct {
        std::uint16_t seed;
        std::uint32_t states[4];
    } cases[] = {
        {0x0000, {11438681, 7119800, 13800347, 11538418}},
        {0x5A3C, {14644999, 11408814, 7443897, 590232}},
        {0xFFFF, {14380848, 2756915, 4060970, 3334469}},
    };
    for (const auto& c : cases) {
        platform::Random generator(c.seed);
        for (std::uint32_t state : c.states) EXPECT_EQ(generator.Next(), state / 16777216.0) << c.seed;
    }
}

TEST(Random, ResetStartsTheSequenceAgainWhateverCameBefore) {
    platform::Random generator(7);
    const double first = generator.Next();
    const double second = generator.Next();
    for (int i = 0; i < 1000; ++i) generator.Next();
    generator.Reset(7);
    EXPECT_EQ(generator.Next(), first);
    EXPECT_EQ(generator.Next(), second);
}

TEST(Random, ValuesLieInTheHalfOpenUnitIntervalAndSpreadOverIt) {
    platform::Random generator(0x5A3C);
    std::set<int> buckets;
    double sum = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const double v = generator.Next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        buckets.insert(static_cast<int>(v * 32));
        sum += v;
    }
    EXPECT_EQ(buckets.size(), 32u);  // every key of a 32-way draw can come up
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(Random, EverySeedStartsDifferently) {
    std::set<double> firsts;
    for (int seed = 0; seed <= 0xFFFF; ++seed) firsts.insert(platform::Random(static_cast<std::uint16_t>(seed)).Next());
    EXPECT_EQ(firsts.size(), 65536u);
}

}  // namespace
