// Plate algorithm.
// Its tank is not built yet: the wet path is silent and only the dry level ramp
// runs, with the common parameter set, engage crossfade and start-up order.
#pragma once

#include "ReverbModel.h"

class PlateReverb3 final : public ReverbModel<PlateReverb3>
{
public:
    PlateReverb3();

private:
    friend class ReverbModel<PlateReverb3>;
    static constexpr bool clearsOnPrepare = true;

    void applyReverb (float v) { reverbAmount = taper (v) * 0.99f; }
    void applyTone (float v) { toneAmount = taper (v); }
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
