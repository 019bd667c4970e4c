#include "SpringReverb.h"
#include "LengthHelpers.h"
#include "RateClass.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace
{
// Decimation and loop-line modulation of one sample-rate class (RateClass.h). The
// depths are in samples: the 44100 Hz values scaled by the class's nominal rate.
// Below 23025 Hz the low band is decimated by 2, not 3: at 22050 Hz a factor of 3
// puts the decimated Nyquist frequency (3675 Hz) inside the 4.2 kHz pass band of the
// low-passes around the cascades, the band from 3150 Hz up comes back aliased onto
// itself on every round of the loop, and from Reverb 0.7 with Tone 1 the tail grows
// without bound (+7 dB/s at Reverb 1). With 2 the tail decays as at the other rates.
struct RateSettings
{
    int lowFactor, highFactor;
    bool oversampleLow;  // the low cascades run at twice the sample rate
    float noiseDepth[4]; // low A, low B, high A, high B
    float modDepthA, modDepthB;
};

constexpr std::array<RateSettings, numSampleRateClasses> rateSettings { {
    { 2, 1, false, { 3.0f, 5.0f, 1.5f, 2.5f }, 6.5f, 4.5f },                                     // 22050 Hz
    { 3, 1, false, { 3.2653062f, 5.442177f, 1.6326531f, 2.7210884f }, 7.07483f, 4.897959f },     // 24000 Hz
    { 5, 2, false, { 6.0f, 10.0f, 3.0f, 5.0f }, 13.0f, 9.0f },                                   // 44100 Hz
    { 11, 2, true, { 6.5306125f, 10.884354f, 3.2653062f, 5.442177f }, 14.14966f, 9.795918f },    // 48000 Hz
    { 10, 4, false, { 12.0f, 20.0f, 6.0f, 10.0f }, 26.0f, 18.0f },                               // 88200 Hz
    { 11, 4, false, { 13.061225f, 21.768707f, 6.5306125f, 10.884354f }, 28.29932f, 19.591837f }, // 96000 Hz
    { 20, 8, false, { 24.0f, 40.0f, 12.0f, 20.0f }, 52.0f, 36.0f },                              // 176400 Hz
    { 22, 8, false, { 26.12245f, 43.537415f, 13.061225f, 21.768707f }, 56.59864f, 39.183674f },  // 192000 Hz
} };

// Each depth is its 44100 Hz value times nominal rate / 44100, to single precision.
constexpr bool depthsFollowTheRate()
{
    const auto& reference = rateSettings[(std::size_t) defaultSampleRateClass];
    for (std::size_t c = 0; c < rateSettings.size(); ++c)
    {
        const double scale = nominalRateOfClass[c] / 44100.0;
        const auto close = [scale] (float value, float at44k)
        {
            const double d = (double) value - (double) at44k * scale;
            return (d < 0.0 ? -d : d) <= 1e-6 * (double) at44k * scale;
        };
        for (int k = 0; k < 4; ++k)
            if (! close (rateSettings[c].noiseDepth[k], reference.noiseDepth[k]))
                return false;
        if (! close (rateSettings[c].modDepthA, reference.modDepthA) || ! close (rateSettings[c].modDepthB, reference.modDepthB))
            return false;
    }
    return true;
}
static_assert (depthsFollowTheRate(), "loop-line depths scale with the nominal rate of their class");

// Fixed settings at every rate.
constexpr int numSections = 100;
constexpr float transitionHz = 4350.0f; // low cascades' band edge; also the resonator's stretch
constexpr float alignHz = 10000.0f;     // the top band is aligned with the high cascade here
constexpr float lfoHzA = 2.1f, lfoHzB = 1.7f;
constexpr float eqPeakHz = 135.0f, eqBandwidthHz = 1500.0f;
constexpr float lowHighpassHz = 40.0f, highHighpassHz = 4200.0f, inputHighpassHz = 135.0f;
constexpr float lineSpread = 0.5f;
constexpr float toneShelfHz = 1000.0f;
constexpr float toneShelfQ = 0.49497f;

// Springs A and B.
struct SpringConstants
{
    float lowCoefficient, highCoefficient;
    float time; // seconds round the low loop
    float gainOuter, gainInner;
};
constexpr SpringConstants springConstants[2] = { { 0.7f, -0.5f, 0.06f, 0.096875f, 0.086249f },
                                                 { 0.777f, -0.566f, 0.0677f, 0.090625f, 0.095833f } };

// Seeded generator of the loop lines' noise: state = state * 214013 + 2531011
// (mod 2^32); each draw is bits 16 ... 30 of the state.
struct NoiseGenerator
{
    uint32_t state;
    int draw() noexcept
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 32767u);
    }
};
constexpr uint32_t noiseSeed = 5778u;

} // namespace

