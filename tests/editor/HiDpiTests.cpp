// The window on HiDPI screens: the sharp (2x) images are the same drawing as the 1x
// ones, the panel drawn at twice the size has edges as steep as at 1x (measured as the
// 10-90 % ramp width), the chosen panel size multiplies the host's scale with every hit
// area following, and the choice is remembered for the user (in the test HOME).
#include "EditorArt.h"
#include "EditorTestSupport.h"
#include "PanelLayout.h"
#include "PanelSize.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/TestSandbox.h"
#include <algorithm>
#include <cmath>
#include <iostream>

using namespace editor_testing;
using Processor = AmbrelHX2710AudioProcessor;
using Editor = AmbrelHX2710AudioProcessorEditor;

namespace
{
// The median width, in the picture's pixels, of the strong edges crossed by the rows
// of `area`: every monotonic rise or fall of perceived brightness by at least
// `minContrast`, measured between its 10 % and 90 % points (linearly interpolated).
// The median follows the printed and machined edges, not the few soft shadows.
double edgeRamp (const juce::Image& picture, juce::Rectangle<int> area, float minContrast, int* edges = nullptr)
{
    std::vector<double> widths;
    std::vector<float> row;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        row.clear();
        for (int x = area.getX(); x < area.getRight(); ++x)
            row.push_back (picture.getPixelAt (x, y).getPerceivedBrightness());

        for (const bool falling : { false, true })
        {
            std::vector<float> v (row);
            if (falling)
                std::reverse (v.begin(), v.end());
            size_t start = 0;
            while (start + 1 < v.size())
            {
                size_t end = start;
                while (end + 1 < v.size() && v[end + 1] >= v[end])
                    ++end;
                const float lo = v[start], hi = v[end];
                if (end > start && hi - lo >= minContrast)
                {
                    const auto crossing = [&] (float level)
                    {
                        for (size_t i = start; i < end; ++i)
                            if (v[i + 1] >= level && v[i + 1] > v[i])
                                return (double) i + (double) (level - v[i]) / (double) (v[i + 1] - v[i]);
                        return (double) end;
                    };
                    widths.push_back (crossing (lo + 0.9f * (hi - lo)) - crossing (lo + 0.1f * (hi - lo)));
                }
                start = end + 1;
            }
        }
    }
    if (edges != nullptr)
        *edges = (int) widths.size();
    if (widths.empty())
        return 0.0;
    std::nth_element (widths.begin(), widths.begin() + (long) widths.size() / 2, widths.end());
    return widths[widths.size() / 2];
}

class HiDpiTest : public ::testing::Test
{
protected:
    void SetUp() override { forgetPanelSize(); }
    void TearDown() override
    {
        editor.reset();
        dispatchPendingMessages();
        forgetPanelSize();
    }

    static void forgetPanelSize()
    {
        if (testing_support::documentsAreTemporary())
            PanelSize::settingsFile().deleteFile();
    }

    Editor& open()
    {
        editor = std::make_unique<Editor> (processor);
        editor->stopTimer();
        return *editor;
    }

    Processor processor;
    std::unique_ptr<Editor> editor;
};
} // namespace

