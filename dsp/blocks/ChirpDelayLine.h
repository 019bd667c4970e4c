// Loop delay of the spring: a circular buffer of 16384 samples per channel that
// scatters each sample, partC samples after writing it, into two older positions
// (partA and partA + partB further back, gains gainInner and gainOuter), and is read
// at a fractional distance length + smoothed noise x noiseDepth + mod x modDepth
// with linear interpolation. The noise table is the owner's, shared read-only by
// several lines. Buffers are embedded, nothing allocates; settings on the
// preparation path, process calls on the audio thread.
#pragma once

#include "ModuleBase.h"
#include "Simd.h"
#include <cmath>
#include <cstring>

class ChirpDelayLine final : public ModuleBase
{
public:
    static constexpr int bufferLength = 16384; // samples per channel; power of two, positions wrap with a mask
    static constexpr int bufferMask = bufferLength - 1;
    static constexpr int noiseTableLength = 65536; // entries of the table given to setNoiseTable

    ChirpDelayLine();
    ~ChirpDelayLine() override;

    void clear() override; // write position, buffers, noise state to 0; noise position back to noiseStart
    void reset() override; // spread 0.5, noiseDepth 4, gains 0.1, noiseSmoothing 0.93, modDepth 0

    void processStereo (double& left, double& right) override { processStereoModulated (left, right, 0.0f); }
    void processMono (double& sample) override { processMonoModulated (sample, 0.0f); }

    // One sample with the owner's modulation value mod (the read moves mod x modDepth samples further back).
    __attribute__ ((always_inline)) void processStereoModulated (double& left, double& right, float mod) noexcept
    {
        const Positions p = beginStep();
        scatter (bufferLeft, left, p);
        scatter (bufferRight, right, p);
        const ReadPoint r = readPoint (p.write, mod);
        left = interpolate (bufferLeft, r);
        right = interpolate (bufferRight, r);
        writeIndex = p.write + 1;
    }

    void processMonoModulated (double& sample, float mod) noexcept
    {
        const Positions p = beginStep();
        scatter (bufferLeft, sample, p);
        const ReadPoint r = readPoint (p.write, mod);
        sample = interpolate (bufferLeft, r);
        writeIndex = p.write + 1;
    }

    // Buffer positions of one step: the write position, the scatter's three positions,
    // and the read point.
    struct Positions
    {
        int write, p1, p2, p3;
    };

    struct ReadPoint
    {
        int newer, older; // positions n and n + 1 samples back
        double fraction;  // weight of the older one
    };

    // One sample at positions formed elsewhere (ChirpReadQuad, which also advances the
    // noise and keeps the write position): processStereoModulated without those steps.
    __attribute__ ((always_inline)) void processStereoAt (double& left, double& right, const Positions& p,
                                                          const ReadPoint& r) noexcept
    {
        scatter (bufferLeft, left, p);
        scatter (bufferRight, right, p);
        left = interpolate (bufferLeft, r);
        right = interpolate (bufferRight, r);
    }

    __attribute__ ((always_inline)) void processMonoAt (double& sample, const Positions& p, const ReadPoint& r) noexcept
    {
        scatter (bufferLeft, sample, p);
        sample = interpolate (bufferLeft, r);
    }

    // Nominal delay L (samples) and the three scatter spacings derived from it and
    // from x (scaled by spread): partA = nextPrime(roundHalfUp(L / 5)),
    // partB = nextPrime(roundHalfUp(x * 2 * spread)), partC = nextPrime(L - partB - partA).
    void setDelay (int newLength, float x) noexcept;

    void setSpread (float s) noexcept { spread = s; }
    void setGainOuter (float g) noexcept { gainOuter = g; }
    void setGainInner (float g) noexcept { gainInner = g; }
    void setNoiseDepth (float samples) noexcept { noiseDepth = samples; }
    void setModDepth (float samples) noexcept { modDepth = samples; }

    // The table (noiseTableLength floats, not owned, must outlive the line) and the
    // position clear() restores; start is kept within the table. Reading begins at
    // start + 1 after the next clear().
    void setNoiseTable (const float* table, int start) noexcept;

