// Shared helpers of the reverb model tests: signals and block-wise runs.
#pragma once

#include "SignalStats.h"
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace model_tests
{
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
} // namespace model_tests
