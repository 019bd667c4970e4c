#include "PlateReverb3.h"
#include "LengthHelpers.h"
#include "RateClass.h"
#include <array>
#include <cmath>

namespace
{
// Lengths and tap distances in samples at 46000 Hz; scaled by rate / 46000 in single
// precision, truncated and made prime with nextPrime. Taps of 0 stay 0 (they read the
// oldest sample of their line). tankAllpassA4 takes tankModAllpass3's scaled length.
constexpr float referenceRate = 46000.0f;
constexpr int diffuserLengths[4] = { 156, 223, 332, 448 };
constexpr int tankModAllpassLengths[4] = { 783, 643, 582, 374 };
constexpr int tankAllpassALengths[3] = { 1231, 943, 781 };
constexpr int tankAllpassBLengths[4] = { 1451, 1143, 981, 1182 };
constexpr int tankDelayLengths[4] = { 1559, 1945, 1676, 2445 };
constexpr int tapsLeftAtReference[4] = { 0, 334, 293, 1793 };
constexpr int tapsRightAtReference[4] = { 0, 923, 0, 2267 };
constexpr int modulationDepthAtReference = 35; // scaled, not made prime

constexpr float diffuserCoefficient = 0.65f;
constexpr float tankCoefficient = 0.6f; // modulated and fixed tank allpasses
constexpr float inputHighpassHz = 50.0f;
constexpr float tankLowpassHz = 1000.0f;
constexpr float modOscHz[4] = { 0.4f, 0.4f, 0.5f, 0.5f };

// Dispersion: 100 sections of coefficient -0.85, the high band aligned at 10 kHz.
constexpr float dispersionSections = 100.0f;
constexpr float dispersionCoefficient = -0.85f;
constexpr float alignmentHz = 10000.0f;

// Decimation by rate class: the cascade takes every sample below 34050 Hz, every 2nd
// up to 68000 Hz, every 4th up to 136200 Hz and every 8th above, so it runs at 22.05
// or 24 kHz at the standard rates from 44.1 kHz up.
constexpr std::array<int, numSampleRateClasses> decimationFactorOfClass { 1, 1, 2, 2, 4, 4, 8, 8 };
static_assert (decimationFactorOfClass[(size_t) sampleRateClass (34049.0)] == 1
                   && decimationFactorOfClass[(size_t) sampleRateClass (34050.0)] == 2
                   && decimationFactorOfClass[(size_t) sampleRateClass (68000.0)] == 4
                   && decimationFactorOfClass[(size_t) sampleRateClass (136200.0)] == 8,
               "decimation changes at 34050, 68000 and 136200 Hz");

inline int scaledTap (float scale, int base) noexcept { return base == 0 ? 0 : scaledPrime (scale, base); }

} // namespace

PlateReverb3::PlateReverb3()
{
    name = "PlateReverb3";
    initialiseModel();
}

void PlateReverb3::configureForRate (float r)
{
    toneSmoothing = std::exp (-6.2831855f / (r * 0.05f)); // 20 Hz one-pole
    decimationFactor = decimationFactorOfClass[(size_t) sampleRateClass ((double) r)];
    decimationMask = decimationFactor - 1;

    const float scale = r / referenceRate;
    DelayingAllpassFilterS* diffusers[4] = { &diffuser1, &diffuser2, &diffuser3, &diffuser4 };
    ModDelayingAllpassFilterS* modAllpasses[4] = { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 };
    DelayingAllpassFilterS* allpassesB[4] = { &tankAllpassB1, &tankAllpassB2, &tankAllpassB3, &tankAllpassB4 };
    DelayLineS* delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };

    const int depth = (int) (scale * (float) modulationDepthAtReference);
    for (int k = 0; k < 4; ++k)
    {
        diffusers[k]->setLength (scaledPrime (scale, diffuserLengths[k]));
        modAllpasses[k]->setLengthAndDepth (scaledPrime (scale, tankModAllpassLengths[k]), depth);
        allpassesB[k]->setLength (scaledPrime (scale, tankAllpassBLengths[k]));
        delays[k]->setLength (scaledPrime (scale, tankDelayLengths[k]));
        tapsLeft[k] = scaledTap (scale, tapsLeftAtReference[k]);
        tapsRight[k] = scaledTap (scale, tapsRightAtReference[k]);
    }
    tankAllpassA1.setLength (scaledPrime (scale, tankAllpassALengths[0]));
    tankAllpassA2.setLength (scaledPrime (scale, tankAllpassALengths[1]));
    tankAllpassA3.setLength (scaledPrime (scale, tankAllpassALengths[2]));
    tankAllpassA4.setLength (tankModAllpass3.length);
}

PlateReverb3::Lengths PlateReverb3::getLengths() const noexcept
{
    return { { diffuser1.length, diffuser2.length, diffuser3.length, diffuser4.length },
             { tankModAllpass1.length, tankModAllpass2.length, tankModAllpass3.length, tankModAllpass4.length },
             { tankAllpassA1.length, tankAllpassA2.length, tankAllpassA3.length, tankAllpassA4.length },
             { tankAllpassB1.length, tankAllpassB2.length, tankAllpassB3.length, tankAllpassB4.length },
             { tankDelay1.length, tankDelay2.length, tankDelay3.length, tankDelay4.length },
             { tapsLeft[0], tapsLeft[1], tapsLeft[2], tapsLeft[3] },
             { tapsRight[0], tapsRight[1], tapsRight[2], tapsRight[3] },
             tankModAllpass1.depth };
}

void PlateReverb3::prepareFixedSettings()
{
    for (auto* d : { &diffuser1, &diffuser2, &diffuser3, &diffuser4 })
        d->coefficient = diffuserCoefficient;
    for (auto* m : { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 })
        m->coefficient = tankCoefficient;
    for (auto* a : { &tankAllpassA1, &tankAllpassA2, &tankAllpassA3, &tankAllpassA4, &tankAllpassB1, &tankAllpassB2,
                     &tankAllpassB3, &tankAllpassB4 })
        a->coefficient = tankCoefficient;
    inputHighpass.setCutoff (inputHighpassHz);
    for (auto* l : { &tankLowpass1, &tankLowpass2, &tankLowpass3, &tankLowpass4 })
        l->setCutoff (tankLowpassHz);
    OscBaseClass* const oscillators[4] = { &modOsc1, &modOsc2, &modOsc3, &modOsc4 };
    for (int k = 0; k < 4; ++k)
        oscillators[k]->setFrequency (modOscHz[k]);
}

// After the channel arrangement: the tone starts at its target, the first stereo
// block does not clear, and the high band is aligned for the current decimation.
void PlateReverb3::prepareWorkingValues()
{
    toneCurrent = toneAmount;
    lastStereoOn = stereoOn;
    dispersion.setNumStages (dispersionSections);
    dispersion.setCoefficient (dispersionCoefficient);
    highBandDelay.matchGroupDelay (dispersionSections, (float) decimationFactor, dispersionCoefficient, alignmentHz);
}
