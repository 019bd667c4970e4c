// The panel's transient readings: a knob's value shows in the strip below the knobs
// while the knob is hovered or dragged (in the host's 0-10 scale, the levels also in
// dB) and nowhere else, and the selected algorithm's caption is lit. Mouse events reach
// the knob and then its listeners, in the framework's order.
#include "EditorArt.h"
#include "EditorTestSupport.h"
#include "PanelLayout.h"
#include "PanelSize.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/TestSandbox.h"

using namespace editor_testing;
using Processor = AmbrelHX2710AudioProcessor;
using Editor = AmbrelHX2710AudioProcessorEditor;

namespace
{
class PanelReadingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (testing_support::documentsAreTemporary())
            PanelSize::settingsFile().deleteFile();
        editor = std::make_unique<Editor> (processor);
        editor->stopTimer();
    }
    void TearDown() override
    {
        editor.reset();
        dispatchPendingMessages();
    }

    // As the framework delivers a mouse event: to the knob, then to its listeners.
    enum class Kind
    {
        enter,
        down,
        drag,
        up,
        exit
    };
    void deliver (juce::Slider& knob, Kind kind, juce::Point<float> at, juce::Point<float> downAt = { -1.0f, -1.0f })
    {
        const auto e = mouseAt (knob, at, downAt);
        auto& listener = static_cast<juce::MouseListener&> (editor->getValueReadout());
        switch (kind)
        {
            case Kind::enter:
                knob.mouseEnter (e);
                listener.mouseEnter (e);
                break;
            case Kind::down:
                knob.mouseDown (e);
                listener.mouseDown (e);
                break;
            case Kind::drag:
                knob.mouseDrag (e);
                listener.mouseDrag (e);
                break;
            case Kind::up:
                knob.mouseUp (e);
                listener.mouseUp (e);
                break;
            case Kind::exit:
                knob.mouseExit (e);
                listener.mouseExit (e);
                break;
        }
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    Processor processor;
    std::unique_ptr<Editor> editor;
};

// Pixels that differ between two pictures outside `allowed`.
int differingOutside (const juce::Image& a, const juce::Image& b, std::initializer_list<juce::Rectangle<int>> allowed)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            bool inside = false;
            for (const auto& r : allowed)
                inside = inside || r.contains (x, y);
            if (! inside && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
        }
    return count;
}
} // namespace

TEST (ValueReadout, LevelsReadInDecibelsOfTheirGain)
{
    // The level's gain is twice its value: 0.5 is unity.
    const std::pair<double, const char*> levels[] = {
        { 0.5, "0.0 dB" }, { 1.0, "+6.0 dB" }, { 0.25, "-6.0 dB" }, { 0.05, "-20.0 dB" }, { 0.0, "-inf dB" },
    };
    for (const auto& [value, text] : levels)
        EXPECT_EQ (ValueReadout::levelDecibels (value), text) << value;
}

