// The spring's signal flows: the plain per-sample order (the tests' reference) and
// the chunked order the model runs, each one template on the channel count.
#include "FilterLanes.h"
#include "SpringReverb.h"
#include <algorithm>

namespace
{
// Signal constants: single-precision values used in double arithmetic.
constexpr double leakIntoLow = (double) 0.05f; // high sum into the low loop input
constexpr double highMix = (double) 0.001f;    // high sums in the wet signal
constexpr double wetScale = (double) 0.65f;

using filter_lanes::CrossoverLanes;
using filter_lanes::SixthOrderLanes;
using filter_lanes::TenthOrderLanes;

// Cascade sections in flight per two-lane pass without AVX2: five fill SSE2's 16 registers;
// two ran fewer instructions but took a fifth longer, waiting on each other's latency.
constexpr int cascadeWidth = 5;

// A block with one channel per spring, on spring s's values: the left and the right
// in stereo, the left alone in mono.
template <int Channels, class Block>
inline void processSpring (Block& block, double& left, double& right) noexcept
{
    if constexpr (Channels == 2)
        block.processStereo (left, right);
    else
        block.processMono (left);
}

template <int Channels>
inline void highpass (OnePole& filter, double& left, double& right) noexcept
{
    if constexpr (Channels == 2)
        filter.highpassStereo (left, right);
    else
        filter.highpassMono (left);
}

template <int Channels>
inline void stepLine (ChirpDelayLine& line, double& left, double& right, float mod) noexcept
{
    if constexpr (Channels == 2)
        line.processStereoModulated (left, right, mod);
    else
        line.processMonoModulated (left, mod);
}

template <int Channels>
inline void stepLineAt (ChirpDelayLine& line, double& left, double& right, const ChirpReadQuad::Points& points, int j) noexcept
{
    if constexpr (Channels == 2)
        line.processStereoAt (left, right, points.positions (j), points.read (j));
    else
        line.processMonoAt (left, points.positions (j), points.read (j));
}

// The slot of spring s on the right channel (in mono, its only slot).
template <int Channels>
constexpr int rightSlot (int s)
{
    return s + 2 * (Channels - 1);
}
} // namespace

SpringReverb::Routing SpringReverb::routing (bool stereo) const noexcept
{
    Routing r {};
    for (int k = 0; k < numSlots; ++k)
    {
        const int s = k % 2;
        const Spring& spring = springs[s];
        // StereoOn: the A-left and B-right inputs read the alternative distances; the
        // B-left and A-right loops feed back inverted (x - g y is x + (-g) y exactly).
        const bool alternative = stereo && s == k / 2;
        const double sign = stereo && ! alternative ? -1.0 : 1.0;
        r.lowTap[k] = alternative ? spring.altTapLow : spring.tapLow;
        r.highTap[k] = alternative ? spring.altTapHigh : spring.tapHigh;
        r.lowGain[k] = sign * (double) loopGains[s];
        r.highGain[k] = sign * (double) loopGains[2 + s];
    }
    return r;
}

//==============================================================================
// Plain per-sample order.

void SpringReverb::referenceStereoFlow (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    referenceFlow<2> (io, numSamples);
}

void SpringReverb::referenceMonoFlow (float* samples, int numSamples)
{
    float* const io[1] = { samples };
    referenceFlow<1> (io, numSamples);
}

