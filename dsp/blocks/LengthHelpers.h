// Integer helpers that turn scaled delay lengths (samples) into the integers the
// models use: round half up, and the nearest prime at or above / at or below.
// Stateless; called from the preparation path only (the prime search is a plain
// trial division, O(n) per candidate).
#pragma once

#include <cmath>

// Rounds to the nearest integer, halves upwards: 2.5 -> 3, -0.5 -> 0, -0.6 -> -1.
// The fraction is formed and compared in single precision.
inline int roundHalfUp (float x) noexcept
{
    const int n = (int) std::floor (x);
    return (x - (float) n >= 0.5f) ? n + 1 : n;
}

namespace lengthhelpers_detail
{
// True when no number 2 ... m / 2 divides m (m >= 4 here, so the range is never empty).
inline bool hasNoDivisorUpToHalf (int m) noexcept
{
    const int last = m / 2;
    for (int d = 2; d <= last; ++d)
        if (m % d == 0)
            return false;
    return true;
}
} // namespace lengthhelpers_detail

// Smallest prime >= n. Every n with n / 2 < 2 (n <= 3, zero and negatives
// included) comes back unchanged: 4 -> 5, 24 -> 29, 2557 -> 2557.
inline int nextPrime (int n) noexcept
{
    if (n / 2 < 2)
        return n;
    int m = n;
    while (! lengthhelpers_detail::hasNoDivisorUpToHalf (m))
        ++m;
    return m;
}

// Largest prime <= n. Every n <= 3 comes back unchanged: 4 -> 3, 100 -> 97, 97 -> 97.
inline int previousPrime (int n) noexcept
{
    if (n / 2 < 2)
        return n;
    int m = n;
    while (! lengthhelpers_detail::hasNoDivisorUpToHalf (m))
        --m;
    return m;
}

// A length given at a reference rate, scaled by rate / reference (the scale, in single
// precision), truncated and made prime with nextPrime.
inline int scaledPrime (float scale, int length) noexcept { return nextPrime ((int) (scale * (float) length)); }
