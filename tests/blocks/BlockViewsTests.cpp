#include "BlockViews.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

// Four sections of different lengths, every step of a run, modulations in range, at
// its ends, beyond them and not a number (which sends the step through the scalar
// math): each lane's read point is the one the section's own scalar math gives, bit
// for bit.
TEST (ModQuad, GivesEachLaneTheReadPointOfTheScalarMath)
{
    ModDelayingAllpassFilterS sections[4];
    const int lengths[4] = { 61, 97, 29, 113 };
    for (int j = 0; j < 4; ++j)
    {
        sections[j].setLengthAndDepth (lengths[j], 23);
        sections[j].writeIndex = 5 * j;
    }
    block_views::ModLine a (sections[0]), b (sections[1]), c (sections[2]), d (sections[3]);
    const block_views::ModLine* lines[4] = { &a, &b, &c, &d };
    block_views::ModQuad quad (a, b, c, d);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float special[] = { 0.0f, 1.0f, -0.0f, -0.25f, 1.5f, 1e-30f, 0.99999994f, nan };
    std::mt19937 random (4711u);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int k = 0; k < 19; ++k) // a run in which no line wraps (29 - 10)
        for (int trial = 0; trial < 40; ++trial)
        {
            float m[4];
            for (int j = 0; j < 4; ++j)
                m[j] = trial < 8 ? special[(trial + j) % 8] : unit (random);
            block_views::ModQuad::Points points;
            quad.at (k, simd::Float4 { m[0], m[1], m[2], m[3] }, points);
            for (int j = 0; j < 4; ++j)
            {
                if (m[j] != m[j])
                    continue; // the scalar math's index is not defined for a NaN; it must only not crash
                const auto expected = lines[j]->readPointAt (lines[j]->write + k, m[j]);
                const auto r = points[j];
                EXPECT_EQ (r.index, expected.index) << "lane " << j << ", step " << k << ", m " << m[j];
                EXPECT_EQ (r.next, expected.next) << "lane " << j << ", step " << k << ", m " << m[j];
                EXPECT_EQ (std::memcmp (&r.fraction, &expected.fraction, sizeof (double)), 0)
                    << "lane " << j << ", step " << k << ", m " << m[j];
            }
        }
}