template <int Channels>
void SpringReverb::referenceFlow (float* const (&io)[Channels], int numSamples)
{
    constexpr int slots = 2 * Channels;
    const Routing r = routing (Channels == 2 && stereoOn);
    const double lowScale = (double) lowFactor, highScale = (double) highFactor;
    for (int i = 0; i < numSamples; ++i)
    {
        const float mod[2] = { lfoA.nextValue(), lfoB.nextValue() };
        const int w = inputWriteIndex & inputLineMask;
        inputWriteIndex = w;

        double x[Channels], in[Channels];
        for (int ch = 0; ch < Channels; ++ch)
            in[ch] = x[ch] = io[ch][i];
        highpass<Channels> (inputHighpass, in[0], in[Channels - 1]);
        for (int ch = 0; ch < Channels; ++ch)
            inputLines[ch][w] = -in[ch];

        // Low band.
        double c[slots];
        for (int k = 0; k < slots; ++k)
            c[k] = leakIntoLow * highSum[k] + inputTap (k / 2, w, r.lowTap[k]) + r.lowGain[k] * lowLoopOut[k];
        for (int p = 0; p < Channels; ++p)
            springs[p].lowHighpass.highpassStereo (c[p], c[p + Channels]);

        const auto pairs = [&] (auto Spring::*block)
        {
            for (int p = 0; p < Channels; ++p)
                (springs[p].*block).processStereo (c[p], c[p + Channels]);
        };
        const auto lowCounterStep = [&]
        {
            if (lowCounter == 0)
            {
                for (int s = 0; s < 2; ++s)
                    processSpring<Channels> (springs[s].lowChirp, c[s], c[rightSlot<Channels> (s)]);
                for (auto& v : c)
                    v *= lowScale;
            }
            else
                for (auto& v : c)
                    v = 0.0;
            lowCounter = lowCounter < lowCounterMax ? lowCounter + 1 : 0;
        };
        if (! oversampleLow)
        {
            pairs (&Spring::lowPreFilter);
            lowCounterStep();
            pairs (&Spring::lowPostFilter);
        }
        else
        {
            pairs (&Spring::oversampleIn);
            for (auto& v : c)
                v *= 2.0;
            for (int pass = 0; pass < 2; ++pass)
            {
                if (pass == 1)
                    for (auto& v : c)
                        v = 0.0;
                pairs (&Spring::oversamplePre);
                lowCounterStep();
                pairs (&Spring::oversamplePost);
            }
            pairs (&Spring::oversampleOut);
        }

        for (int k = 0; k < slots; ++k)
            lowLoopOut[k] = c[k];
        for (int s = 0; s < 2; ++s)
            stepLine<Channels> (springs[s].lowLine, lowLoopOut[s], lowLoopOut[rightSlot<Channels> (s)], mod[s]);
        for (int p = 0; p < Channels; ++p)
            springs[p].toneFilter.processStereo (lowLoopOut[p], lowLoopOut[p + Channels]);

        double low[Channels];
        for (int ch = 0; ch < Channels; ++ch)
            low[ch] = c[2 * ch + 1] + c[2 * ch];
        processSpring<Channels> (lowEq, low[0], low[Channels - 1]);
        processSpring<Channels> (lowOutputFilter, low[0], low[Channels - 1]);

        // High band.
        double h[slots], t[slots];
        for (int k = 0; k < slots; ++k)
            h[k] = r.highGain[k] * highLoopOut[k] + inputTap (k / 2, w, r.highTap[k]);
        for (int p = 0; p < Channels; ++p)
            springs[p].highHighpass.highpassStereo (h[p], h[p + Channels]);
        for (int k = 0; k < slots; ++k)
            t[k] = h[k];

        for (int p = 0; p < Channels; ++p)
            springs[p].chirpBandPre.processStereo (h[p], h[p + Channels]);
        highCounter &= highMask;
        if (highCounter == 0)
        {
            for (int s = 0; s < 2; ++s)
                processSpring<Channels> (springs[s].highChirp, h[s], h[rightSlot<Channels> (s)]);
            for (auto& v : h)
                v *= highScale;
        }
        else
            for (auto& v : h)
                v = 0.0;
        highCounter += 1;
        for (int p = 0; p < Channels; ++p)
        {
            springs[p].chirpBandPost.processStereo (h[p], h[p + Channels]);
            springs[p].topSplit1.processStereo (t[p], t[p + Channels]);
            springs[p].topSplit2.processStereo (t[p], t[p + Channels]);
        }
        for (int s = 0; s < 2; ++s)
            processSpring<Channels> (springs[s].highAlign, t[s], t[rightSlot<Channels> (s)]);

        for (int k = 0; k < slots; ++k)
            highLoopOut[k] = highSum[k] = h[k] + t[k];
        for (int s = 0; s < 2; ++s)
            stepLine<Channels> (springs[s].highLine, highLoopOut[s], highLoopOut[rightSlot<Channels> (s)], mod[s]);

        double wet[Channels];
        for (int ch = 0; ch < Channels; ++ch)
            wet[ch] = ((highSum[2 * ch + 1] + highSum[2 * ch]) * highMix + low[ch]) * wetScale;
        processSpring<Channels> (wetSmoother, wet[0], wet[Channels - 1]);
        processSpring<Channels> (drySmoother, x[0], x[Channels - 1]);
        for (int ch = 0; ch < Channels; ++ch)
            io[ch][i] = (float) (wet[ch] + x[ch]);
        inputWriteIndex += 1;
    }
}

