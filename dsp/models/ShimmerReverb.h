// Shimmer algorithm: an octave-up copy of the input feeds the tank.
// Its tank is not built yet: the wet path is silent and only the dry level ramp
// runs, with the common parameter set, engage crossfade and start-up order.
#pragma once

#include "ReverbModel.h"

class ShimmerReverb final : public ReverbModel<ShimmerReverb>
{
public:
    ShimmerReverb();

private:
    friend class ReverbModel<ShimmerReverb>;
    static constexpr bool clearsOnPrepare = false;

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