TEST (EditorArt, SharpVersionsAreTheSameDrawingAtTwiceTheSize)
{
    // Every 2x image, averaged over 2 x 2 blocks, is its 1x image: same place, same
    // colours, same frames; only edges and soft shadows may differ a little.
    for (const auto& entry : EditorArt::images)
    {
        const auto one = EditorArt::get (entry.id, 1);
        const auto two = EditorArt::get (entry.id, 2);
        ASSERT_TRUE (two.isValid()) << EditorArt::fileName (entry.id, 2);
        ASSERT_EQ (two.getWidth(), 2 * entry.width) << EditorArt::fileName (entry.id, 2);
        ASSERT_EQ (two.getHeight(), 2 * entry.height) << EditorArt::fileName (entry.id, 2);

        const juce::Image::BitmapData a (one, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (two, juce::Image::BitmapData::readOnly);
        double difference = 0.0;
        int worst = 0;
        for (int y = 0; y < entry.height; ++y)
            for (int x = 0; x < entry.width; ++x)
            {
                const auto p = a.getPixelColour (x, y);
                int level[4] = {};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                    {
                        const auto q = b.getPixelColour (2 * x + dx, 2 * y + dy);
                        // Premultiplied, as they are blended.
                        level[0] += q.getAlpha();
                        level[1] += (int) (q.getRed() * q.getFloatAlpha());
                        level[2] += (int) (q.getGreen() * q.getFloatAlpha());
                        level[3] += (int) (q.getBlue() * q.getFloatAlpha());
                    }
                const int d =
                    (std::abs (level[0] / 4 - p.getAlpha()) + std::abs (level[1] / 4 - (int) (p.getRed() * p.getFloatAlpha()))
                     + std::abs (level[2] / 4 - (int) (p.getGreen() * p.getFloatAlpha()))
                     + std::abs (level[3] / 4 - (int) (p.getBlue() * p.getFloatAlpha())))
                    / 4;
                difference += d;
                worst = std::max (worst, d);
            }
        EXPECT_LT (difference / (entry.width * entry.height), 2.5) << EditorArt::fileName (entry.id, 2) << " worst " << worst;
    }
}

TEST_F (HiDpiTest, PanelAtOneAndAHalfAndTwiceTheSizeIsAsSharpAsAtOne)
{
    auto& e = open();
    e.getKnob (Processor::reverbIndex).setValue (0.73, juce::dontSendNotification);
    const auto atOne = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);

    // Printed captions, knob ticks and pointers, the selector's captions.
    const juce::Rectangle<int> areas[] = {
        { 10, 102, 305, 14 },
        PanelLayout::reverbKnob,
        PanelLayout::dryLevelKnob,
        { PanelLayout::typeSelector.getX() + 95, PanelLayout::typeSelector.getY(), 60, 80 },
    };
    const auto onScreen = [] (juce::Rectangle<int> r, float scale) { return (r.toFloat() * scale).toNearestInt(); };

    // At 2x the sharp images land pixel for pixel; at 1.5x they are resampled by 0.75,
    // which widens a ramp a little (still narrower than 1x per panel pixel).
    const std::pair<float, double> scales[] = { { 1.5f, 1.35 }, { 2.0f, 1.25 } };
    for (const auto& [scale, widestRatio] : scales)
    {
        const auto scaledPicture = e.createComponentSnapshot (e.getLocalBounds(), true, scale);
        ASSERT_EQ (scaledPicture.getWidth(), juce::roundToInt (PanelLayout::width * scale));

        // What the window showed before there were sharp images: the 1x art magnified.
        juce::Image magnified (juce::Image::ARGB, scaledPicture.getWidth(), scaledPicture.getHeight(), true);
        {
            juce::Graphics g (magnified);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.drawImageAt (atOne, 0, 0);
        }

        for (const auto& area : areas)
        {
            int edgesOne = 0, edgesScaled = 0;
            const double one = edgeRamp (atOne, area, 0.3f, &edgesOne);
            const double sharp = edgeRamp (scaledPicture, onScreen (area, scale), 0.3f, &edgesScaled);
            const double blurred = edgeRamp (magnified, onScreen (area, scale), 0.3f);
            std::cout << "[ ramp ] x" << scale << " " << area.toString() << ": 1x " << one << " px (" << edgesOne
                      << " edges), drawn " << sharp << " device px (" << edgesScaled << " edges), 1x magnified " << blurred
                      << " device px\n";
            ASSERT_GT (edgesOne, 20) << area.toString();
            ASSERT_GT (edgesScaled, edgesOne) << area.toString();
            EXPECT_LE (sharp, one * widestRatio) << scale << " " << area.toString();
            EXPECT_LT (sharp, blurred * 0.8) << scale << " " << area.toString();
        }
    }
}

