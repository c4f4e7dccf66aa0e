// The browser build's floating-point to_chars and from_chars stand-ins must answer exactly as the native
// standard library does: the on-screen numbers and the playtest scripts' values go through them.
#include "platform/core/StdCompat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fl {
namespace {

// Room for 64 characters is more than the shortest form of any float or double needs, so the error
// code is not read here. std::to_chars writes no terminating NUL, so the string must be cut at
// r.ptr.
template <typename T>
std::string Standard(T value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

template <typename T>
std::string Compat(T value) {
    char buf[64];
    // The last argument says whether the digits need only identify a float. It changes the answer:
    // 0.1f reads back from "0.1" as a float, but the same value held in a double needs
    // 0.10000000149011612.
    auto r = compat::ShortestToChars(buf, buf + sizeof buf, value, std::is_same_v<T, float>);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(StdCompat, ToCharsMatchesTheStandardLibrary) {
    const std::vector<double> table = {0.0,    -0.0,   1.0,     -1.0,    0.1,      0.5,     2.5,    300.0,
                                       1e5,    1e6,    1e7,     1e15,    1e16,     1e17,    1e21,   1e22,
                                       1.5e-5, 0.0001, 0.00001, 123.45,  65536.0,  3.14159, 1e-7,   1e300,
                                       5e-324, 1e308,  0.3,     2.0 / 3, 12345678, 99999.9, 1e-300, 4.35};
    for (double d : table) {
        // The texts are compared, not the values, so the choice between plain and exponent
        // notation and the sign of -0.0 count too.
        EXPECT_EQ(Compat(d), Standard(d)) << d;
        const float f = static_cast<float>(d);
        // Narrowing 1e300 or 1e308 gives infinity, which is left out here. 5e-324 narrows to zero
        // and is still compared.
        if (std::isfinite(f)) {
            EXPECT_EQ(Compat(f), Standard(f)) << d;
        }
    }
    EXPECT_EQ(Compat(std::numeric_limits<float>::max()), Standard(std::numeric_limits<float>::max()));
    EXPECT_EQ(Compat(std::numeric_limits<float>::denorm_min()),
              Standard(std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ(Compat(std::numeric_limits<double>::infinity()), "inf");

    // Bit patterns spread over every exponent, and the game's own range of values.
    std::mt19937_64 random(7);
    // The fixed seed repeats the same bit patterns on each run. The failure message prints the
    // bits, from which the exact value can be rebuilt.
    for (int i = 0; i < 20000; ++i) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        const double d = std::bit_cast<double>(random());
        if (std::isfinite(f)) {
            ASSERT_EQ(Compat(f), Standard(f)) << std::bit_cast<uint32_t>(f);
        }
        if (std::isfinite(d)) {
            ASSERT_EQ(Compat(d), Standard(d)) << std::bit_cast<uint64_t>(d);
        }
        // The standard fixes the output of mt19937_64 but not that of the distribution, so these
        // values may differ from one standard library to another.
        const float game = std::uniform_real_distribution<float>(-2000.0f, 2000.0f)(random);
        ASSERT_EQ(Compat(game), Standard(game)) << game;
    }
}

TEST(StdCompat, ToCharsReportsAShortBuffer) {
    // One character too few: 1234 needs four.
    char buf[3];
    auto r = compat::ShortestToChars(buf, buf + sizeof buf, 1234.0, false);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

TEST(StdCompat, FromCharsMatchesTheStandardLibrary) {
    const std::vector<std::string> table = {
        "0",   "-0",        "1",      "-2.5",  "0.1",  ".5",    "5.",
        "1e3", "1E-3",      "2.5e+2", "1e",    "1e+",  "3x",    "",
        "-",   ".",         " 1",     "+1",    "0x10", "1e400", "-1e400",
        "inf", "-Infinity", "nan",    "1.5.2", "abc",  "7e-2f", "12345678901234567890"};
    for (const std::string& text : table) {
        const char* first = text.data();
        const char* last = first + text.size();
        // Both results start from the same value. They are compared only after a successful parse,
        // and NaN is left out because it is unequal even to itself.
        double standard = 42, ours = 42;
        auto a = std::from_chars(first, last, standard);
        auto b = compat::GeneralFromChars(first, last, ours, false);
        EXPECT_EQ(b.ec, a.ec) << '"' << text << '"';
        // How much text was consumed must match as well: "1e" is read as 1 and stops before the
        // "e", at offset 1, while " 1" fails at offset 0 because leading space is not skipped.
        EXPECT_EQ(b.ptr - first, a.ptr - first) << '"' << text << '"';
        if (a.ec == std::errc() && !std::isnan(standard)) {
            EXPECT_EQ(ours, standard) << '"' << text << '"';
        }

        float standardF = 42, oursF = 42;
        double read = 42;
        auto c = std::from_chars(first, last, standardF);
        auto d = compat::GeneralFromChars(first, last, read, true);
        // The float reading also comes back through a double, so it is narrowed here, and only on
        // success; after a failure oursF keeps its 42.
        if (d.ec == std::errc()) oursF = static_cast<float>(read);
        EXPECT_EQ(d.ec, c.ec) << '"' << text << "\" as float";
        if (c.ec == std::errc() && !std::isnan(standardF)) {
            EXPECT_EQ(oursF, standardF) << '"' << text << '"';
        }
    }
}

}  // namespace
}  // namespace fl