    int length = 0;                      // L in samples; set by setDelay
    int partA = 0, partB = 0, partC = 0; // scatter spacings in samples; set by setDelay
    float spread = 0.5f;                 // factor on setDelay's second argument
    double gainOuter = 0.1;              // gain of the second in-place addition
    double gainInner = 0.1;              // gain of the first in-place addition
    float noiseDepth = 4.0f;             // read excursion in samples per unit of smoothed noise
    double bufferLeft[bufferLength] {};
    double bufferRight[bufferLength] {};
    int writeIndex = 0;                // next write position (reduced by the mask on use)
    double noiseState = 0.0;           // one-pole smoothed noise
    double noiseSmoothing = 0.93;      // pole of the noise smoother
    const float* noiseTable = nullptr; // owner's table; none reads as zero noise
    int noiseStart = 0;                // table position clear() restores
    int noiseIndex = 0;                // current table position
    float modDepth = 0.0f;             // read excursion in samples per unit of mod

private:
    // A read distance split into whole samples and the fraction.
    struct ReadOffset
    {
        int whole;
        double fraction;
    };

    inline Positions beginStep() noexcept
    {
        const int w = writeIndex & bufferMask;
        writeIndex = w;
        const int p1 = (w - partC) & bufferMask;
        const int p2 = (p1 - partA) & bufferMask;
        const int p3 = (p2 - partB) & bufferMask;
        return { w, p1, p2, p3 };
    }

    // Writes the input, then adds the sample written partC ago into the two older positions.
    inline void scatter (double* buffer, double input, const Positions& p) const noexcept
    {
        buffer[p.write] = input;
        buffer[p.p2] = buffer[p.p1] * gainInner + buffer[p.p2];
        buffer[p.p3] = buffer[p.p2] * gainOuter + buffer[p.p3];
    }

    // Advances the noise, then forms the read position in single precision.
    __attribute__ ((always_inline)) inline ReadPoint readPoint (int w, float mod) noexcept
    {
        if (++noiseIndex > noiseTableLength - 1)
            noiseIndex = 0;
        const double t = noiseTable != nullptr ? (double) noiseTable[noiseIndex] : 0.0;
        noiseState = (noiseState - t) * noiseSmoothing + t;
        return readPointAt (w, splitDistance (readDistance (noiseState, mod)));
    }

    // The fractional read distance in samples for smoothed noise value noise and modulation mod.
    __attribute__ ((always_inline)) inline float readDistance (double noise, float mod) const noexcept
    {
        return (float) noise * noiseDepth + (float) length + mod * modDepth;
    }

    static inline ReadOffset splitDistance (float position) noexcept
    {
        const float whole = std::floor (position);
        return { (int) whole, (double) (position - whole) };
    }

    static inline ReadPoint readPointAt (int w, ReadOffset offset) noexcept
    {
        const int newer = (w - offset.whole) & bufferMask;
        return { newer, (newer - 1) & bufferMask, offset.fraction };
    }

    static inline double interpolate (const double* buffer, const ReadPoint& r) noexcept
    {
        return (buffer[r.older] - buffer[r.newer]) * r.fraction + buffer[r.newer];
    }

    friend class ChirpReadQuad;
};

// The noise steps, read distances and buffer positions of four loop lines sharing
// one noise table, on vectors: lane j for line j, every lane the operations of the
// line's own step in their order and precision (the noise smoothing in double, the
// distance in single precision, the positions reduced by the mask). The floor is a
// truncation where every distance lies in [0, 2^22), where the two agree; otherwise
// the lanes take std::floor. Takes the lines' write and noise positions and noise
// states when made; finish() gives them back.
class ChirpReadQuad
{
public:
    using Float4 = simd::Float4;
    using Int4 = simd::Int4;
    using Quad = simd::Quad;
    using Positions = ChirpDelayLine::Positions;
    using ReadPoint = ChirpDelayLine::ReadPoint;

    // Lane j's positions and read point.
    struct Points
    {
        alignas (16) int write[4];
        alignas (16) int p1[4];
        alignas (16) int p2[4];
        alignas (16) int p3[4];
        alignas (16) int newer[4];
        alignas (16) int older[4];
        alignas (32) double fraction[4];

