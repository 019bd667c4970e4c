// Concert hall algorithm: a two-half tank with seven parameter slots (index 1 unnamed).
// Its tank is not built yet: the wet path is silent and only the dry level ramp
// runs, with the common parameter set, engage crossfade and start-up order.
#pragma once

#include "ReverbModel.h"

class ConcertHallReverb final : public ReverbModel<ConcertHallReverb, 7>
{
public:
    ConcertHallReverb();

    void setSampleRate (float newSampleRate) override;
    void clear() override;
    void reset() override;
    void update() override;

private:
    friend class ReverbModel<ConcertHallReverb, 7>;
    static constexpr bool clearsOnPrepare = true;

    void applyReverb (float v) { reverbAmount = taper (v) * 0.99f; }
    void applyTone (float v) { toneAmount = v; }
    void toneChanged() {}
    void prepareFixedSettings() {}
    void prepareWorkingValues() {}
    void stereoFlow (float* left, float* right, int numSamples)
    {
        clearIfStereoChanged();
        dryOnlyStereo (left, right, numSamples);
    }
    void monoFlow (float* samples, int numSamples) { dryOnlyMono (samples, numSamples); }
};
