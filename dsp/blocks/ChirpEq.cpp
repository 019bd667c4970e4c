#include "ChirpEq.h"
#include "LengthHelpers.h"
#include "RateClass.h"
#include <cmath>

ChirpEq::ChirpEq()
{
    stretch = 5.0f;
    peakFrequency = 10.0f;
    bandwidth = 2200.0f;
    lowRateMode = false;
    onePoleLeft = onePoleRight = 0.0;
    clear();
}

void ChirpEq::setSampleRate (float newSampleRate)
{
    ModuleBase::setSampleRate (newSampleRate);
    // Below the 44100 Hz class the resonator's repeats would crowd the band; never left again.
    if (sampleRateClass (newSampleRate) < sampleRateClass (44100.0))
        lowRateMode = true;
}

void ChirpEq::clear()
{
    writeIndex = 0;
    channelLeft = Channel {};
    channelRight = Channel {};
    onePoleLeft = onePoleRight = 0.0;
}

void ChirpEq::setTransitionFrequency (float fc) noexcept
{
    transitionFrequency = fc;
    stretch = sampleRate * 0.5f / fc;
}

// The design formulas run in single precision; apCoefficient and the one-pole gain
// are formed in double from the single-precision intermediates.
void ChirpEq::update()
{
    constexpr float pi = 3.1415927f;
    const float fs = sampleRate;
    const float d = stretch;

    stretchInt = roundHalfUp (d) - 1;

    const float h = 1.0f - bandwidth * pi * d / fs;          // pole radius per stretched delay
    const float theta = peakFrequency * 6.2831855f * d / fs; // resonance angle per stretched delay
    const float hSquared = h * h;
    resGain2 = hSquared;
    resGain1 = -(1.0f + hSquared) * std::cos (theta);
    resGain0 = (1.0f - hSquared) * 0.5f;

    const float fraction = d - (float) stretchInt;
    apCoefficient = (1.0 - (double) fraction) / ((double) fraction + 1.0);

    const float p = std::exp (-6.2831855f * bandwidth / fs);
    lpFeedback = -(double) p;
    lpGain = 1.0 - (double) p;
}
