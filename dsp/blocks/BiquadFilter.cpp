/*
 * Turns the stored type, frequency, q and gain into five biquad coefficients, and zeroes the
 * per-channel histories that the header's tick recursion reads. The constructor zeroes both
 * histories and coefficients, so the filter outputs silence until update runs. update picks one
 * response formula, then divides by a0 so that tick can use a1 and a2 with an implicit a0 of 1.
 * clear touches only the histories and reset only the coefficients.
 */
#include "BiquadFilter.h"
#include <cmath>

BiquadFilter::BiquadFilter()
{
    name = "Biquad Filter";
    clear();
    reset();
}

void BiquadFilter::clear()
{
    y1Left = y2Left = x1Left = x2Left = 0.0;
    y1Right = y2Right = x1Right = x2Right = 0.0;
}

void BiquadFilter::reset() { b0 = b1 = b2 = a1 = a2 = 0.0; }

void BiquadFilter::update()
{
    // A is the square root of the linear gain: 20 dB gives 10^0.5 ≈ 3.162, and 0 dB gives 1, which
    // makes peaking and both shelves flat.
    const double A = std::pow (10.0, (double) gainDb / 40.0);
    // w0 = 2π f / fs: 1000 Hz at 48000 Hz gives about 0.1309 rad.
    const double w0 = 6.283185307179586 * (double) frequency / (double) sampleRate;
    const double cw = std::cos (w0);
    const double sw = std::sin (w0);
    // With q 0.707 and w0 0.1309, sin ≈ 0.1305 gives alpha ≈ 0.0923.
    const double alpha = sw / (2.0 * (double) q);
    // Only the shelf cases use beta.
    const double beta = std::sqrt (A) * sw / (double) q;

    // An unmatched type keeps these values, so after normalising b0 is 1 and every other
    // coefficient is 0, which passes the signal through.
    double nb0 = 1.0, nb1 = 0.0, nb2 = 0.0, na0 = 1.0, na1 = 0.0, na2 = 0.0;

    switch (type)
    {
        case Type::lowPass:
            nb0 = (1.0 - cw) / 2.0;
            nb1 = 1.0 - cw;
            nb2 = (1.0 - cw) / 2.0;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha;
            break;
        case Type::highPass:
            nb0 = (1.0 + cw) / 2.0;
            nb1 = -(1.0 + cw);
            nb2 = (1.0 + cw) / 2.0;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha;
            break;
        case Type::bandPass: // 0 dB peak
            nb0 = alpha;
            nb1 = 0.0;
            nb2 = -alpha;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha;
            break;
        case Type::notch:
            nb0 = 1.0;
            nb1 = -2.0 * cw;
            nb2 = 1.0;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha;
            break;
        case Type::peaking:
            nb0 = 1.0 + alpha * A;
            nb1 = -2.0 * cw;
            nb2 = 1.0 - alpha * A;
            na0 = 1.0 + alpha / A;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha / A;
            break;
        case Type::lowShelf:
            nb0 = A * ((A + 1.0) - (A - 1.0) * cw + beta);
            nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cw);
            nb2 = A * ((A + 1.0) - (A - 1.0) * cw - beta);
            na0 = (A + 1.0) + (A - 1.0) * cw + beta;
            na1 = -2.0 * ((A - 1.0) + (A + 1.0) * cw);
            na2 = (A + 1.0) + (A - 1.0) * cw - beta;
            break;
        case Type::highShelf:
            nb0 = A * ((A + 1.0) + (A - 1.0) * cw + beta);
            nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw);
            nb2 = A * ((A + 1.0) + (A - 1.0) * cw - beta);
            na0 = (A + 1.0) - (A - 1.0) * cw + beta;
            na1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw);
            na2 = (A + 1.0) - (A - 1.0) * cw - beta;
            break;
        default: // pass-through
            break;
    }

    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}
