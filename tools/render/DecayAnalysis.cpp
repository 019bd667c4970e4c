/*
 * Measures how a rendered tail decays, broadband and per octave band, and makes a coarse
 * spectrogram of it. analyse takes the samples from tailStart on and turns them into per-sample
 * energies. curveOf passes these through signal_stats to get a decay curve in dB, its
 * reverberation time and a thinned copy. For each octave band, every channel first runs through
 * three passes of the same one-octave biquad band-pass. spectrogram windows the channel sum around
 * the given times, transforms it with the radix-2 FFT and scales all frames against the one
 * loudest bin.
 */
#include "DecayAnalysis.h"
#include "SignalStats.h"
#include <cmath>
#include <complex>

namespace decay_analysis
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

struct BandPass
{
    // A band-pass with constant peak gain has the numerator alpha, 0, -alpha, so b1 is dropped.
    double b0 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0; // normalised by a0; b1 is zero

    BandPass (double sampleRate, double centreHz)
    {
        // RBJ cookbook, constant 0 dB peak gain, bandwidth one octave between the
        // -3 dB points: alpha = sin w0 sinh (ln 2 / 2 * BW * w0 / sin w0), BW = 1.
        const double w0 = 2.0 * pi * centreHz / sampleRate;
        // At 48 kHz with centre 1 kHz: w0 ≈ 0.1309, sin w0 ≈ 0.1305, and alpha ≈ 0.1305 ×
        // sinh(0.3476) ≈ 0.0463.
        constexpr double octaves = 1.0;
        const double alpha = std::sin (w0) * std::sinh (std::log (2.0) / 2.0 * octaves * w0 / std::sin (w0));
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos (w0) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    // Direct form I, in place.
    void run (std::vector<double>& x) const
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& sample : x)
        {
            // The b1 term is omitted; x1 is kept only to become x2 one sample later.
            const double y = b0 * sample + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = sample;
            y2 = y1;
            y1 = y;
            sample = y;
        }
    }
};

// The energies' decay curve, its T30 and a copy thinned to curvePointsPerSecond.
DecayCurve curveOf (const std::vector<double>& energies, double sampleRate, double centreHz)
{
    DecayCurve curve;
    curve.centreHz = centreHz;
    const auto levels = signal_stats::energyDecayCurve (energies);
    if (levels.empty())
        return curve;
    curve.rt60 = signal_stats::reverberationTimeOfCurve (levels, sampleRate);
    // `step` is the number of samples per kept point and may be fractional; each position is
    // truncated to an index.
    const double step = sampleRate / curvePointsPerSecond;
    for (double position = 0.0; position < (double) levels.size(); position += step)
        curve.levelsDb.push_back (levels[(size_t) position]);
    return curve;
}

// In-place iterative radix-2 FFT; x.size() is a power of two.
void fft (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        // Bit-reversal counter: j holds i with its bits reversed, stepped by carrying from the top
        // bit down; i < j swaps each pair once.
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    // Butterflies for lengths 2, 4, ..., n with twiddle factors e^(-2πik/length).
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * pi / (double) length;
        for (size_t k = 0; k < length / 2; ++k)
        {
            const std::complex<double> w (std::cos (angle * (double) k), std::sin (angle * (double) k));
            for (size_t i = k; i < n; i += length)
            {
                const auto u = x[i];
                const auto v = x[i + length / 2] * w;
                x[i] = u + v;
                x[i + length / 2] = u - v;
            }
        }
    }
}
} // namespace

std::vector<double> octaveBand (const float* samples, int numSamples, double sampleRate, double centreHz)
{
    // A negative numSamples gives an empty band.
    std::vector<double> band (samples, samples + std::max (0, numSamples));
    const BandPass section (sampleRate, centreHz);
    // Three passes of one section steepen the skirts; each pass's -3 dB points fall to -9 dB, so
    // the combined band is narrower than an octave.
    for (int i = 0; i < 3; ++i)
        section.run (band);
    return band;
}