TEST_F (HiDpiTest, AtTwiceTheSizeTheSharpImagesAreDrawnPixelForPixel)
{
    auto& e = open();
    auto& knob = e.getKnob (Processor::toneIndex);
    knob.setValue (0.37, juce::dontSendNotification);
    const auto picture = e.createComponentSnapshot (e.getLocalBounds(), true, 2.0f);

    const auto samePixels = [&picture] (const juce::Image& source, juce::Rectangle<int> from, juce::Point<int> to)
    {
        int differing = 0;
        for (int y = 0; y < from.getHeight(); ++y)
            for (int x = 0; x < from.getWidth(); ++x)
                differing += picture.getPixelAt (to.x + x, to.y + y) != source.getPixelAt (from.getX() + x, from.getY() + y);
        return differing;
    };

    // The panel where no control sits, and the TONE knob's frame for its value.
    const auto panel = EditorArt::get (EditorArt::Id::background, 2);
    for (const auto& area : { juce::Rectangle<int> (0, 90, 325, 30), juce::Rectangle<int> (170, 380, 60, 70) })
        EXPECT_EQ (samePixels (panel, area * 2, area.getPosition() * 2), 0) << area.toString();

    const auto strip = EditorArt::get (EditorArt::Id::toneKnob, 2);
    const int frame = knob.getFrameForCurrentValue();
    const juce::Rectangle<int> frameArea (0, frame * 128, 128, 128);
    EXPECT_EQ (samePixels (strip, frameArea, PanelLayout::toneKnob.getPosition() * 2), 0) << "frame " << frame;
}

TEST_F (HiDpiTest, PanelSizeMultipliesTheHostScaleAndEveryHitAreaFollows)
{
    auto& e = open();
    juce::Component host;
    host.setBounds (0, 0, 2000, 2000);
    host.setVisible (true);
    host.addAndMakeVisible (e);

    struct Row
    {
        juce::Point<int> panelPoint;
        juce::Component* expected;
    };
    const Row rows[] = {
        { { 34, 17 }, &e.getFileButton() },
        { { 48, 154 }, &e.getKnob (Processor::reverbIndex) },
        { { 277, 154 }, &e.getKnob (Processor::dryLevelIndex) },
        { { 140, 251 }, &e.getReverbTypeKnob() }, // the HALL caption
        { { 265, 405 }, &e.getBypassButton() },
        { { 290, 73 }, &e.getStereoOnButton() },
        { { 60, 400 }, &e.getAboutShowButton() },
        { { 300, 200 }, &e }, // the panel itself, where the size menu opens
    };
    for (const float hostScale : { 1.0f, 1.5f })
        for (const int percent : PanelSize::choices)
        {
            e.setScaleFactor (hostScale);
            e.setPanelSize (percent);
            const float scale = hostScale * (float) percent / 100.0f;
            const auto onScreen = host.getLocalArea (&e, e.getLocalBounds().toFloat());
            EXPECT_FLOAT_EQ (onScreen.getWidth(), PanelLayout::width * scale) << hostScale << " x " << percent << " %";
            EXPECT_FLOAT_EQ (onScreen.getHeight(), PanelLayout::height * scale) << hostScale << " x " << percent << " %";
            EXPECT_EQ (e.getWidth(), PanelLayout::width);
            for (const auto& r : rows)
                EXPECT_EQ (host.getComponentAt ((r.panelPoint.toFloat() * scale).toInt()), r.expected)
                    << hostScale << " x " << percent << " % at " << r.panelPoint.toString();
        }
}

TEST_F (HiDpiTest, PanelSizeIsRememberedForTheNextWindowOnlyWhenItIsAChoice)
{
    ASSERT_TRUE (testing_support::documentsAreTemporary());
    EXPECT_EQ (open().getPanelSize(), 100);
    EXPECT_TRUE (PanelSize::settingsFile().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));

    editor->setPanelSize (150);
    EXPECT_TRUE (PanelSize::settingsFile().existsAsFile());
    editor->setPanelSize (120); // not offered: ignored
    EXPECT_EQ (editor->getPanelSize(), 150);

    const auto& reopened = open();
    EXPECT_EQ (reopened.getPanelSize(), 150);
    EXPECT_FLOAT_EQ (reopened.getTransform().mat00, 1.5f);

    // A settings file with a size never offered opens at 100 %.
    ASSERT_TRUE (PanelSize::settingsFile().replaceWithText (
        PanelSize::settingsFile().loadFileAsString().replace ("\"150\"", "\"175\""), false, false, "\n"));
    EXPECT_EQ (open().getPanelSize(), 100);
}