//==============================================================================
// Chunked order. Within a chunk every block still sees its own inputs in sample
// order; what changes is only which block runs first. That is possible because a
// loop line's output at sample t depends on its inputs up to t - partC alone: each
// line is stepped over the chunk with a placeholder input (the step never reads the
// slot it writes within partC samples) and the real input is written into that slot
// once the chunk has computed it. Stage by stage, the cascades run block-wise, all
// chains at once, and the fixed filters on both channels at once (FilterLanes.h);
// the reference flow checks all of it bit for bit.

void SpringReverb::stereoFlow (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    flow<2> (io, numSamples);
}

void SpringReverb::monoFlow (float* samples, int numSamples)
{
    float* const io[1] = { samples };
    flow<1> (io, numSamples);
}

template <int Channels>
void SpringReverb::flow (float* const (&io)[Channels], int numSamples)
{
    const Routing r = routing (Channels == 2 && stereoOn);
    for (int start = 0; start < numSamples;)
    {
        const int n = std::min (chunkLimit, numSamples - start);
        float* part[Channels];
        for (int ch = 0; ch < Channels; ++ch)
            part[ch] = io[ch] + start;
        chunk<Channels> (part, n, r);
        start += n;
    }
}

// In stereo each spring's block runs on its own two slots; in mono spring A's block
// runs on both springs.
template <class Lanes, int Channels, class Block, class Rows>
void SpringReverb::runSpringLanes (Block Spring::*block, Rows& rows, int n) noexcept
{
    if constexpr (Channels == 2)
        filter_lanes::runTwoBlocks (springs[0].*block, rows[aLeft], rows[aRight], springs[1].*block, rows[bLeft], rows[bRight], n);
    else
        filter_lanes::runLanes<Lanes> (springs[0].*block, rows[aLeft], rows[bLeft], n);
}

template <int Channels, class Cascade, class Rows, class Counter>
void SpringReverb::decimatedCascades (Cascade Spring::*cascade, Rows& rows, int n, double scale, Counter&& fires) noexcept
{
    constexpr int slots = 2 * Channels;
    double* d = work.decimated;
    int m = 0;
    for (int i = 0; i < n; ++i)
    {
        const bool fire = fires();
        work.fired[i] = fire;
        if (fire)
        {
            for (int k = 0; k < slots; ++k)
                d[m * slots + k] = rows[k][i];
            ++m;
        }
    }

    // Both springs' cascades have 100 sections and run together, so they share one phase.
    Cascade& a = springs[0].*cascade;
    Cascade& b = springs[1].*cascade;
    jassert ((a.phase & 1) == (b.phase & 1) && a.numStages == b.numStages);
    if constexpr (Channels == 2)
        Cascade::template processChainsBlock<cascadeWidth> ({ a.leftChain(), b.leftChain(), a.rightChain(), b.rightChain() },
                                                            a.numStages, a.phase, d, m);
    else
        Cascade::template processChainsBlock<cascadeWidth> ({ a.leftChain(), b.leftChain() }, a.numStages, a.phase, d, m);
    b.phase = a.phase;

    m = 0;
    for (int i = 0; i < n; ++i)
    {
        const bool fired = work.fired[i];
        for (int k = 0; k < slots; ++k)
            rows[k][i] = fired ? d[m * slots + k] * scale : 0.0;
        m += fired ? 1 : 0;
    }
}