double DecayCurve::levelAt (double seconds) const
{
    // Truncated to a point index; a time before 0 or past the curve reads as -300 dB, i.e.
    // silence.
    const double position = seconds * curvePointsPerSecond;
    if (levelsDb.empty() || position < 0.0 || position >= (double) levelsDb.size())
        return -300.0;
    return levelsDb[(size_t) position];
}

Decay analyse (const juce::AudioBuffer<float>& audio, int tailStart, double sampleRate)
{
    Decay decay;
    decay.sampleRate = sampleRate;
    const int n = audio.getNumSamples() - tailStart;
    // With a negative tailStart, an empty tail or no sample rate, only sampleRate is set and every
    // curve stays empty.
    if (tailStart < 0 || n <= 0 || sampleRate <= 0.0)
        return decay;
    decay.seconds = (double) n / sampleRate;

    decay.broadband = curveOf (signal_stats::sampleEnergies (audio, tailStart), sampleRate, 0.0);
    for (const double centre : octaveCentres)
    {
        // Band energies are summed over channels sample by sample.
        std::vector<double> energies ((size_t) n, 0.0);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const auto band = octaveBand (audio.getReadPointer (ch, tailStart), n, sampleRate, centre);
            for (size_t i = 0; i < band.size(); ++i)
                energies[i] += band[i] * band[i];
        }
        decay.bands.push_back (curveOf (energies, sampleRate, centre));
    }
    return decay;
}

Spectrogram spectrogram (const juce::AudioBuffer<float>& audio, int start, double sampleRate,
                         const std::vector<double>& frameSeconds)
{
    Spectrogram result;
    // The FFT size is at least sampleRate / 24 rounded up to a power of two: 48 kHz needs 2000,
    // giving 2048 and bins of about 23.4 Hz.
    result.fftSize = juce::nextPowerOfTwo ((int) std::ceil (sampleRate / 24.0));
    result.binHz = sampleRate / (double) result.fftSize;
    const int size = result.fftSize;
    const int bins = size / 2 + 1;

    std::vector<double> window ((size_t) size);
    double windowSum = 0.0;
    for (int i = 0; i < size; ++i)
    {
        // A periodic Hann window; the square of its sum divides each bin's power.
        window[(size_t) i] = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) size);
        windowSum += window[(size_t) i];
    }

    std::vector<std::complex<double>> x ((size_t) size);
    double loudest = 0.0;
    std::vector<std::vector<double>> powers;
    for (const double centre : frameSeconds)
    {
        // Each frame is centred `centre` seconds after `start`; samples before `start` or past the
        // end count as zero.
        const int first = start + (int) std::llround (centre * sampleRate) - size / 2;
        for (int i = 0; i < size; ++i)
        {
            const int at = first + i;
            double sum = 0.0;
            if (at >= start && at < audio.getNumSamples())
                for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                    sum += audio.getSample (ch, at);
            x[(size_t) i] = { sum * window[(size_t) i], 0.0 };
        }
        fft (x);
        std::vector<double> power ((size_t) bins);
        for (int b = 0; b < bins; ++b)
        {
            // Channels are summed, not averaged, before windowing.
            power[(size_t) b] = std::norm (x[(size_t) b]) / (windowSum * windowSum);
            loudest = std::max (loudest, power[(size_t) b]);
        }
        powers.push_back (std::move (power));
    }

    // A second pass, because the reference is the loudest bin over all frames: 0 dB is that bin,
    // the floor is -200 dB, an all-silent input gives -200 everywhere, and 1e-30 keeps the log of
    // a zero bin finite.
    for (const auto& power : powers)
    {
        std::vector<float> levels ((size_t) bins);
        for (int b = 0; b < bins; ++b)
            levels[(size_t) b] =
                loudest > 0.0 ? (float) std::max (-200.0, 10.0 * std::log10 (power[(size_t) b] / loudest + 1e-30)) : -200.0f;
        result.levelsDb.push_back (std::move (levels));
    }
    return result;
}
} // namespace decay_analysis