SpringReverb::SpringReverb()
{
    name = "SpringReverb";

    // The table, then each line's start: the next four draws scaled to the table.
    NoiseGenerator generator { noiseSeed };
    for (auto& value : noise)
        value = (float) generator.draw() / 32767.0f;
    for (auto* line : { &springs[0].lowLine, &springs[1].lowLine, &springs[0].highLine, &springs[1].highLine })
    {
        const int start = (int) (((float) generator.draw() / 32767.0f) * 65535.0f);
        line->setNoiseTable (noise, std::clamp (start, 0, noiseTableLength - 1));
    }

    initialiseModel();
}

void SpringReverb::applyReverb (float v)
{
    reverbAmount = std::log (80.0f * v + 1.0f) / std::log (81.0f);
    for (auto& g : loopGains)
        g = reverbAmount * -0.815f;
}

void SpringReverb::applyTone (float v)
{
    toneAmount = std::log (4.445f * v + 1.0f) / std::log (5.445f);
    setToneShelves();
}

void SpringReverb::setToneShelves()
{
    const float db = (1.0f - toneAmount) * -6.0f;
    for (auto& s : springs)
        s.toneFilter.setHighShelf (toneShelfHz, toneShelfQ, db);
}

void SpringReverb::toneChanged()
{
    for (auto& s : springs)
        s.toneFilter.update();
}

void SpringReverb::configureForRate (float rate)
{
    const auto& s = rateSettings[(std::size_t) sampleRateClass (rate)];
    lowFactor = s.lowFactor;
    lowCounterMax = s.lowFactor - 1;
    highFactor = s.highFactor;
    highMask = s.highFactor - 1;
    oversampleLow = s.oversampleLow;
    if (oversampleLow)
        for (auto& spring : springs)
        {
            for (auto* f : { &spring.oversampleIn, &spring.oversampleOut })
                f->setSampleRate (rate);
            for (auto* f : { &spring.oversamplePre, &spring.oversamplePost })
                f->setSampleRate (2.0f * rate);
        }
}

void SpringReverb::clearWorkingState()
{
    std::fill (std::begin (lowLoopOut), std::end (lowLoopOut), 0.0);
    std::fill (std::begin (highLoopOut), std::end (highLoopOut), 0.0);
    lowCounter = highCounter = 0;
    std::fill (std::begin (highSum), std::end (highSum), 0.0);
    for (auto& line : inputLines)
        std::fill (std::begin (line), std::end (line), 0.0);
    inputWriteIndex = 0;
}