template <int Channels>
void SpringReverb::chunk (float* const (&io)[Channels], int n, const Routing& r)
{
    constexpr int slots = 2 * Channels;
    auto& lowFeedback = work.lowFeedback;
    auto& highFeedback = work.highFeedback;
    auto& sums = work.sums;
    auto& c = work.low;
    auto& h = work.high;
    auto& t = work.top;
    constexpr int lineMask = ChirpDelayLine::bufferMask;

    // Modulation values and the input lines.
    const int w0 = inputWriteIndex & inputLineMask;
    for (int i = 0; i < n; ++i)
    {
        work.mod[0][i] = lfoA.nextValue();
        work.mod[1][i] = lfoB.nextValue();
        double in[Channels];
        for (int ch = 0; ch < Channels; ++ch)
            in[ch] = io[ch][i];
        highpass<Channels> (inputHighpass, in[0], in[Channels - 1]);
        const int w = (w0 + i) & inputLineMask;
        for (int ch = 0; ch < Channels; ++ch)
            inputLines[ch][w] = -in[ch];
    }

    // Loop-line outputs over the chunk; the tone shelves act on the low lines' outputs.
    // The lines' buffers by slot, for the real inputs written at the end.
    double* lowBuffer[slots];
    double* highBuffer[slots];
    int lowStart[2], highStart[2];
    for (int k = 0; k < slots; ++k)
    {
        lowFeedback[k][0] = lowLoopOut[k];
        highFeedback[k][0] = highLoopOut[k];
        sums[k][0] = highSum[k];
        Spring& s = springs[k % 2];
        lowBuffer[k] = k < 2 ? s.lowLine.bufferLeft : s.lowLine.bufferRight;
        highBuffer[k] = k < 2 ? s.highLine.bufferLeft : s.highLine.bufferRight;
    }
    for (int s = 0; s < 2; ++s)
    {
        lowStart[s] = springs[s].lowLine.writeIndex;
        highStart[s] = springs[s].highLine.writeIndex;
    }
    ChirpDelayLine* const lines[4] = { &springs[0].lowLine, &springs[1].lowLine, &springs[0].highLine, &springs[1].highLine };
    if (ChirpReadQuad::applies (*lines[0], *lines[1], *lines[2], *lines[3]))
    {
        ChirpReadQuad reads (*lines[0], *lines[1], *lines[2], *lines[3]);
        for (int i = 0; i < n; ++i)
        {
            const float modA = work.mod[0][i], modB = work.mod[1][i];
            ChirpReadQuad::Points o;
            reads.step (simd::Float4 { modA, modB, modA, modB }, o);
            double low[slots] {}, high[slots] {};
            for (int s = 0; s < 2; ++s)
                stepLineAt<Channels> (*lines[s], low[s], low[rightSlot<Channels> (s)], o, s);
            for (int p = 0; p < Channels; ++p)
                springs[p].toneFilter.processStereo (low[p], low[p + Channels]);
            for (int s = 0; s < 2; ++s)
                stepLineAt<Channels> (*lines[2 + s], high[s], high[rightSlot<Channels> (s)], o, 2 + s);
            for (int k = 0; k < slots; ++k)
            {
                lowFeedback[k][i + 1] = low[k];
                highFeedback[k][i + 1] = high[k];
            }
        }
        reads.finish();
    }
    else
        for (int i = 0; i < n; ++i)
        {
            double low[slots] {}, high[slots] {};
            for (int s = 0; s < 2; ++s)
                stepLine<Channels> (springs[s].lowLine, low[s], low[rightSlot<Channels> (s)], work.mod[s][i]);
            for (int p = 0; p < Channels; ++p)
                springs[p].toneFilter.processStereo (low[p], low[p + Channels]);
            for (int s = 0; s < 2; ++s)
                stepLine<Channels> (springs[s].highLine, high[s], high[rightSlot<Channels> (s)], work.mod[s][i]);
            for (int k = 0; k < slots; ++k)
            {
                lowFeedback[k][i + 1] = low[k];
                highFeedback[k][i + 1] = high[k];
            }
        }

    // High band: loop inputs, 4200 Hz high-pass, the chirp band through the
    // decimated cascades, the top band through its alignment delay.
    for (int i = 0; i < n; ++i)
    {
        const int w = (w0 + i) & inputLineMask;
        for (int k = 0; k < slots; ++k)
            h[k][i] = r.highGain[k] * highFeedback[k][i] + inputTap (k / 2, w, r.highTap[k]);
        for (int p = 0; p < Channels; ++p)
            springs[p].highHighpass.highpassStereo (h[p][i], h[p + Channels][i]);
        for (int k = 0; k < slots; ++k)
            t[k][i] = h[k][i];
    }
    runSpringLanes<CrossoverLanes, Channels> (&Spring::chirpBandPre, h, n);
    decimatedCascades<Channels> (&Spring::highChirp, h, n, (double) highFactor,
                                 [this]
                                 {
                                     highCounter &= highMask;
                                     const bool fire = highCounter == 0;
                                     highCounter += 1;
                                     return fire;
                                 });
    runSpringLanes<CrossoverLanes, Channels> (&Spring::chirpBandPost, h, n);
    runSpringLanes<CrossoverLanes, Channels> (&Spring::topSplit1, t, n);
    runSpringLanes<CrossoverLanes, Channels> (&Spring::topSplit2, t, n);
    for (int i = 0; i < n; ++i)
    {
        for (int s = 0; s < 2; ++s)
            processSpring<Channels> (springs[s].highAlign, t[s][i], t[rightSlot<Channels> (s)][i]);
        for (int k = 0; k < slots; ++k)
        {
            sums[k][i + 1] = h[k][i] + t[k][i];
            highBuffer[k][(highStart[k % 2] + i) & lineMask] = sums[k][i + 1];
        }
    }

    // Low band: loop inputs with the high sums of the sample before, 40 Hz
    // high-pass, the decimated cascades between their low-passes.
    for (int i = 0; i < n; ++i)
    {
        const int w = (w0 + i) & inputLineMask;
        for (int k = 0; k < slots; ++k)
            c[k][i] = leakIntoLow * sums[k][i] + inputTap (k / 2, w, r.lowTap[k]) + r.lowGain[k] * lowFeedback[k][i];
        for (int p = 0; p < Channels; ++p)
            springs[p].lowHighpass.highpassStereo (c[p][i], c[p + Channels][i]);
    }
    const auto lowFires = [this]
    {
        const bool fire = lowCounter == 0;
        lowCounter = lowCounter < lowCounterMax ? lowCounter + 1 : 0;
        return fire;
    };
    if (! oversampleLow)
    {
        runSpringLanes<TenthOrderLanes, Channels> (&Spring::lowPreFilter, c, n);
        decimatedCascades<Channels> (&Spring::lowChirp, c, n, (double) lowFactor, lowFires);
        runSpringLanes<TenthOrderLanes, Channels> (&Spring::lowPostFilter, c, n);
    }
    else
    {
        runSpringLanes<SixthOrderLanes, Channels> (&Spring::oversampleIn, c, n);
        // Doubled rate: each sample times 2, then a zero; the first pass's output is dropped.
        for (int i = n - 1; i >= 0; --i)
            for (int k = 0; k < slots; ++k)
            {
                c[k][2 * i] = c[k][i] * 2.0;
                c[k][2 * i + 1] = 0.0;
            }
        runSpringLanes<SixthOrderLanes, Channels> (&Spring::oversamplePre, c, 2 * n);
        decimatedCascades<Channels> (&Spring::lowChirp, c, 2 * n, (double) lowFactor, lowFires);
        runSpringLanes<SixthOrderLanes, Channels> (&Spring::oversamplePost, c, 2 * n);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < slots; ++k)
                c[k][i] = c[k][2 * i + 1];
        runSpringLanes<SixthOrderLanes, Channels> (&Spring::oversampleOut, c, n);
    }

    // Low loop-line inputs, the low output (in the top band's rows, free now) and the wet mix.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < slots; ++k)
            lowBuffer[k][(lowStart[k % 2] + i) & lineMask] = c[k][i];
    double* const low[2] = { t[aLeft], t[aRight] };
    for (int i = 0; i < n; ++i)
    {
        for (int ch = 0; ch < Channels; ++ch)
            low[ch][i] = c[2 * ch + 1][i] + c[2 * ch][i];
        processSpring<Channels> (lowEq, low[0][i], low[Channels - 1][i]);
    }
    if constexpr (Channels == 2)
        filter_lanes::runLanes<TenthOrderLanes> (lowOutputFilter, low[0], low[1], n);
    else
        for (int i = 0; i < n; ++i)
            lowOutputFilter.processMono (low[0][i]);
    for (int i = 0; i < n; ++i)
    {
        double wet[Channels], x[Channels];
        for (int ch = 0; ch < Channels; ++ch)
        {
            wet[ch] = ((sums[2 * ch + 1][i + 1] + sums[2 * ch][i + 1]) * highMix + low[ch][i]) * wetScale;
            x[ch] = io[ch][i];
        }
        processSpring<Channels> (wetSmoother, wet[0], wet[Channels - 1]);
        processSpring<Channels> (drySmoother, x[0], x[Channels - 1]);
        for (int ch = 0; ch < Channels; ++ch)
            io[ch][i] = (float) (wet[ch] + x[ch]);
    }

    for (int k = 0; k < slots; ++k)
    {
        lowLoopOut[k] = lowFeedback[k][n];
        highLoopOut[k] = highFeedback[k][n];
        highSum[k] = sums[k][n];
    }
    inputWriteIndex = ((w0 + n - 1) & inputLineMask) + 1;
}
