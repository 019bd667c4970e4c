/*
 * Measures the level and decay of rendered audio buffers, reading every channel of the buffer
 * without changing it. peak and rms summarise the whole buffer. reverberationTime validates its
 * input, then chains sampleEnergies, energyDecayCurve and reverberationTimeOfCurve. decayTime60
 * does its own backward integration and spans -5 to -25 dB between two crossing points instead of
 * fitting a line.
 */
#include "SignalStats.h"
#include <cmath>

namespace signal_stats
{
float peak (const juce::AudioBuffer<float>& buffer)
{
    // Starting at zero means a buffer with no channels or samples reports a peak of 0.
    float p = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        p = std::max (p, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return p;
}

float rms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    // With no channels or no samples the count is zero, so the division is skipped and 0 is
    // returned.
    const double count = (double) buffer.getNumChannels() * buffer.getNumSamples();
    return count > 0 ? (float) std::sqrt (sum / count) : 0.0f;
}

// Silence (gain 0) maps to the -200 dB floor instead of negative infinity.
float toDecibels (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }

std::optional<double> decayTime60 (const juce::AudioBuffer<float>& buffer, int tailStart, double sampleRate)
{
    const int n = buffer.getNumSamples() - tailStart;
    if (tailStart < 0 || n <= 0)
        return std::nullopt;

    // Schroeder backward integration of the summed energy.
    std::vector<double> remaining ((size_t) n + 1, 0.0);
    for (int i = n - 1; i >= 0; --i)
    {
        double e = 0.0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            e += (double) buffer.getSample (ch, tailStart + i) * buffer.getSample (ch, tailStart + i);
        // remaining[n] stays 0, so remaining[i] holds the energy from sample i to the end and
        // remaining[0] holds the total.
        remaining[(size_t) i] = remaining[(size_t) i + 1] + e;
    }
    if (remaining[0] <= 0.0)
        return std::nullopt;

    // The 1e-300 term keeps log10 finite once no energy remains, near the end of the tail.
    const auto levelAt = [&] (int i) { return 10.0 * std::log10 (remaining[(size_t) i] / remaining[0] + 1e-300); };
    int i5 = -1, i25 = -1;
    for (int i = 0; i < n; ++i)
    {
        const double db = levelAt (i);
        // Only the first -5 dB crossing is kept, while the -25 dB crossing ends the scan.
        if (i5 < 0 && db <= -5.0)
            i5 = i;
        if (db <= -25.0)
        {
            i25 = i;
            break;
        }
    }
    if (i5 < 0 || i25 < 0 || i25 <= i5)
        return std::nullopt;
    // The 20 dB span is scaled by 3 to reach 60 dB: 4800 samples at 48000 Hz is 0.1 s, giving 0.3
    // s.
    return 3.0 * (double) (i25 - i5) / sampleRate;
}

std::optional<double> reverberationTime (const juce::AudioBuffer<float>& buffer, int tailStart, double sampleRate)
{
    // An all-silent tail yields an empty curve, which reverberationTimeOfCurve rejects.
    if (tailStart < 0 || tailStart >= buffer.getNumSamples() || sampleRate <= 0.0)
        return std::nullopt;
    return reverberationTimeOfCurve (energyDecayCurve (sampleEnergies (buffer, tailStart)), sampleRate);
}

std::vector<double> sampleEnergies (const juce::AudioBuffer<float>& buffer, int tailStart)
{
    const int n = buffer.getNumSamples() - tailStart;
    if (tailStart < 0 || n <= 0)
        return {};
    std::vector<double> energies ((size_t) n, 0.0);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* samples = buffer.getReadPointer (ch, tailStart);
        for (int i = 0; i < n; ++i)
            energies[(size_t) i] += (double) samples[i] * samples[i];
    }
    return energies;
}

std::vector<double> energyDecayCurve (const std::vector<double>& energies)
{
    std::vector<double> levels (energies.size(), 0.0);
    double remaining = 0.0;
    // Counting down with i-- > 0 visits size-1 down to 0 without the unsigned index wrapping.
    for (size_t i = energies.size(); i-- > 0;)
    {
        remaining += energies[i];
        levels[i] = remaining;
    }
    // The negated comparison also rejects a NaN total.
    if (! (remaining > 0.0))
        return {};
    for (auto& level : levels)
        level = 10.0 * std::log10 (level / remaining + 1e-300);
    return levels;
}

std::optional<double> reverberationTimeOfCurve (const std::vector<double>& levelsDb, double sampleRate)
{
    const int n = (int) levelsDb.size();
    if (n == 0 || sampleRate <= 0.0)
        return std::nullopt;

    const auto firstBelow = [&] (double db, int from)
    {
        for (int i = from; i < n; ++i)
            if (levelsDb[(size_t) i] <= db)
                return i;
        return -1;
    };
    const int begin = firstBelow (-5.0, 0);
    const int end = begin < 0 ? -1 : firstBelow (-35.0, begin);
    // The fit needs at least three points, so a -35 dB crossing at begin or begin+1 is rejected.
    if (end <= begin + 1)
        return std::nullopt;

    // Least-squares slope of level over time, time counted from `begin` for precision.
    double sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
    const double count = (double) (end - begin + 1);
    for (int i = begin; i <= end; ++i)
    {
        const double t = (double) (i - begin) / sampleRate;
        const double level = levelsDb[(size_t) i];
        sumT += t;
        sumL += level;
        sumTT += t * t;
        sumTL += t * level;
    }
    const double slope = (count * sumTL - sumT * sumL) / (count * sumTT - sumT * sumT); // dB per second
    // Written as a negated comparison, so a flat, rising or NaN slope all give no result.
    if (! (slope < 0.0))
        return std::nullopt;
    // For example, a slope of -120 dB/s gives 0.5 s.
    return -60.0 / slope;
}

std::vector<double> windowEnergies (const juce::AudioBuffer<float>& buffer, int start, int windowSamples)
{
    std::vector<double> energies;
    // A trailing partial window is dropped: 1000 samples in windows of 256 from 0 give 3 energies,
    // leaving 232 samples unused.
    for (int w = start; w + windowSamples <= buffer.getNumSamples(); w += windowSamples)
    {
        double e = 0.0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = w; i < w + windowSamples; ++i)
                e += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        energies.push_back (e);
    }
    return energies;
}
} // namespace signal_stats