TEST_F (PanelReadingsTest, HoveringOrDraggingAKnobShowsItsValueInTheReadoutStripOnly)
{
    // The host's text for the value (0 to 10, two decimals), the levels also in dB.
    struct Row
    {
        int parameter;
        const char* caption;
        bool isLevel;
        double value;
        const char* shown;
    };
    const Row rows[] = {
        { Processor::reverbIndex, "REVERB", false, 0.73, "REVERB 7.30" },
        { Processor::toneIndex, "TONE", false, 0.5, "TONE 5.00" },
        { Processor::wetLevelIndex, "WET LEVEL", true, 0.25, "WET LEVEL 2.50 \xc2\xb7 -6.0 dB" },
        { Processor::dryLevelIndex, "DRY LEVEL", true, 0.5, "DRY LEVEL 5.00 \xc2\xb7 0.0 dB" },
    };
    const auto strip = PanelLayout::valueReadout;
    for (const auto& r : rows)
    {
        auto& knob = editor->getKnob (r.parameter);
        knob.setValue (r.value, juce::dontSendNotification);
        const auto idle = snapshot();

        deliver (knob, Kind::enter, { 32.0f, 32.0f });
        EXPECT_EQ (editor->getValueReadout().getText(), juce::String (juce::CharPointer_UTF8 (r.shown)));
        const auto hovered = snapshot();
        EXPECT_GT (differingPixels (idle, hovered, strip), 100) << r.caption;
        EXPECT_EQ (differingOutside (idle, hovered, { strip }), 0) << r.caption;

        // A drag upwards turns the knob; the readout follows it.
        deliver (knob, Kind::down, { 32.0f, 32.0f });
        deliver (knob, Kind::drag, { 32.0f, 2.0f }, { 32.0f, 32.0f });
        ASSERT_GT (knob.getValue(), r.value) << r.caption;
        const auto turned = ValueReadout::describe (
            r.caption, Processor::parameterTextForValue (r.parameter, (float) knob.getValue()), knob.getValue(), r.isLevel);
        EXPECT_EQ (editor->getValueReadout().getText(), turned);
        const auto dragged = snapshot();
        EXPECT_GT (differingPixels (hovered, dragged, strip), 0) << r.caption;
        EXPECT_EQ (differingOutside (hovered, dragged, { strip, knob.getBounds() }), 0) << r.caption;

        // Leaving during the drag keeps it; letting go outside the knob hides it.
        deliver (knob, Kind::exit, { 32.0f, -40.0f }, { 32.0f, 32.0f });
        EXPECT_EQ (editor->getValueReadout().getText(), turned);
        deliver (knob, Kind::up, { 32.0f, -40.0f }, { 32.0f, 32.0f });
        EXPECT_TRUE (editor->getValueReadout().getText().isEmpty()) << r.caption;
        const auto released = snapshot();
        EXPECT_EQ (differingPixels (idle, released, strip), 0) << r.caption;
        EXPECT_EQ (differingOutside (idle, released, { knob.getBounds() }), 0) << r.caption;
    }
}

TEST_F (PanelReadingsTest, HostAutomationWhileHoveringRewordsTheReadout)
{
    auto& knob = editor->getKnob (Processor::reverbIndex);
    deliver (knob, Kind::enter, { 32.0f, 32.0f });
    processor.setParameterNotifyingHost (Processor::reverbIndex, 0.9f);
    editor->timerCallback();
    EXPECT_EQ (editor->getValueReadout().getText(), "REVERB 9.00");
    deliver (knob, Kind::exit, { 32.0f, -40.0f });
    EXPECT_TRUE (editor->getValueReadout().getText().isEmpty());
}

TEST_F (PanelReadingsTest, TheSelectedAlgorithmsCaptionIsLitAndNoOther)
{
    const auto panel = EditorArt::get (EditorArt::Id::background);
    const auto caption = [] (int position)
    {
        return juce::Rectangle<int> (PanelLayout::typeSelector.getX() + HalvikAmbrelKnob::captionX,
                                     PanelLayout::typeSelector.getY() + PanelLayout::typeCaptionStep * position,
                                     HalvikAmbrelKnob::captionWidth, HalvikAmbrelKnob::captionHeight);
    };
    for (int selected = 0; selected < HalvikAmbrelKnob::selectorPositions; ++selected)
    {
        // As a host or a preset sets it: the value arrives with the next tick.
        processor.setParameterNotifyingHost (Processor::reverbTypeIndex, 0.25f * (float) selected);
        editor->timerCallback();
        const auto picture = snapshot();
        for (int p = 0; p < HalvikAmbrelKnob::selectorPositions; ++p)
        {
            const int differing = differingPixels (picture, panel, caption (p));
            if (p == selected)
                EXPECT_GT (differing, caption (p).getWidth() * caption (p).getHeight() / 2) << selected;
            else
                EXPECT_EQ (differing, 0) << "position " << p << " lit while " << selected << " is selected";
        }
    }
}