// Loop lengths of spring s, in single precision: the low line is the spring time less
// the low cascade's group delay at 0 Hz (100 sections of coefficient a, each stretched
// to K = rate / 2 / transitionHz samples); the high line is 1 / 2.3 of it. The
// input-line read distances follow; the alternatives (StereoOn) add 7 samples at
// 44100 Hz, o scaled to the rate: to the low tap, and to 1 / 2.3 of the high tap.
void SpringReverb::configureSpring (int s)
{
    const auto& c = springConstants[s];
    auto& spring = springs[s];
    const float fs = sampleRate;
    const float a = c.lowCoefficient;
    const float k = fs * 0.5f / transitionHz;
    const float groupDelay = ((1.0f - a) / (a + 1.0f)) * (k * 100.0f);
    const int n = (int) groupDelay;
    const int lowLength = nextPrime (roundHalfUp (fs * c.time - (float) n));
    spring.lowLine.setDelay (lowLength, k);
    const int highLength = nextPrime (roundHalfUp ((float) lowLength / 2.3f));
    spring.highLine.setDelay (highLength, fs * 5.0f / 44100.0f);
    spring.highAlign.matchGroupDelay ((float) numSections, (float) highFactor, c.highCoefficient, alignHz);

    spring.lowChirp.setNumStages ((float) numSections);
    spring.lowChirp.setCoefficient (c.lowCoefficient);
    spring.highChirp.setNumStages ((float) numSections);
    spring.highChirp.setCoefficient (c.highCoefficient);

    const auto& rate = rateSettings[(std::size_t) sampleRateClass (sampleRate)];
    spring.lowLine.setNoiseDepth (rate.noiseDepth[s]);
    spring.highLine.setNoiseDepth (rate.noiseDepth[2 + s]);
    for (auto* line : { &spring.lowLine, &spring.highLine })
    {
        line->setModDepth (s == 0 ? rate.modDepthA : rate.modDepthB);
        line->setGainOuter (c.gainOuter);
        line->setGainInner (c.gainInner);
        line->setSpread (lineSpread);
    }

    const float o = sampleRate * 7.0f / 44100.0f;
    spring.tapLow = spring.lowLine.length;
    spring.tapHigh = spring.highLine.length;
    spring.altTapLow = nextPrime ((int) ((float) spring.tapLow + o));
    spring.altTapHigh = nextPrime ((int) ((float) spring.tapHigh / 2.3f + o));

    spring.lowHighpass.setCutoff (lowHighpassHz);
    spring.highHighpass.setCutoff (highHighpassHz);
}

void SpringReverb::prepareFixedSettings()
{
    lowEq.setTransitionFrequency (transitionHz);
    configureSpring (0);
    configureSpring (1);
    lfoA.setFrequency (lfoHzA);
    lfoB.setFrequency (lfoHzB);
    lowEq.setPeakFrequency (eqPeakHz);
    lowEq.setBandwidth (eqBandwidthHz);
    inputHighpass.setCutoff (inputHighpassHz);

    // A chunk must stay below every line's first use of its own input (partC, and the
    // read at about its length) and must not reach round the input lines to the taps.
    int limit = chunkCapacity;
    for (auto& s : springs)
    {
        for (auto* line : { &s.lowLine, &s.highLine })
            limit = std::min ({ limit, line->partC, line->length - 1 });
        for (int tap : { s.tapLow, s.tapHigh, s.altTapLow, s.altTapHigh })
            limit = std::min (limit, inputLineLength - 1 - tap);
    }
    chunkLimit = std::max (limit, 1);
}

void SpringReverb::prepareWorkingValues()
{
    for (auto& g : loopGains)
        g = reverbAmount * -0.815f;
    setToneShelves();
}

SpringReverb::Lengths SpringReverb::getLengths() const noexcept
{
    const auto line = [] (const ChirpDelayLine& l) { return LineLengths { l.length, l.partA, l.partB, l.partC }; };
    const Spring &a = springs[0], &b = springs[1];
    return { line (a.lowLine),
             line (b.lowLine),
             line (a.highLine),
             line (b.highLine),
             a.tapLow,
             b.tapLow,
             a.tapHigh,
             b.tapHigh,
             a.altTapLow,
             b.altTapLow,
             a.altTapHigh,
             b.altTapHigh,
             a.highAlign.delaySamples,
             b.highAlign.delaySamples,
             a.highAlign.coefficient,
             b.highAlign.coefficient,
             lowFactor,
             lowCounterMax,
             highFactor,
             highMask,
             oversampleLow };
}

SpringReverb::Depths SpringReverb::getDepths() const noexcept
{
    const Spring &a = springs[0], &b = springs[1];
    return { { a.lowLine.noiseDepth, b.lowLine.noiseDepth, a.highLine.noiseDepth, b.highLine.noiseDepth },
             a.lowLine.modDepth,
             b.lowLine.modDepth };
}

int SpringReverb::getNoiseStart (int line) const noexcept
{
    if ((unsigned) line >= 4u)
        return 0;
    const Spring& s = springs[line & 1];
    return (line < 2 ? s.lowLine : s.highLine).noiseStart;
}
