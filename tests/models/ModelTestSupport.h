// Shared helpers of the reverb model tests: signals, block-wise runs, impulse
// responses, and what a delay line of a model holds after an impulse.
#pragma once

#include "DelayingAllpassFilterS.h"
#include "ModDelayingAllpassFilterS.h"
#include "ModelStartup.h"
#include "OnePole.h"
#include "SignalStats.h"
#include "WavetableOsc.h"
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace model_tests
{
// The nominal rate of every sample-rate class, and 32 kHz between the lower ones.
constexpr float everyRate[] = { 22050.0f, 24000.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };

struct Rendered
{
    std::vector<float> left, right;
};

// Runs a stereo signal through a model in blocks of `block` samples.
template <class Model>
Rendered runStereo (Model& model, std::vector<float> left, std::vector<float> right, int block = 512)
{
    for (size_t start = 0; start < left.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, left.size() - start);
        model.processStereoBlock (left.data() + start, right.data() + start, n);
    }
    return { std::move (left), std::move (right) };
}

// Runs a mono signal through a model's mono flow in blocks of `block` samples.
template <class Model>
std::vector<float> runMonoFlow (Model& model, std::vector<float> samples, int block = 512)
{
    for (size_t start = 0; start < samples.size(); start += (size_t) block)
        model.processMonoBlock (samples.data() + start, (int) std::min ((size_t) block, samples.size() - start));
    return samples;
}

// Sine of `hz` at `rate`, amplitude `gain`, n samples.
inline std::vector<float> sine (int n, double hz, double rate, double gain = 0.5)
{
    std::vector<float> v ((size_t) n);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = (float) (gain * std::sin (6.283185307179586 * hz * (double) i / rate));
    return v;
}

// Power of the component at `hz` in v[from, from + n) (Goertzel), per sample squared.
inline double tonePower (const std::vector<float>& v, size_t from, size_t n, double hz, double rate)
{
    const double coefficient = 2.0 * std::cos (6.283185307179586 * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < from + n; ++i)
    {
        const double s0 = (double) v[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / ((double) n * (double) n);
}

inline std::vector<float> impulse (int n)
{
    std::vector<float> v ((size_t) n, 0.0f);
    v[0] = 1.0f;
    return v;
}

// Seeded noise in [-0.5, 0.5).
inline std::vector<float> noise (int n, unsigned seed)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = random.nextFloat() - 0.5f;
    return v;
}

inline juce::AudioBuffer<float> asBuffer (const Rendered& r)
{
    juce::AudioBuffer<float> b (2, (int) r.left.size());
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        b.setSample (0, i, r.left[(size_t) i]);
        b.setSample (1, i, r.right[(size_t) i]);
    }
    return b;
}
// The three signal flows of a model.
enum class ModelFlow
{
    stereoOff, // stereo input, StereoOn off
    stereoOn,  // stereo input, StereoOn on
    mono       // processMonoBlock
};

inline const char* flowLabel (ModelFlow f)
{
    return f == ModelFlow::stereoOff ? "StereoOn off" : f == ModelFlow::stereoOn ? "StereoOn on" : "mono";
}

// A model started as the processor starts it, with StereoOn set by the flow, and its
// output for an impulse of height `left` on the left input and `right` on the right
// at sample 0, n samples. The mono flow takes the left impulse and gives its output
// on both sides.
template <class Model>
Rendered impulseResponse (Model& model, ModelFlow flow, float rate, CommonValues values, int n, float left = 1.0f,
                          float right = 0.5f)
{
    values.stereoOn = flow == ModelFlow::stereoOn ? 1.0f : 0.0f;
    startModel (model, rate, 16384, values);
    std::vector<float> l ((size_t) n, 0.0f), r ((size_t) n, 0.0f);
    l[0] = left;
    r[0] = right;
    if (flow == ModelFlow::mono)
    {
        auto out = runMonoFlow (model, std::move (l));
        return { out, out };
    }
    return runStereo (model, std::move (l), std::move (r));
}

// What a model's delay line (a DelayLineS) was fed, sample by sample from sample 0
// on. A tap at distance d read after sample n holds what was written d - 1 samples
// earlier; distance 0 reads the write position, which holds the oldest sample, as
// d = length does. So a tap first carries the line's first value at arrival (d).
struct LineFeed
{
    std::vector<double> written;
    int length = 0;

    int span (int d) const { return d == 0 ? length : d; }
    int arrival (int d) const { return span (d) - 1; }
    double tap (int n, int d) const
    {
        const int m = n + 1 - span (d);
        return m < 0 ? 0.0 : written.at ((size_t) m);
    }
};

// A unit-free signal: `height` at sample 0, n samples.
inline std::vector<double> impulseOf (double height, int n)
{
    std::vector<double> v ((size_t) n, 0.0);
    v[0] = height;
    return v;
}

// A signal followed through one block as a model runs it, the block set up as the
// models set up their own: rate, clear and reset, the setting, update; an allpass
// starts at write position 0, as in a freshly constructed model.
inline std::vector<double> throughLowpass (std::vector<double> x, float rate, float hz)
{
    OnePoleV2 f;
    f.setSampleRate (rate);
    f.clearAndReset();
    f.setCutoff (hz);
    f.update();
    for (auto& v : x)
        f.lowpassMono (v);
    return x;
}

// Input minus its low-pass.
inline std::vector<double> throughHighpass (std::vector<double> x, float rate, float hz)
{
    OnePoleV2 f;
    f.setSampleRate (rate);
    f.clearAndReset();
    f.setCutoff (hz);
    f.update();
    for (auto& v : x)
        f.highpassMono (v);
    return x;
}

inline std::vector<double> throughAllpass (std::vector<double> x, int length, float g)
{
    DelayingAllpassFilterS a;
    a.setLength (length);
    a.setCoefficient (g);
    for (auto& v : x)
        a.processMono (v);
    return x;
}

// A swept allpass moved by its own oscillator (one tick per sample from the start).
template <class Oscillator>
std::vector<double> throughSweptAllpass (std::vector<double> x, float rate, int length, int depth, float g, float oscHz)
{
    ModDelayingAllpassFilterS a;
    a.setLengthAndDepth (length, depth);
    a.setCoefficient (g);
    Oscillator osc;
    osc.setSampleRate (rate);
    osc.clearAndReset();
    osc.setFrequency (oscHz);
    osc.update();
    for (auto& v : x)
        a.processMono (v, osc.nextSmoothedValue());
    return x;
}
} // namespace model_tests
