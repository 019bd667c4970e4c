// Second-order section after the audio-EQ cookbook, direct form I, double-precision
// coefficients and histories per channel. Types (Type, numbered 0 to 6): low-pass,
// high-pass, band-pass (0 dB peak), notch, peaking, low shelf, high shelf; any other
// number passes the signal through. Frequency in Hz, gain in dB (kept within
// -20..20), q also sets the shelf steepness. The setters only store; the owner
// calls update (preparation path) to recompute the coefficients.
#pragma once

#include "ModuleBase.h"

class BiquadFilter final : public ModuleBase
{
public:
    enum class Type : int
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2, // 0 dB peak
        notch = 3,
        peaking = 4,
        lowShelf = 5,
        highShelf = 6
    };

    BiquadFilter();

    void clear() override;  // all histories to 0
    void reset() override;  // all coefficients to 0: silent until update
    void update() override; // cookbook coefficients, normalised by a0

    void processStereo (double& left, double& right) override
    {
        left = tick (left, y1Left, y2Left, x1Left, x2Left);
        right = tick (right, y1Right, y2Right, x1Right, x2Right);
    }

    void processMono (double& sample) override { sample = tick (sample, y1Left, y2Left, x1Left, x2Left); }

    void setType (Type newType) noexcept { type = newType; }
    void setFrequency (float hz) noexcept { frequency = hz; }
    void setQ (float newQ) noexcept { q = newQ; }
    void setGainDb (float db) noexcept { gainDb = clampGain (db); }

    // A high shelf with the given corner (Hz), steepness and gain (dB, kept within -20..20).
    void setHighShelf (float hz, float newQ, float db) noexcept
    {
        frequency = hz;
        type = Type::highShelf;
        q = newQ;
        gainDb = clampGain (db);
    }

    Type type = Type::lowPass;
    float frequency = 1000.0f; // Hz
    float q = 0.707f;
    float gainDb = 0.0f; // peaking and shelves
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double y1Left = 0.0, y2Left = 0.0, x1Left = 0.0, x2Left = 0.0;
    double y1Right = 0.0, y2Right = 0.0, x1Right = 0.0, x2Right = 0.0;

private:
    static constexpr float clampGain (float db) noexcept { return db > 20.0f ? 20.0f : (db < -20.0f ? -20.0f : db); }

    inline double tick (double x, double& y1, double& y2, double& x1, double& x2) const noexcept
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
