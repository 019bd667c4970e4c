// Room algorithm.
// Its tank is not built yet: the wet path is silent and only the dry level ramp
// runs, with the common parameter set, engage crossfade and start-up order.
#pragma once

#include "ReverbModel.h"

class RoomReverb final : public ReverbModel<RoomReverb>
{
public:
    RoomReverb();

    void setSampleRate (float newSampleRate) override;
    void clear() override;
    void reset() override;
    void update() override;

private:
    friend class ReverbModel<RoomReverb>;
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
