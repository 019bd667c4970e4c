// The renderer's decay picture: octave-band decay times of a synthetic tail whose
// decay is known per band, and the picture drawn where its layout says.
#include "DecayPlot.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr std::array<double, 7> bandRt60 { 3.0, 2.4, 2.0, 1.6, 1.3, 1.0, 0.7 }; // seconds, 125 Hz .. 8 kHz

// One exponentially decaying tone at each octave-band centre, the band's RT60 each
// (-60 dB in energy after rt60 seconds), on both channels with different phases.
juce::AudioBuffer<float> syntheticTail (double seconds)
{
    juce::AudioBuffer<float> tail (2, (int) (seconds * rate));
    tail.clear();
    for (size_t b = 0; b < bandRt60.size(); ++b)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * decay_analysis::octaveCentres[b] / rate;
        const double perSample = std::pow (10.0, -3.0 / (bandRt60[b] * rate)); // amplitude: -60 dB over rt60
        double envelope = 0.1;
        for (int i = 0; i < tail.getNumSamples(); ++i, envelope *= perSample)
            for (int ch = 0; ch < 2; ++ch)
                tail.addSample (ch, i, (float) (envelope * std::sin (w * i + 1.3 * ch + (double) b)));
    }
    return tail;
}

juce::Colour pixel (const juce::Image& image, float x, float y) { return image.getPixelAt ((int) x, (int) y); }

// Largest difference of the three colour components.
int distance (juce::Colour a, juce::Colour b)
{
    return std::max (
        { std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}
} // namespace

TEST (DecayAnalysis, EachOctaveBandMeasuresItsOwnDecayTime)
{
    const auto decay = decay_analysis::analyse (syntheticTail (5.0), 0, rate);
    ASSERT_EQ (decay.bands.size(), bandRt60.size());
    for (size_t b = 0; b < bandRt60.size(); ++b)
    {
        SCOPED_TRACE (decay_analysis::octaveCentres[b]);
        EXPECT_EQ (decay.bands[b].centreHz, decay_analysis::octaveCentres[b]);
        ASSERT_TRUE (decay.bands[b].rt60.has_value());
        EXPECT_NEAR (*decay.bands[b].rt60, bandRt60[b], 0.02 * bandRt60[b]);
    }
    ASSERT_TRUE (decay.broadband.rt60.has_value());
    EXPECT_GT (*decay.broadband.rt60, bandRt60.back());
    EXPECT_LT (*decay.broadband.rt60, bandRt60.front());
}

TEST (DecayAnalysis, OctaveBandPassesItsCentreAndDampsTheNeighbours)
{
    const auto gainAt = [] (double hz)
    {
        std::vector<float> tone ((size_t) rate);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);
        const auto band = decay_analysis::octaveBand (tone.data(), (int) tone.size(), rate, 1000.0);
        double in = 0.0, out = 0.0;
        for (size_t i = tone.size() / 2; i < tone.size(); ++i)
        {
            in += (double) tone[i] * tone[i];
            out += band[i] * band[i];
        }
        return 10.0 * std::log10 (out / in);
    };
    EXPECT_NEAR (gainAt (1000.0), 0.0, 0.05);
    EXPECT_NEAR (gainAt (1000.0 * std::sqrt (2.0)), -9.0, 0.5);
    EXPECT_NEAR (gainAt (1000.0 / std::sqrt (2.0)), -9.0, 0.5);
    EXPECT_LT (gainAt (2000.0), -20.0);
    EXPECT_LT (gainAt (500.0), -20.0);
    EXPECT_LT (gainAt (8000.0), -60.0);
}

