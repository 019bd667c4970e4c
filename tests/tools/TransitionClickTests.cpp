// Clicks at parameter changes, measured. A 440 Hz sine at -12 dBFS (48 kHz, stereo)
// runs through the renderer's offline path, and one second in a timed change acts.
// In the 50 ms from 5 ms before the moment the change acts (for an algorithm switch
// that is when the switch starts, 50 ms after the change) the test measures the
// largest sample-to-sample step and the energy between 2 and 20 kHz, and compares
// them with renders without the change:
//   - no change: the old setting throughout, same window;
//   - new setting: the new setting throughout, same window; where the change starts
//     a model from an empty tank (a switch, turning the effect on) the new setting's
//     render 5 to 55 ms after its start instead, which is what that model sounds like
//     while the crossfade or ramp brings it in;
//   - the dry input (effect off), which a ramp or crossfade passes through.
// A click shows as a step and high-band energy above all of them.
//
// Where the design promises smoothness (the algorithm crossfade, the on/off ramp and
// the WetLevel/DryLevel glides) the change may raise neither by more than the margins
// below over the loudest of those renders. Reverb, Tone and StereoOn act at once by
// design (StereoOn clears the tank); they are measured and reported only.
#include "OfflineRenderer.h"
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using P = AmbrelHX2710AudioProcessor;
using Settings = std::array<float, P::numHostParameters>;

constexpr double rate = 48000.0;
constexpr int changeAt = 48000;    // 1 s: the tanks are full of the sine by then
constexpr int switchDelay = 2400;  // the processor's 50 ms
constexpr int windowLead = 240;    // 5 ms
constexpr int windowLength = 2400; // 50 ms: a 2048-sample ramp or crossfade fits
constexpr int totalSamples = changeAt + switchDelay + windowLength;

// Margins over the loudest reference where the design promises smoothness. Measured
// (table in the README): never above it, step ratio at most 1.00. With the on/off ramp,
// the switch crossfade or the level glides made instantaneous the same rows rise by 5
// to 21 dB and their step ratios reach 1.3 to 15. Of the changes that act at once,
// StereoOn (which clears the tank) and Plate's Reverb 1 -> 0 reach +21 dB and 13.5.
constexpr double maxHighBandRiseDb = 3.0;
constexpr double maxStepRatio = 1.2;

const juce::AudioBuffer<float>& sine()
{
    static const auto buffer = []
    {
        juce::AudioBuffer<float> b (2, totalSamples);
        const float amplitude = juce::Decibels::decibelsToGain (-12.0f);
        for (int i = 0; i < totalSamples; ++i)
        {
            const float v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
            b.setSample (0, i, v);
            b.setSample (1, i, v);
        }
        return b;
    }();
    return buffer;
}

juce::AudioBuffer<float> render (const Settings& start, int index, float value)
{
    P processor;
    for (int i = 0; i < P::numHostParameters; ++i)
        offline::setHostParameter (processor, i, start[(size_t) i]);
    offline::RenderRequest request;
    request.sampleRate = rate;
    if (index >= 0)
        request.changes.push_back ({ changeAt, index, value });
    return offline::render (processor, sine(), request);
}

// Renders without a change, each made once.
const juce::AudioBuffer<float>& steadyRender (const Settings& settings)
{
    static std::map<Settings, juce::AudioBuffer<float>> renders;
    auto found = renders.find (settings);
    if (found == renders.end())
        found = renders.emplace (settings, render (settings, -1, 0.0f)).first;
    return found->second;
}

// Audio-EQ cookbook section, double precision.
struct Section
{
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Section make (bool highPass, double hz, double q)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz / rate;
        const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w), a0 = 1.0 + alpha;
        const double k = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
        return { k / a0, (highPass ? -2.0 : 2.0) * k / a0, k / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
    }

    double operator() (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct Measure
{
    float step = 0.0f;     // largest |x[n] - x[n-1]|, either channel
    double highBand = 0.0; // energy 2..20 kHz, both channels
};

// The window from 5 ms before `actsAt`, 50 ms long.
Measure measure (const juce::AudioBuffer<float>& out, int actsAt)
{
    const int from = actsAt - windowLead, to = from + windowLength;
    Measure m;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        // 4th-order Butterworth high-pass at 2 kHz and 2nd-order low-pass at 20 kHz,
        // run from the start so that they have settled.
        Section band[] = { Section::make (true, 2000.0, 0.5411961), Section::make (true, 2000.0, 1.3065630),
                           Section::make (false, 20000.0, 0.7071068) };
        const float* x = out.getReadPointer (ch);
        for (int i = 0; i < to; ++i)
        {
            double y = x[i];
            for (auto& section : band)
                y = section (y);
            if (i >= from)
            {
                m.highBand += y * y;
                m.step = std::max (m.step, std::abs (x[i] - x[std::max (i - 1, 0)]));
            }
        }
    }
    return m;
}

