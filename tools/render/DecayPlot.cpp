/*
 * Draws the decay picture into a software image and writes it out as PNG. draw checks the fonts,
 * the size and the tail, runs the decay analysis, and derives a Layout from the shown time range
 * and the Nyquist frequency. It then paints the title, the decay panel (grid, Schroeder curves
 * clipped to the panel, and a legend with each entry's RT60) and the spectrogram panel (one
 * analysis frame per pixel column on a logarithmic frequency axis, plus a colour bar). Legend
 * entries number the octave bands first and all frequencies last; curveFor, curveColour, entryName
 * and rt60Summary all share that numbering. writePng encodes the whole image in memory, then fills
 * a temporary file and commits it.
 */
#include "DecayPlot.h"
#include "PartialFile.h"
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace decay_plot
{
namespace
{
// A fixed absolute folder: the typefaces are built from these files, not taken from the system
// font list, so the glyphs do not depend on what else is installed.
const juce::File fontFolder ("/usr/share/fonts/truetype/dejavu");
constexpr const char* regularFontFile = "DejaVuSans.ttf";
constexpr const char* boldFontFile = "DejaVuSans-Bold.ttf";

// Entries 0 .. 6 follow octaveCentres and the last one is all frequencies; with seven centres
// numEntries is 8 and broadbandEntry is 7.
constexpr int numEntries = (int) decay_analysis::octaveCentres.size() + 1; // the bands, then all frequencies
constexpr int broadbandEntry = numEntries - 1;

// Pixel margins around the two panels.
constexpr int leftMargin = 96, rightColumn = 250, topMargin = 80, betweenPanels = 92, bottomMargin = 52;
// Pixels kept free above the first legend row for the "RT60 (T30)" heading.
constexpr int legendHeader = 34;

const juce::Colour background (0xffffffff), ink (0xff1a1a1a), grid (0xffdcdcdc), frame (0xff606060);

// Holds the two typefaces. load has to succeed before plain or heavy are used, because both build
// their fonts from these pointers.
struct Fonts
{
    juce::Typeface::Ptr regular, bold;

    // Returns an empty string on success, otherwise the first problem found; the bold face is only
    // tried once the regular one has loaded.
    juce::String load()
    {
        const auto read = [] (const char* name, juce::Typeface::Ptr& target) -> juce::String
        {
            juce::MemoryBlock data;
            const auto file = fontFolder.getChildFile (name);
            // An empty file is treated like a missing one, so createSystemTypefaceFor is never
            // handed zero bytes.
            if (! file.loadFileAsData (data) || data.isEmpty())
                return "missing font " + file.getFullPathName() + " (Debian: fonts-dejavu-core)";
            target = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
            return target != nullptr ? juce::String() : "cannot read font " + file.getFullPathName();
        };
        const auto problem = read (regularFontFile, regular);
        return problem.isNotEmpty() ? problem : read (boldFontFile, bold);
    }

    juce::Font plain (float height) const { return juce::Font (regular).withHeight (height); }
    juce::Font heavy (float height) const { return juce::Font (bold).withHeight (height); }
};

// Spectrogram colours from quiet to loud (dark violet through red to pale yellow).
juce::Colour heatColour (double fraction)
{
    static constexpr std::array<juce::uint32, 6> stops { 0xff000004, 0xff420a68, 0xff932667, 0xffdd513a, 0xfffca50a, 0xfffcffa4 };
    // Maps a fraction in 0 .. 1 onto the five intervals between the six stops, after clamping it;
    // for example, 0.5 gives position 2.5, halfway between stops 2 and 3.
    const double position = juce::jlimit (0.0, 1.0, fraction) * (double) (stops.size() - 1);
    // At fraction 1 the position is 5; capping `below` at 4 keeps below + 1 inside the table, and
    // the blend factor of 1 then gives exactly the last stop.
    const int below = std::min ((int) position, (int) stops.size() - 2);
    return juce::Colour (stops[(size_t) below])
        .interpolatedWith (juce::Colour (stops[(size_t) below + 1]), (float) (position - below));
}

// Axis step giving at most ten intervals over `range`.
double timeStep (double range)
{
    // Steps follow a 1-2-5 series. A range of 1.7 s gives 0.2 (8.5 intervals), because 0.1 would
    // give 17. The tolerance lets a range of exactly ten steps pass despite rounding, and ranges
    // above 500 s fall through to 100.
    for (const double step : { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0 })
        if (range / step <= 10.0 + 1e-9)
            return step;
    return 100.0;
}

juce::String secondsText (double seconds, double step)
{
    // The number of decimals follows the step, so a label shows no digits the step does not need:
    // 0.05 gives two, 0.2 gives one, 2 gives none.
    const int decimals = step >= 1.0 ? 0 : (step >= 0.1 ? 1 : 2);
    return juce::String (seconds, decimals);
}

juce::String entryName (int entry)
{
    if (entry == broadbandEntry)
        return "all";
    const double hz = decay_analysis::octaveCentres[(size_t) entry];
    // Truncating to int is enough because every centre is a whole number of Hz or kHz: 2000 gives
    // "2 kHz" and 500 gives "500 Hz".
    return hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + " kHz" : juce::String ((int) hz) + " Hz";
}

juce::String rt60Text (const std::optional<double>& rt60) { return rt60 ? juce::String (*rt60, 2) + " s" : juce::String ("n/a"); }

// The curve of legend entry `entry`; all frequencies for a band the decay lacks.
const decay_analysis::DecayCurve& curveFor (const decay_analysis::Decay& decay, int entry)
{
    // Falls back to the broadband curve when the analysis has fewer bands than the legend, so
    // decay.bands is never indexed past its end.
    return entry < (int) decay.bands.size() ? decay.bands[(size_t) entry] : decay.broadband;
}

void drawRotatedText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float width, float height)
{
    juce::Graphics::ScopedSaveState state (g);
    // Turning by minus a quarter turn about the centre makes the text read bottom to top. The box
    // is given in unrotated width and height and centred on the same point, so the rotation keeps
    // it in place.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    g.drawText (text, juce::Rectangle<float> (width, height).withCentre (centre), juce::Justification::centred, false);
}

void drawTimeAxis (juce::Graphics& g, const Layout& layout, juce::Rectangle<int> area, const Fonts& fonts)
{
    const double step = timeStep (layout.seconds);
    g.setFont (fonts.plain (14.0f));
    // Ticks run from 0 up to and including the shown end. shownSeconds rounds the range to a whole
    // step, so the last tick falls on the right edge; the tolerance absorbs rounding in k * step.
    for (int k = 0; k * step <= layout.seconds + 1e-9; ++k)
    {
        const double t = k * step;
        const float x = layout.xForTime (t);
        g.setColour (frame);
        g.drawVerticalLine ((int) std::round (x), (float) area.getBottom(), (float) area.getBottom() + 5.0f);
        g.setColour (ink);
        g.drawText (secondsText (t, step), juce::Rectangle<float> (x - 40.0f, (float) area.getBottom() + 6.0f, 80.0f, 18.0f),
                    juce::Justification::centredTop, false);
    }
    g.setFont (fonts.plain (16.0f));
    g.drawText ("Time (s)", area.withY (area.getBottom() + 26).withHeight (20), juce::Justification::centredTop, false);
}

void drawDecayPanel (juce::Graphics& g, const Layout& layout, const decay_analysis::Decay& decay, const Fonts& fonts)
{
    const auto area = layout.decayArea;
    g.setColour (ink);
    g.setFont (fonts.heavy (17.0f));
    g.drawText ("Energy decay per octave band (Schroeder integration)", area.withY (area.getY() - 30).withHeight (24),
                juce::Justification::centredLeft, false);

    // Grid and level axis: every 10 dB.
    g.setFont (fonts.plain (14.0f));
    // With topDb 0 and bottomDb -80 this draws nine lines, at 0, -10, ..., -80.
    for (double db = topDb; db >= bottomDb - 1e-9; db -= 10.0)
    {
        const float y = layout.yForLevel (db);
        g.setColour (grid);
        g.drawHorizontalLine ((int) std::round (y), (float) area.getX(), (float) area.getRight());
        g.setColour (ink);
        g.drawText (juce::String ((int) db), juce::Rectangle<float> ((float) area.getX() - 50.0f, y - 9.0f, 42.0f, 18.0f),
                    juce::Justification::centredRight, false);
    }
    const double step = timeStep (layout.seconds);
    g.setColour (grid);
    // Only the inner vertical lines are drawn, since k starts at 1 and stops short of the end; the
    // frame already marks 0 and the right edge.
    for (int k = 1; k * step < layout.seconds - 1e-9; ++k)
        g.drawVerticalLine ((int) std::round (layout.xForTime (k * step)), (float) area.getY(), (float) area.getBottom());
    g.setColour (ink);
    g.setFont (fonts.plain (16.0f));
    drawRotatedText (g, "Level (dB)", { (float) area.getX() - 70.0f, (float) area.getCentreY() }, (float) area.getHeight(),
                     20.0f);

    // The curves: all frequencies first (dashed), the bands over it.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        // Counting down paints the broadband curve (entry 7) first, so the band curves lie on top
        // of it.
        for (int entry = broadbandEntry; entry >= 0; --entry)
        {
            const auto& curve = curveFor (decay, entry);
            if (curve.levelsDb.empty())
                continue;
            juce::Path path;
            // One point per pixel column, from x = 0 to width inclusive, so the path reaches the
            // right edge; column x stands for x / width of the shown range.
            for (int x = 0; x <= area.getWidth(); ++x)
            {
                const double t = layout.seconds * (double) x / (double) area.getWidth();
                const double level = curve.levelAt (t);
                const juce::Point<float> point ((float) area.getX() + (float) x,
                                                layout.yForLevel (std::max (level, bottomDb - 10.0)));
                if (x == 0)
                    path.startNewSubPath (point);
                else
                    path.lineTo (point);
                // Stops once the curve has left the panel, since the point just added is already
                // below the visible area.
                if (level < bottomDb)
                    break;
            }
            g.setColour (curveColour (entry));
            if (entry == broadbandEntry)
            {
                // An 8 px dash and a 5 px gap set the broadband curve apart from the solid band
                // curves.
                const float dashes[] = { 8.0f, 5.0f };
                juce::Path dashed;
                juce::PathStrokeType (2.0f).createDashedStroke (dashed, path, dashes, 2);
                g.fillPath (dashed);
            }
            else
                g.strokePath (path, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
    }
    g.setColour (frame);
    // Expanding by one pixel puts the frame just outside the area, so it does not cover the curves
    // or the spectrogram pixels.
    g.drawRect (area.expanded (1), 1);
    drawTimeAxis (g, layout, area, fonts);

    // Legend: swatch, band, RT60.
    const auto legend = layout.legendArea;
    g.setColour (ink);
    g.setFont (fonts.heavy (16.0f));
    g.drawText ("RT60 (T30)", legend.withHeight (legendHeader - 10), juce::Justification::centredLeft, false);
    g.setFont (fonts.plain (15.0f));
    for (int entry = 0; entry < numEntries; ++entry)
    {
        // Swatch positions come from layout.legendSwatch, whose spacing is capped at 32 px, so a
        // tall legend does not spread its eight rows apart.
        const auto swatch = layout.legendSwatch (entry);
        g.setColour (curveColour (entry));
        g.fillRect (swatch);
        g.setColour (ink);
        const auto row = juce::Rectangle<int> (swatch.getRight() + 10, swatch.getCentreY() - 10,
                                               legend.getRight() - swatch.getRight() - 10, 20);
        g.drawText (entryName (entry), row, juce::Justification::centredLeft, false);
        // The RT60 sits right-aligned in the same row as the name, 8 px in from the legend's edge.
        g.drawText (rt60Text (curveFor (decay, entry).rt60), row.withTrimmedRight (8), juce::Justification::centredRight, false);
    }
}

void drawSpectrogramPanel (juce::Graphics& g, juce::Image& image, const Layout& layout, const juce::AudioBuffer<float>& audio,
                           int tailStart, double sampleRate, const Fonts& fonts)
{
    const auto area = layout.spectrumArea;
    g.setColour (ink);
    g.setFont (fonts.heavy (17.0f));
    g.drawText ("Spectrogram of the tail (short-time spectrum, Hann window)", area.withY (area.getY() - 30).withHeight (24),
                juce::Justification::centredLeft, false);

    // One frame per pixel column, centred on the column's time.
    std::vector<double> frameSeconds;
    // Frames are centred on column midpoints: with a 1000-pixel area and 2 s shown, column 0 is
    // analysed at 1 ms and column 999 at 1.999 s.
    for (int x = 0; x < area.getWidth(); ++x)
        frameSeconds.push_back (layout.seconds * ((double) x + 0.5) / (double) area.getWidth());
    const auto spectrum = decay_analysis::spectrogram (audio, tailStart, sampleRate, frameSeconds);

    std::vector<double> rowBins ((size_t) area.getHeight());
    for (int y = 0; y < area.getHeight(); ++y)
    {
        // Row 0 is the top, so y is flipped and taken at the row centre; the bottom row lies just
        // above lowestHz and the top row just below topHz.
        const double fraction = ((double) (area.getHeight() - 1 - y) + 0.5) / (double) area.getHeight();
        // On a logarithmic axis the frequency is lowestHz * (topHz / lowestHz)^fraction, and
        // dividing by binHz turns it into a fractional FFT bin. For example, fraction 0.5 with
        // topHz 20000 gives 1000 Hz, which is bin 42.7 at 48 kHz with 2048 points (23.4375 Hz per
        // bin).
        rowBins[(size_t) y] = lowestHz * std::pow (layout.topHz / lowestHz, fraction) / spectrum.binHz;
    }
    {
        // Pixels are written straight into the image; this BitmapData is released at the end of
        // the block, before the frame and labels are drawn through g.
        juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::writeOnly);
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto& levels = spectrum.levelsDb[(size_t) x];
            for (int y = 0; y < area.getHeight(); ++y)
            {
                const double bin = rowBins[(size_t) y];
                // Interpolates linearly between neighbouring bins; capping `below` at size - 2
                // keeps below + 1 inside the frame's levels.
                const auto below = std::min ((size_t) bin, levels.size() - 2);
                const double fraction = bin - (double) below;
                const double db = levels[below] + (levels[below + 1] - levels[below]) * fraction;
                // Levels run from 0 dB (the loudest bin) down to -200 dB. Dividing by the -90 dB
                // floor maps 0 dB to colour 1 and -90 dB to 0, and heatColour clamps anything
                // quieter to the darkest stop.
                pixels.setPixelColour (x, y, heatColour (1.0 - db / spectrumFloorDb));
            }
        }
    }

    g.setColour (frame);
    g.drawRect (area.expanded (1), 1);
    g.setFont (fonts.plain (14.0f));
    // Labels follow a 1-2-5 series, and the loop stops at the first one above topHz: a 22.05 kHz
    // Nyquist frequency still shows 20k, while a 16 kHz one ends at 10k.
    for (const double hz : { 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
    {
        if (hz > layout.topHz + 1e-6)
            break;
        const float y = layout.yForFrequency (hz);
        g.setColour (frame);
        g.drawHorizontalLine ((int) std::round (y), (float) area.getX() - 5.0f, (float) area.getX());
        g.setColour (ink);
        g.drawText (hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + "k" : juce::String ((int) hz),
                    juce::Rectangle<float> ((float) area.getX() - 52.0f, y - 9.0f, 44.0f, 18.0f),
                    juce::Justification::centredRight, false);
    }
    g.setFont (fonts.plain (16.0f));
    drawRotatedText (g, "Frequency (Hz)", { (float) area.getX() - 70.0f, (float) area.getCentreY() }, (float) area.getHeight(),
                     20.0f);
    drawTimeAxis (g, layout, area, fonts);

    // Colour scale.
    const auto bar = layout.colourBar;
    for (int y = 0; y < bar.getHeight(); ++y)
    {
        // The bar goes from loud at the top to the floor at the bottom, sampled at row centres
        // with the same dB-to-colour mapping as the pixels.
        g.setColour (heatColour (1.0 - ((double) y + 0.5) / (double) bar.getHeight()));
        g.fillRect (bar.getX(), bar.getY() + y, bar.getWidth(), 1);
    }
    g.setColour (frame);
    g.drawRect (bar.expanded (1), 1);
    g.setFont (fonts.plain (14.0f));
    // Ticks every 15 dB from 0 to -90 give seven labels, each placed linearly by db / floor.
    for (double db = 0.0; db >= spectrumFloorDb - 1e-9; db -= 15.0)
    {
        const float y = (float) bar.getY() + (float) (db / spectrumFloorDb) * (float) bar.getHeight();
        g.setColour (frame);
        g.drawHorizontalLine ((int) std::round (y), (float) bar.getRight(), (float) bar.getRight() + 5.0f);
        g.setColour (ink);
        g.drawText (juce::String ((int) db), juce::Rectangle<float> ((float) bar.getRight() + 8.0f, y - 9.0f, 40.0f, 18.0f),
                    juce::Justification::centredLeft, false);
    }
    g.setFont (fonts.plain (15.0f));
    g.drawText ("dB re loudest", juce::Rectangle<int> (bar.getX() - 10, bar.getY() - 26, 140, 20),
                juce::Justification::centredLeft, false);
}
} // namespace

// The space left after the fixed margins is split 55% to the decay panel and the rest to the
// spectrogram; the right column holds the legend and the colour bar. For 1200 x 800: plotWidth
// 854, panels 576, decay 316, spectrum 260.
Layout::Layout (int w, int h, double shown, double nyquistHz)
    : width (w), height (h), seconds (shown), topHz (std::min (highestHz, nyquistHz))
{
    const int plotWidth = w - leftMargin - rightColumn;
    const int panels = h - topMargin - betweenPanels - bottomMargin;
    const int decayHeight = panels * 55 / 100;
    decayArea = { leftMargin, topMargin, plotWidth, decayHeight };
    spectrumArea = { leftMargin, decayArea.getBottom() + betweenPanels, plotWidth, panels - decayHeight };
    legendArea = { decayArea.getRight() + 24, topMargin, rightColumn - 34, decayHeight };
    colourBar = { spectrumArea.getRight() + 24, spectrumArea.getY(), 18, spectrumArea.getHeight() };
}

float Layout::xForTime (double t) const
{
    // The spectrogram has the same x and width as decayArea, so this one mapping serves both time
    // axes.
    return (float) decayArea.getX() + (float) (t / seconds) * (float) decayArea.getWidth();
}

float Layout::yForLevel (double db) const
{
    // Linear, with topDb at the top edge and bottomDb at the bottom; -40 dB lands halfway down.
    return (float) decayArea.getY() + (float) ((topDb - db) / (topDb - bottomDb)) * (float) decayArea.getHeight();
}

float Layout::yForFrequency (double hz) const
{
    // Logarithmic, from lowestHz at the bottom edge to topHz at the top; this is the inverse of
    // the row mapping used when the pixels are filled.
    const double fraction = std::log (hz / lowestHz) / std::log (topHz / lowestHz);
    return (float) spectrumArea.getBottom() - (float) fraction * (float) spectrumArea.getHeight();
}

juce::Rectangle<int> Layout::legendSwatch (int entry) const
{
    // The height below the heading is shared evenly among the entries, at most 32 px each; each
    // swatch is 10 px tall and centred in its row.
    const int spacing = std::min (32, (legendArea.getHeight() - legendHeader) / numEntries);
    return { legendArea.getX() + 2, legendArea.getY() + legendHeader + entry * spacing + spacing / 2 - 5, 30, 10 };
}

juce::Colour curveColour (int entry)
{
    static constexpr std::array<juce::uint32, numEntries> colours {
        0xff1f77b4, 0xffff7f0e, 0xff2ca02c, 0xffd62728, 0xff9467bd, 0xff8c564b, 0xffe377c2, // 125 Hz .. 8 kHz
        0xff303030                                                                          // all frequencies
    };
    // An out-of-range entry is clamped to the nearest colour rather than read past the table.
    return juce::Colour (colours[(size_t) juce::jlimit (0, numEntries - 1, entry)]);
}

double shownSeconds (const decay_analysis::Decay& decay)
{
    double end = 0.0;
    for (int entry = 0; entry < numEntries; ++entry)
    {
        const auto& curve = curveFor (decay, entry);
        // For each curve this finds the first point below the panel's floor; its index divided by
        // curvePointsPerSecond is when the curve leaves the panel. A curve that never falls that
        // far counts with its full length.
        const auto below = std::find_if (curve.levelsDb.begin(), curve.levelsDb.end(), [] (double db) { return db < bottomDb; });
        end = std::max (end, (double) (below - curve.levelsDb.begin()) / decay_analysis::curvePointsPerSecond);
    }
    // The range never goes past the analysed tail, even when a curve runs longer.
    end = std::min (end, decay.seconds);
    // Applies when all curves are empty or start below the floor: the whole tail is shown, and at
    // least 10 ms, so the axis mappings never divide by zero.
    if (end <= 0.0)
        return std::max (decay.seconds, 0.01);
    const double step = timeStep (end);
    // Rounds up to a whole step so the last tick lands on the edge: 1.63 s gives step 0.2 and
    // becomes 1.8 s. The small subtraction keeps an exact multiple from growing by one step.
    return std::ceil (end / step - 1e-9) * step;
}

// Loads the fonts only to report whether they load, so a caller can refuse before rendering; the
// typefaces are then dropped.
juce::String fontProblem()
{
    Fonts fonts;
    return fonts.load();
}

Plot draw (const juce::AudioBuffer<float>& audio, int tailStart, double sampleRate, const juce::String& title, int width,
           int height)
{
    Plot plot;
    Fonts fonts;
    // The checks run in this order, so a missing font is reported even when the size is also too
    // small; each failure returns with the image left invalid.
    if (const auto problem = fonts.load(); problem.isNotEmpty())
    {
        plot.error = problem;
        return plot;
    }
    if (width < minimumWidth || height < minimumHeight)
    {
        plot.error = "a plot is at least " + juce::String (minimumWidth) + " x " + juce::String (minimumHeight) + " pixels";
        return plot;
    }
    if (tailStart < 0 || tailStart >= audio.getNumSamples() || sampleRate <= 0.0)
    {
        plot.error = "there is no tail to plot";
        return plot;
    }

    plot.decay = decay_analysis::analyse (audio, tailStart, sampleRate);
    // The shown time range depends on the analysed curves, which is why the analysis comes before
    // the layout.
    const Layout layout (width, height, shownSeconds (plot.decay), sampleRate / 2.0);
    plot.layout = layout;

    // A cleared software RGB image; drawing only through the software renderer gives the same
    // pixels for the same input.
    plot.image = juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (plot.image);
    g.fillAll (background);
    g.setColour (ink);
    g.setFont (fonts.heavy (22.0f));
    g.drawText (title, juce::Rectangle<int> (leftMargin, 12, width - leftMargin - 20, 30), juce::Justification::centredLeft,
                true);

    drawDecayPanel (g, layout, plot.decay, fonts);
    // Besides drawing through g, the spectrogram panel writes pixels into plot.image directly.
    drawSpectrogramPanel (g, plot.image, layout, audio, tailStart, sampleRate, fonts);
    return plot;
}

juce::String writePng (const juce::Image& image, const juce::File& file)
{
    const auto name = file.getFullPathName();
    if (! file.getParentDirectory().isDirectory())
        return "cannot write " + name + ": folder does not exist";
    // Encoding into memory first means a failed encode leaves no file behind, not even the
    // temporary one.
    juce::MemoryOutputStream encoded;
    if (! juce::PNGImageFormat().writeImageToStream (image, encoded))
        return "cannot write " + name;
    PartialFile partial (file);
    if (partial.error().isNotEmpty())
        return "cannot write " + name + ": " + partial.error();
    const auto* bytes = static_cast<const char*> (encoded.getData());
    // write may accept fewer bytes than it was given; the loop carries on from where it stopped
    // and retries on EINTR. A write of zero bytes is reported as an I/O error, so the loop cannot
    // spin.
    for (size_t done = 0; done < encoded.getDataSize();)
    {
        const auto written = ::write (partial.descriptor(), bytes + done, encoded.getDataSize() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return "cannot write " + name + ": " + juce::String::fromUTF8 (std::strerror (written < 0 ? errno : EIO));
        done += (size_t) written;
    }
    // The target name only shows the new file once commit has run; every earlier return leaves the
    // partial file uncommitted.
    if (const auto error = partial.commit(); error.isNotEmpty())
        return "cannot move the plot to " + name + ": " + error;
    return {};
}

juce::String rt60Summary (const decay_analysis::Decay& decay)
{
    juce::StringArray parts;
    // Band entries appear only when the analysis has that band; the broadband entry always
    // appears, last.
    for (int entry = 0; entry < numEntries; ++entry)
        if (entry == broadbandEntry || entry < (int) decay.bands.size())
            parts.add (entryName (entry) + " " + rt60Text (curveFor (decay, entry).rt60));
    return parts.joinIntoString (", ");
}
} // namespace decay_plot
