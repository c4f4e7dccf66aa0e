#include <gtest/gtest.h>

#include <random>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace fl::test {
namespace {

// The game's draws are the same in every build: a seed deals the same pieces on the desktop and in the
// browser, whose standard libraries implement <random>'s distributions differently. These are the values
// the native build has always dealt (its library's distributions), so stored playtests keep their boards.
TEST(Random, ASeedDealsTheSameDrawsInEveryBuild) {
    Engine engine(EngineSettings{1});
    engine.MakeCurrent();
    std::vector<int> pieces;
    for (int i = 0; i < 12; ++i)
        pieces.push_back(Random::Range(3));
    EXPECT_EQ(pieces, (std::vector<int>{1, 2, 2, 2, 0, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(Random::Range(1000), 186);
    EXPECT_EQ(Random::Range(-3.0f, 3.0f), -0.67253542f);
}

#ifdef __GLIBCXX__
// Against the native library's own distributions, over ranges that need a second draw now and then.
TEST(Random, DrawsAreTheNativeLibrarysDistributions) {
    for (uint32_t seed : {1u, 7u, 12345u}) {
        Engine engine(EngineSettings{seed});
        engine.MakeCurrent();
        std::mt19937 reference(seed);
        for (int n : {1, 2, 3, 7, 1000, 0x7fffffff}) {
            for (int i = 0; i < 200; ++i)
                ASSERT_EQ(Random::Range(n), std::uniform_int_distribution<int>(0, n - 1)(reference)) << n;
        }
        for (auto [a, b] : {std::pair{0.0f, 1.0f}, {-3.0f, 3.0f}, {0.3f, 0.6f}}) {
            for (int i = 0; i < 200; ++i) {
                std::uniform_real_distribution<float> d(a, std::nextafter(b, b + 1.0f));
                ASSERT_EQ(Random::Range(a, b), std::min(d(reference), b)) << a << " " << b;
            }
        }
    }
}
#endif

}  // namespace
}  // namespace fl::test
