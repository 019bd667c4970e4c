/*
 * Constructors and resets for both one-poles; update turns cutoff and sampleRate into the low-pass
 * coefficients.
 */
#include "OnePole.h"
#include <cmath>

OnePole::OnePole()
{
    clear();
    reset();
}

void OnePole::clear()
{
    stateLeft = 0.0;
    stateRight = 0.0;
}

void OnePole::reset()
{
    a0 = 0.0;
    b1 = 0.0;
}

void OnePole::update()
{
    // Float fields widened first; 2 pi in double.
    const double x = std::exp ((double) cutoff * -6.283185307179586 / (double) sampleRate);
    // For example, 1000 Hz at 48000 Hz gives x ≈ 0.877, so a0 ≈ 0.123 and y = 0.123 in + 0.877
    // state.
    b1 = -x;
    a0 = 1.0 - x;
}

void OnePoleV2::clear()
{
    stateLeft = 0.0;
    stateRight = 0.0;
}

void OnePoleV2::reset()
{
    cutoff = 0.0f;
    a0 = 1.0;
    b1 = 0.0;
}
