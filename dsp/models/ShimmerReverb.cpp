#include "ShimmerReverb.h"
#include "LengthHelpers.h"
#include <cmath>

namespace
{
// Lengths and tap distances in samples at 23000 Hz: scaled by rate * 2 / 46000 in
// single precision, truncated and made prime downwards. The first tap of each set
// stays 0 (the oldest sample of tankDelay1).
constexpr int diffuserLengths[4] = { 156, 223, 332, 448 };
constexpr int tankModAllpassLengths[4] = { 1251, 1443, 1582, 1274 };
constexpr int tankAllpassLengths[4] = { 1751, 1343, 1981, 1382 };
constexpr int tankDelayLengths[4] = { 3559, 2945, 3976, 4445 };
constexpr int tapsLeftAtReference[4] = { 0, 1876, 2093, 2793 };
constexpr int tapsRightAtReference[4] = { 0, 923, 1234, 2267 };
constexpr int depthAtReference = 50; // scaled, not made prime

constexpr float diffuserCoefficient = 0.5f;
constexpr float tankCoefficient = 0.6f; // modulated and fixed tank allpasses
constexpr float lowCutHz = 70.0f;
constexpr float highCutHz = 4000.0f;
constexpr float lfoHz[4] = { 0.4f, 0.4f, 0.5f, 0.5f };

// Octave-up shifter: 12 semitones, fine tune centred, 75 ms base delay, a quarter
// of its filtered output regenerating.
constexpr float shiftSemitones = 12.0f;
constexpr float shiftFineTune = 0.5f;
constexpr float shiftDelaySeconds = 0.075f;
constexpr float shiftFeedback = 0.25f;

inline int scaledLength (float r, int base) noexcept { return base == 0 ? 0 : previousPrime ((int) (r * (float) base)); }
} // namespace

ShimmerReverb::ShimmerReverb()
{
    name = "ShimmerReverb";
    initialiseModel();
}

void ShimmerReverb::configureForRate (float fs)
{
    toneSmoothing = std::exp (-6.2831855f / (fs * 0.05f)); // 20 Hz one-pole
    const float r = fs * 2.0f / 46000.0f;

    DelayingAllpassFilterS* diffusers[4] = { &inputDiffuser1, &inputDiffuser2, &inputDiffuser3, &inputDiffuser4 };
    ModDelayingAllpassFilterS* modAllpasses[4] = { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 };
    DelayingAllpassFilterS* allpasses[4] = { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 };
    DelayLineS* delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };

    for (int k = 0; k < 4; ++k)
    {
        outputTaps[k] = scaledLength (r, tapsLeftAtReference[k]);
        outputTaps[k + 4] = scaledLength (r, tapsRightAtReference[k]);
    }
    const int depth = (int) (r * (float) depthAtReference);
    for (int k = 0; k < 4; ++k)
        diffusers[k]->setLength (scaledLength (r, diffuserLengths[k]));
    for (int k = 0; k < 4; ++k)
        modAllpasses[k]->setLengthAndDepth (scaledLength (r, tankModAllpassLengths[k]), depth);
    for (int k = 0; k < 4; ++k)
        allpasses[k]->setLength (scaledLength (r, tankAllpassLengths[k]));
    for (int k = 0; k < 4; ++k)
        delays[k]->setLength (scaledLength (r, tankDelayLengths[k]));
}

ShimmerReverb::Lengths ShimmerReverb::getLengths() const noexcept
{
    return { { inputDiffuser1.length, inputDiffuser2.length, inputDiffuser3.length, inputDiffuser4.length },
             { tankModAllpass1.length, tankModAllpass2.length, tankModAllpass3.length, tankModAllpass4.length },
             { tankAllpass1.length, tankAllpass2.length, tankAllpass3.length, tankAllpass4.length },
             { tankDelay1.length, tankDelay2.length, tankDelay3.length, tankDelay4.length },
             { outputTaps[0], outputTaps[1], outputTaps[2], outputTaps[3] },
             { outputTaps[4], outputTaps[5], outputTaps[6], outputTaps[7] },
             tankModAllpass1.depth };
}

const DelayLineS& ShimmerReverb::getTankDelay (int k) const noexcept
{
    const DelayLineS* const delays[4] = { &tankDelay1, &tankDelay2, &tankDelay3, &tankDelay4 };
    return *delays[k & 3];
}

void ShimmerReverb::prepareFixedSettings()
{
    for (auto* a : { &inputDiffuser1, &inputDiffuser2, &inputDiffuser3, &inputDiffuser4 })
        a->coefficient = diffuserCoefficient;
    for (auto* m : { &tankModAllpass1, &tankModAllpass2, &tankModAllpass3, &tankModAllpass4 })
        m->coefficient = tankCoefficient;
    for (auto* a : { &tankAllpass1, &tankAllpass2, &tankAllpass3, &tankAllpass4 })
        a->coefficient = tankCoefficient;
    for (auto* f : { &toneLowCut1, &toneLowCut2, &toneLowCut3, &toneLowCut4 })
        f->setCutoff (lowCutHz);
    for (auto* f : { &toneHighCut1, &toneHighCut2, &toneHighCut3, &toneHighCut4 })
        f->setCutoff (highCutHz);
    OscBaseClass* const lfos[4] = { &lfo1, &lfo2, &lfo3, &lfo4 };
    for (int k = 0; k < 4; ++k)
        lfos[k]->setFrequency (lfoHz[k]);
    shifter.setSemitones (shiftSemitones);
    shifter.setFineTune (shiftFineTune);
    shifter.setDelayTime (shiftDelaySeconds);
    shifter.setFeedback (shiftFeedback);
}
