/*
 * Checks the prime searches and the rounding helper with fixed cases and a brute-force comparison.
 * nextPrime and previousPrime return values up to 3, including 0, 1 and negatives, unchanged;
 * above that they move to the nearest prime at or beyond the input, and roundHalfUp rounds ties
 * upward.
 */
#include "LengthHelpers.h"
#include <gtest/gtest.h>

namespace
{
struct IntCase
{
    int input;
    int expected;
};

struct FloatCase
{
    float input;
    int expected;
};
} // namespace

TEST (LengthHelpers, NextPrimeLeavesValuesUpToThreeUnchangedAndRaisesTheRestToAPrime)
{
    const IntCase cases[] = { { -5, -5 }, { 0, 0 },   { 1, 1 },     { 2, 2 },       { 3, 3 },       { 4, 5 },
                              { 9, 11 },  { 24, 29 }, { 511, 521 }, { 2031, 2039 }, { 2556, 2557 }, { 2557, 2557 } };
    for (const auto& c : cases)
        EXPECT_EQ (nextPrime (c.input), c.expected) << "nextPrime(" << c.input << ")";
}

TEST (LengthHelpers, PreviousPrimeLeavesValuesUpToThreeUnchangedAndLowersTheRestToAPrime)
{
    const IntCase cases[] = { { -5, -5 }, { 0, 0 }, { 3, 3 }, { 4, 3 }, { 97, 97 }, { 100, 97 }, { 2558, 2557 } };
    for (const auto& c : cases)
        EXPECT_EQ (previousPrime (c.input), c.expected) << "previousPrime(" << c.input << ")";
}

TEST (LengthHelpers, PrimeSearchesAgreeWithAPlainPrimalityCheckUpToTenThousand)
{
    auto isPrime = [] (int m)
    {
        if (m < 2)
            return false;
        for (int d = 2; d * d <= m; ++d)
            if (m % d == 0)
                return false;
        return true;
    };
    // Every n from 4 to 10000 is checked: each result must be prime and on the right side of n,
    // and every number strictly between n and the result must be composite, so the result is the
    // nearest prime, e.g. nextPrime(24) skips 25 to 28 and gives 29.
    for (int n = 4; n <= 10000; ++n)
    {
        const int up = nextPrime (n);
        const int down = previousPrime (n);
        ASSERT_TRUE (isPrime (up) && up >= n) << n;
        ASSERT_TRUE (isPrime (down) && down <= n) << n;
        for (int m = n; m < up; ++m)
            ASSERT_FALSE (isPrime (m)) << "nextPrime(" << n << ") skipped " << m;
        for (int m = down + 1; m <= n; ++m)
            ASSERT_FALSE (isPrime (m)) << "previousPrime(" << n << ") skipped " << m;
    }
}

TEST (LengthHelpers, RoundHalfUpRoundsHalvesTowardsPositiveInfinity)
{
    // Ties go up even for negatives: -2.5 gives -2 and -0.5 gives 0, while -0.6 gives -1.
    const FloatCase cases[] = {
        { 2.5f, 3 }, { 2.4999f, 2 }, { -0.5f, 0 }, { -0.6f, -1 }, { 0.0f, 0 }, { 7.0f, 7 }, { -2.5f, -2 }
    };
    for (const auto& c : cases)
        EXPECT_EQ (roundHalfUp (c.input), c.expected) << "roundHalfUp(" << c.input << ")";
}
