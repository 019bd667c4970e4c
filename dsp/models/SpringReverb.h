// Spring algorithm: two springs with dispersive chirps.
// Its tank is not built yet: the wet path is silent and only the dry level ramp
// runs, with the common parameter set, engage crossfade and start-up order.
#pragma once

#include "ReverbModel.h"

class SpringReverb final : public ReverbModel<SpringReverb>
{
public:
    SpringReverb();

private:
    friend class ReverbModel<SpringReverb>;
    static constexpr bool clearsOnPrepare = true;

    void applyReverb (float v) { reverbAmount = std::log (80.0f * v + 1.0f) / std::log (81.0f); }
    void applyTone (float v) { toneAmount = std::log (4.445f * v + 1.0f) / std::log (5.445f); }
    void toneChanged() {}
    void prepareFixedSettings() {}
    void prepareWorkingValues() {}
    void stereoFlow (float* left, float* right, int numSamples)
    {
        dryOnlyStereo (left, right, numSamples);
    }
    void monoFlow (float* samples, int numSamples) { dryOnlyMono (samples, numSamples); }
};
