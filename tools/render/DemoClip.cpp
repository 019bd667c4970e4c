/*
 * Synthesises the demo clip. Each helper returns one mono sound as a float vector at the fixed
 * sample rate, addMono mixes a sound into the stereo buffer at a start sample with a pan, and make
 * places the hits on a timeline and normalises the peak. The noise sounds draw from one Random
 * with a fixed seed, so every run gives the same clip. The calls in make must keep their order,
 * because each noise sound advances that generator.
 */
#include "DemoClip.h"
#include <cmath>

namespace demo_clip
{
namespace
{
constexpr double twoPi = 6.283185307179586;

void addMono (juce::AudioBuffer<float>& out, int start, const std::vector<float>& sound, float pan)
{
    // Constant-power pan: pan 0 is left only and 1 is right only, while 0.5 gives both gains cos
    // 45° ≈ 0.707, so the squares of the two gains always sum to 1.
    const float gainL = std::cos (pan * 0.5f * juce::MathConstants<float>::pi);
    const float gainR = std::sin (pan * 0.5f * juce::MathConstants<float>::pi);
    // Samples that would land past the buffer's end are dropped, so a sound placed near the end is
    // cut short.
    for (size_t i = 0; i < sound.size() && start + (int) i < out.getNumSamples(); ++i)
    {
        out.addSample (0, start + (int) i, sound[i] * gainL);
        out.addSample (1, start + (int) i, sound[i] * gainR);
    }
}

std::vector<float> kick()
{
    std::vector<float> s ((size_t) (0.5 * sampleRate));
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        // The pitch glides from 120 Hz down towards 45 Hz. Accumulating the phase sample by sample
        // keeps the sweep continuous, which sin(2π f t) with a changing f would not.
        phase += twoPi * (45.0 + 75.0 * std::exp (-t * 30.0)) / sampleRate;
        s[i] = (float) (0.9 * std::sin (phase) * std::exp (-t * 9.0));
    }
    return s;
}

std::vector<float> snare (juce::Random& random)
{
    std::vector<float> s ((size_t) (0.3 * sampleRate));
    double lp = 0.0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        const double noise = random.nextDouble() * 2.0 - 1.0;
        // A one-pole low-pass with coefficient 0.5 softens the white noise, and the decaying 190
        // Hz sine adds a tonal body.
        lp += 0.5 * (noise - lp);
        s[i] = (float) (0.5 * lp * std::exp (-t * 22.0) + 0.35 * std::sin (twoPi * 190.0 * t) * std::exp (-t * 30.0));
    }
    return s;
}

std::vector<float> hat (juce::Random& random)
{
    std::vector<float> s ((size_t) (0.08 * sampleRate));
    double previous = 0.0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double noise = random.nextDouble() * 2.0 - 1.0;
        s[i] = (float) (0.3 * (noise - previous) * std::exp (-(double) i / sampleRate * 60.0)); // first difference: bright
        previous = noise;
    }
    return s;
}

// Plucked string tone: decaying harmonics, upper ones faster.
std::vector<float> pluck (double frequency, double seconds)
{
    std::vector<float> s ((size_t) (seconds * sampleRate));
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        double v = 0.0;
        for (int h = 1; h <= 8; ++h)
            v += std::sin (twoPi * frequency * h * t) * std::exp (-t * (2.5 + 1.5 * h)) / h;
        // A 0.5 ms linear fade-in (t * 2000 reaches 1 at 0.5 ms) avoids a click at the onset.
        // Harmonic h decays at 2.5 + 1.5 h per second and is weighted 1 / h.
        s[i] = (float) (0.22 * v * std::min (1.0, t * 2000.0));
    }
    return s;
}

// Bell: inharmonic partials with long decays.
std::vector<float> bell (double frequency)
{
    const double ratios[] = { 1.0, 2.76, 5.40, 8.93 };
    std::vector<float> s ((size_t) (1.2 * sampleRate));
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        double v = 0.0;
        for (int p = 0; p < 4; ++p)
            v += std::sin (twoPi * frequency * ratios[p] * t) * std::exp (-t * (1.5 + 2.0 * p)) / (p + 1);
        // The fade-in takes a third of a millisecond; partial p decays at 1.5 + 2 p per second and
        // is weighted 1 / (p + 1).
        s[i] = (float) (0.25 * v * std::min (1.0, t * 3000.0));
    }
    return s;
}
} // namespace

juce::AudioBuffer<float> make()
{
    // Converts seconds to a sample index at the fixed rate, truncating.
    const auto at = [] (double seconds) { return (int) (seconds * sampleRate); };
    juce::AudioBuffer<float> clip (2, at (4.5));
    // Cleared because addMono only adds into the buffer.
    clip.clear();
    juce::Random random (2710);

    addMono (clip, at (0.0), kick(), 0.5f);
    addMono (clip, at (0.5), snare (random), 0.45f);
    for (int i = 0; i < 4; ++i)
        addMono (clip, at (1.0 + 0.25 * i), hat (random), 0.7f);
    addMono (clip, at (1.0), kick(), 0.5f);
    addMono (clip, at (1.5), snare (random), 0.55f);
    addMono (clip, at (2.0), pluck (220.0, 1.5), 0.3f);
    addMono (clip, at (2.02), pluck (261.63, 1.5), 0.5f);
    addMono (clip, at (2.04), pluck (329.63, 1.5), 0.7f);
    addMono (clip, at (3.2), bell (660.0), 0.6f);

    // Peak at -6 dBFS leaves room for the reverb's own energy.
    clip.applyGain (0.5f / std::max (clip.getMagnitude (0, clip.getNumSamples()), 1e-6f));
    return clip;
}
} // namespace demo_clip