TEST (DecayPlot, DrawsTheCurvesLegendAndSpectrogramWhereTheLayoutSays)
{
    const auto tail = syntheticTail (5.0);
    const auto plot = decay_plot::draw (tail, 0, rate, "synthetic");
    ASSERT_EQ (plot.error, "");
    ASSERT_TRUE (plot.layout.has_value());
    const auto& layout = *plot.layout;
    EXPECT_EQ (plot.image.getWidth(), decay_plot::defaultWidth);
    EXPECT_EQ (plot.image.getHeight(), decay_plot::defaultHeight);
    EXPECT_FALSE (plot.image.hasAlphaChannel());
    EXPECT_GE (layout.seconds, 4.0); // the slowest band falls to -80 dB after 4 s
    EXPECT_LE (layout.seconds, 5.0);

    // Each legend patch in its curve's colour, each curve at its decay line.
    constexpr double t = 0.4; // curves 2 dB (8 pixels) apart or more
    for (int band = 0; band < (int) bandRt60.size(); ++band)
    {
        SCOPED_TRACE (band);
        const auto colour = decay_plot::curveColour (band);
        const auto swatch = layout.legendSwatch (band).toFloat().getCentre();
        EXPECT_LE (distance (pixel (plot.image, swatch.x, swatch.y), colour), 2);

        const float x = layout.xForTime (t);
        const float y = layout.yForLevel (-60.0 * t / bandRt60[(size_t) band]);
        int nearest = 255;
        for (float dy = -4.0f; dy <= 4.0f; dy += 1.0f)
            nearest = std::min (nearest, distance (pixel (plot.image, x, y + dy), colour));
        EXPECT_LE (nearest, 24) << "no curve pixel near " << x << ", " << y;
    }
    const auto allSwatch = layout.legendSwatch ((int) bandRt60.size()).toFloat().getCentre();
    EXPECT_LE (distance (pixel (plot.image, allSwatch.x, allSwatch.y), decay_plot::curveColour ((int) bandRt60.size())), 2);

    // Inside the decay panel away from the curves: the white background.
    EXPECT_EQ (pixel (plot.image, layout.xForTime (3.7), layout.yForLevel (-3.0)), juce::Colours::white);

    // The spectrogram: the 1 kHz tone is bright early and has faded by the end;
    // between the tones, early on, it is dark.
    const float y1k = layout.yForFrequency (1000.0);
    const auto early = pixel (plot.image, layout.xForTime (0.1), y1k);
    const auto late = pixel (plot.image, layout.xForTime (layout.seconds * 0.95), y1k);
    const auto between = pixel (plot.image, layout.xForTime (0.1), layout.yForFrequency (1400.0));
    EXPECT_GT (early.getPerceivedBrightness(), late.getPerceivedBrightness() + 0.3f);
    EXPECT_GT (early.getPerceivedBrightness(), between.getPerceivedBrightness() + 0.1f);
}

TEST (DecayPlot, TimeAxisFollowsTheDecay)
{
    juce::AudioBuffer<float> tail (1, (int) (10.0 * rate));
    juce::Random random (3);
    for (int i = 0; i < tail.getNumSamples(); ++i)
        tail.setSample (0, i, (random.nextFloat() - 0.5f) * (float) std::pow (10.0, -3.0 * i / (0.5 * rate)));
    const auto decay = decay_analysis::analyse (tail, 0, rate);
    ASSERT_TRUE (decay.broadband.rt60.has_value());
    EXPECT_NEAR (*decay.broadband.rt60, 0.5, 0.02);
    // -80 dB after about 0.67 s: the axis ends at the next step, not at 10 s.
    EXPECT_GE (decay_plot::shownSeconds (decay), 0.6);
    EXPECT_LE (decay_plot::shownSeconds (decay), 1.0);
}

TEST (DecayPlot, RefusesWhatItCannotDraw)
{
    const auto tail = syntheticTail (0.5);
    EXPECT_NE (decay_plot::draw (tail, tail.getNumSamples(), rate, "").error, "");
    EXPECT_NE (decay_plot::draw (tail, 0, rate, "", 100, 100).error, "");
    EXPECT_EQ (decay_plot::fontProblem(), "");
}
