#include "ChirpFractionalDelay.h"
#include "Simd.h"
#include <algorithm>
#include <iterator>
#include <cmath>

ChirpFractionalDelay::ChirpFractionalDelay()
{
    clear();
    reset();
}

void ChirpFractionalDelay::clear()
{
    writeIndex = 0;
    currentLeft = currentRight = 0.0;
    previousLeft = previousRight = 0.0;
    std::fill (std::begin (bufferLeft), std::end (bufferLeft), 0.0);
    std::fill (std::begin (bufferRight), std::end (bufferRight), 0.0);
}

void ChirpFractionalDelay::reset()
{
    delaySamples = 0;
    coefficient = -0.6f;
}

void ChirpFractionalDelay::matchGroupDelay (float sections, float stretch, float cascadeCoefficient, float frequencyHz) noexcept
{
    const double w = (double) frequencyHz * 6.283185307179586 / (double) sampleRate; // rad per sample
    const float stretchedSections = sections * stretch;
    const float a = cascadeCoefficient;
    const float aSquared = a * a;

    // Group delay of the cascade at w, in samples; the divisor summed in this order.
    const double groupDelay = (1.0 - (double) aSquared) * (double) stretchedSections
                              / (std::cos ((double) stretch * w) * 2.0 * (double) a + 1.0 + (double) aSquared);

    const double whole = std::floor (groupDelay);
    delaySamples = (int) whole;
    const double d = groupDelay - whole;

    // First-order allpass whose group delay at w is d.
    const double cw = std::cos (w);
    coefficient = (std::sqrt (d * d * (cw * cw) + (1.0 - d * d)) - cw * d) / (d + 1.0);
}