        inline Positions positions (int j) const noexcept { return { write[j], p1[j], p2[j], p3[j] }; }
        inline ReadPoint read (int j) const noexcept { return { newer[j], older[j], fraction[j] }; }
    };

    // Whether the lines can run together: one table, present.
    static bool applies (const ChirpDelayLine& a, const ChirpDelayLine& b, const ChirpDelayLine& c,
                         const ChirpDelayLine& d) noexcept
    {
        return a.noiseTable != nullptr && b.noiseTable == a.noiseTable && c.noiseTable == a.noiseTable
               && d.noiseTable == a.noiseTable;
    }

    ChirpReadQuad (ChirpDelayLine& a, ChirpDelayLine& b, ChirpDelayLine& c, ChirpDelayLine& d) noexcept
        : lines { &a, &b, &c, &d }, table (a.noiseTable), write { a.writeIndex, b.writeIndex, c.writeIndex, d.writeIndex },
          partA { a.partA, b.partA, c.partA, d.partA }, partB { a.partB, b.partB, c.partB, d.partB },
          partC { a.partC, b.partC, c.partC, d.partC }, index { a.noiseIndex, b.noiseIndex, c.noiseIndex, d.noiseIndex },
          state { a.noiseState, b.noiseState, c.noiseState, d.noiseState }, smoothing { a.noiseSmoothing, b.noiseSmoothing,
                                                                                        c.noiseSmoothing, d.noiseSmoothing },
          noiseDepth { a.noiseDepth, b.noiseDepth, c.noiseDepth, d.noiseDepth },
          length { (float) a.length, (float) b.length, (float) c.length, (float) d.length }, modDepth { a.modDepth, b.modDepth,
                                                                                                        c.modDepth, d.modDepth }
    {}

    // One step of every line for modulation values mod (lane j for line j).
    inline void step (Float4 mod, Points& out) noexcept
    {
        const Int4 mask = simd::splat4 (ChirpDelayLine::bufferMask);
        const Int4 w = write & mask;
        const Int4 p1 = (w - partC) & mask;
        const Int4 p2 = (p1 - partA) & mask;
        const Int4 p3 = (p2 - partB) & mask;
        write = w + simd::splat4 (1);

        const Int4 next = index + simd::splat4 (1);
        index = next & (next <= simd::splat4 (ChirpDelayLine::noiseTableLength - 1));
        const Quad t { (double) table[index[0]], (double) table[index[1]], (double) table[index[2]], (double) table[index[3]] };
        state = (state - t) * smoothing + t;

        const Float4 position = __builtin_convertvector(state, Float4) * noiseDepth + length + mod * modDepth;
        Int4 whole;
        if (simd::allSet ((position >= simd::splat4 (0.0f)) & (position < simd::splat4 (4194304.0f))))
        {
            whole = simd::truncate (position);
            simd::storeQuad (out.fraction, __builtin_convertvector(position - simd::toFloat (whole), Quad));
        }
        else
            for (int j = 0; j < 4; ++j)
            {
                const ChirpDelayLine::ReadOffset o = ChirpDelayLine::splitDistance (position[j]);
                whole[j] = o.whole;
                out.fraction[j] = o.fraction;
            }
        const Int4 newer = (w - whole) & mask;
        const Int4 older = (newer - simd::splat4 (1)) & mask;
        std::memcpy (out.write, &w, sizeof out.write);
        std::memcpy (out.p1, &p1, sizeof out.p1);
        std::memcpy (out.p2, &p2, sizeof out.p2);
        std::memcpy (out.p3, &p3, sizeof out.p3);
        std::memcpy (out.newer, &newer, sizeof out.newer);
        std::memcpy (out.older, &older, sizeof out.older);
    }

    void finish() noexcept
    {
        for (int j = 0; j < 4; ++j)
        {
            lines[j]->writeIndex = write[j];
            lines[j]->noiseIndex = index[j];
            lines[j]->noiseState = state[j];
        }
    }

private:
    ChirpDelayLine* lines[4];
    const float* table;
    Int4 write, partA, partB, partC, index;
    Quad state, smoothing;
    Float4 noiseDepth, length, modDepth;
};
