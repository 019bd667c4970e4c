#include "DopplerPitchShifter.h"
#include "StereoBuffers.h"
#include <algorithm>
#include <type_traits>

static_assert (std::is_same_v<decltype (std::pow (1.0f, 1.0f)), float>, "the ratio is a single-precision power");

DopplerPitchShifter::DopplerPitchShifter()
{
    name = "Pitch Shifter";
    feedbackLowpass1.setCutoff (feedbackLowpassHz);
    feedbackLowpass2.setCutoff (feedbackLowpassHz);
    feedbackHighpass1.setCutoff (feedbackHighpassHz);
    feedbackHighpass2.setCutoff (feedbackHighpassHz);
    clear();
    reset();
}

DopplerPitchShifter::~DopplerPitchShifter() = default;

void DopplerPitchShifter::setSampleRate (float newSampleRate)
{
    DspBase::setSampleRate (newSampleRate);
    forEachFilter ([newSampleRate] (OnePole& f) { f.setSampleRate (newSampleRate); });

    // Half a second of history: room for the base delay plus the window of an octave.
    const int needed = (int) std::ceil (newSampleRate * 0.5);
    int size = 0;
    if (needed > 0)
        for (size = 1; size < needed; size <<= 1)
        {}
    bufferSize = size;
    stereo_buffers::allocate (bufferLeft, bufferRight, bufferSize, writeIndex);
}

void DopplerPitchShifter::clear()
{
    forEachFilter ([] (OnePole& f) { f.clear(); });
    stereo_buffers::clear (bufferLeft, bufferRight, bufferSize);
    lastLeft = 0.0;
    lastRight = 0.0;
    writeIndex = 0;
}

void DopplerPitchShifter::reset()
{
    forEachFilter ([] (OnePole& f) { f.reset(); });
}

void DopplerPitchShifter::update()
{
    feedbackLowpass1.setCutoff (feedbackLowpassHz);
    feedbackLowpass2.setCutoff (feedbackLowpassHz);
    feedbackHighpass1.setCutoff (feedbackHighpassHz);
    feedbackHighpass2.setCutoff (feedbackHighpassHz);
    forEachFilter ([] (OnePole& f) { f.update(); });

    // Ratio in single precision, in this order: 1.0594631 ^ (whole semitones + fine).
    // trunc is the cast to int without its range limit.
    const float exponent = std::trunc (semitones) + (fineTune * 2.0f - 1.0f);
    const float ratio = std::pow (1.0594631f, exponent);
    offsetRate = -((double) ratio - 1.0);

    // Window in samples: 0.4 s per unit of |ratio - 1|, at least 1 ms.
    windowLength = ((double) std::fabs (ratio - 1.0f) * 0.399 + 0.001) * (double) sampleRate;

    // Upwards the offsets shrink, so tap 1 starts at the far end of the window;
    // downwards they grow and it starts at 0. Tap 2 runs half a window apart.
    offset1 = ratio >= 1.0f ? windowLength : 0.0;
    offset2 = windowLength * 0.5;

    const float delaySamples = delayTime * sampleRate;
    if (! (delaySamples >= 0.0f)) // negative or NaN
        baseDelay = 0.0;
    else if (delaySamples >= (float) bufferSize)
        baseDelay = (double) std::max (bufferSize - 1, 0);
    else
        baseDelay = (double) delaySamples;
}