struct Row
{
    std::string algorithm, change;
    bool smoothByDesign;
    Measure changed, before, after, dry;

    float loudestStep() const { return std::max ({ before.step, after.step, dry.step }); }
    double stepRatio() const { return changed.step / loudestStep(); }
    double riseDb() const { return decibels (changed.highBand / std::max ({ before.highBand, after.highBand, dry.highBand })); }
    double riseOverBeforeDb() const { return decibels (changed.highBand / before.highBand); }
    static double decibels (double ratio) { return 10.0 * std::log10 (ratio); }
};

Row measureChange (int algorithm, std::string what, int index, float from, float to, bool smoothByDesign)
{
    Settings start {};
    for (int i = 0; i < P::numHostParameters; ++i)
        start[(size_t) i] = P::defaultParameterValue (i);
    start[P::reverbTypeIndex] = Algorithms::typeForIndex (algorithm);
    start[(size_t) index] = from;
    auto end = start;
    end[(size_t) index] = to;
    auto off = start;
    off[P::onBypassIndex] = 0.0f;

    const bool switches = index == P::reverbTypeIndex;
    const bool startsEmpty = switches || (index == P::onBypassIndex && to > 0.0f);
    const int actsAt = changeAt + (switches ? switchDelay : 0);
    return { Algorithms::table[(size_t) algorithm].name,
             std::move (what),
             smoothByDesign,
             measure (render (start, index, to), actsAt),
             measure (steadyRender (start), actsAt),
             measure (steadyRender (end), startsEmpty ? 2 * windowLead : actsAt),
             measure (steadyRender (off), actsAt) };
}

std::string number (double v, int decimals, bool sign = false)
{
    char text[32];
    std::snprintf (text, sizeof text, sign ? "%+.*f" : "%.*f", decimals, v);
    return text;
}
} // namespace

TEST (TransitionClicks, CrossfadesRampsAndLevelGlidesAddNoStepOrHighBandEnergy)
{
    std::vector<Row> rows;
    for (int a = 0; a < Algorithms::count; ++a)
        for (int b = 0; b < Algorithms::count; ++b)
            if (a != b)
                rows.push_back (measureChange (a, std::string ("switch to ") + Algorithms::table[(size_t) b].name,
                                               P::reverbTypeIndex, Algorithms::typeForIndex (a), Algorithms::typeForIndex (b),
                                               true));

    struct Jump
    {
        const char* what;
        int index;
        float from, to;
        bool smoothByDesign;
    };
    const Jump jumps[] = {
        { "on -> off", P::onBypassIndex, 1.0f, 0.0f, true },
        { "off -> on", P::onBypassIndex, 0.0f, 1.0f, true },
        { "wetLevel 0 -> 1", P::wetLevelIndex, 0.0f, 1.0f, true },
        { "wetLevel 1 -> 0", P::wetLevelIndex, 1.0f, 0.0f, true },
        { "dryLevel 0 -> 1", P::dryLevelIndex, 0.0f, 1.0f, true },
        { "dryLevel 1 -> 0", P::dryLevelIndex, 1.0f, 0.0f, true },
        { "reverb 0 -> 1", P::reverbIndex, 0.0f, 1.0f, false },
        { "reverb 1 -> 0", P::reverbIndex, 1.0f, 0.0f, false },
        { "tone 0 -> 1", P::toneIndex, 0.0f, 1.0f, false },
        { "tone 1 -> 0", P::toneIndex, 1.0f, 0.0f, false },
        { "stereoOn off -> on", P::stereoOnIndex, 0.0f, 1.0f, false },
        { "stereoOn on -> off", P::stereoOnIndex, 1.0f, 0.0f, false },
    };
    for (int a = 0; a < Algorithms::count; ++a)
        for (const auto& j : jumps)
            rows.push_back (measureChange (a, j.what, j.index, j.from, j.to, j.smoothByDesign));

    std::string table =
        "| algorithm | change | step with change | step, no change | step, new setting | step ratio | 2-20 kHz vs no change | vs loudest reference |\n"
        "|---|---|---|---|---|---|---|---|\n";
    for (const auto& r : rows)
        table += "| " + r.algorithm + " | " + r.change + (r.smoothByDesign ? "" : " (at once)") + " | "
                 + number (r.changed.step, 4) + " | " + number (r.before.step, 4) + " | " + number (r.after.step, 4) + " | "
                 + number (r.stepRatio(), 2) + " | " + number (r.riseOverBeforeDb(), 1, true) + " dB | "
                 + number (r.riseDb(), 1, true) + " dB |\n";
    std::printf ("Largest step of the dry input: %s\n\n%s", number (rows[0].dry.step, 4).c_str(), table.c_str());

    for (const auto& r : rows)
        if (r.smoothByDesign)
        {
            EXPECT_LE (r.riseDb(), maxHighBandRiseDb) << r.algorithm << ", " << r.change;
            EXPECT_LE (r.stepRatio(), maxStepRatio) << r.algorithm << ", " << r.change;
        }
}
