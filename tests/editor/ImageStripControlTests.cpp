// Image-strip controls: which frame each control draws for its state and value, where
// it draws it, and what a press on the selector's captions and image does. Frames are
// told apart by colour (EditorTestSupport.h); nothing needs a window.
#include "EditorTestSupport.h"
#include "Halvik2StateButton.h"
#include "Halvik2StateKickButton.h"
#include "Halvik2msLog25Knob.h"
#include "Halvik4StateButton.h"
#include "Halvik4StateButton3PDT.h"
#include "HalvikAmbrelKnob.h"
#include "HalvikKnob.h"

using namespace editor_testing;

namespace
{
struct SliderSpy final : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    void sliderDragStarted (juce::Slider*) override { ++dragsStarted; }
    int changes = 0, dragsStarted = 0;
};

// A selector set up as the editor sets it up: strip, then the five caption areas.
struct Selector
{
    Selector()
    {
        knob.setImage (makeStrip (101, 109, 5));
        knob.setBounds (0, 0, 159, 136);
        // Area i starts at y 16 * i, so the five areas begin at y 0, 16, 32, 48 and 64, with a gap
        // between each, and area i selects value i / 4.
        for (int i = 0; i < 5; ++i)
            knob.setLabelArea (i, 16 * i);
        // Removing the spy in the destructor body runs before either member is destroyed, so the
        // knob never keeps a pointer to a spy that is gone.
        knob.addListener (&spy);
    }
    ~Selector() { knob.removeListener (&spy); }

    // A down and an up at the same point with no drag between them, which is how a caption click
    // reaches the knob.
    void press (juce::Point<float> at)
    {
        knob.mouseDown (mouseAt (knob, at));
        knob.mouseUp (mouseAt (knob, at));
    }

    HalvikAmbrelKnob knob { "reverbTypeKnob_" };
    SliderSpy spy;
};
} // namespace

//==============================================================================
TEST (HalvikKnob, IsAContinuousRotaryFromZeroToOneWithoutTextBox)
{
    HalvikKnob knob ("toneKnob_");
    EXPECT_EQ (knob.getName(), "toneKnob_");
    // The image-press test relies on vertical drag, where moving the mouse up raises the value.
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0);
}

TEST (HalvikKnob, ShowsTheCeilingOfTheValueInHundredthsInSinglePrecision)
{
    struct Row
    {
        double value;
        int frame;
    };
    // The frame is ceil (float (value) * 100), so 0.001 gives 0.1 and thus frame 1, and 0.5 gives
    // exactly 50.
    const Row rows[] = {
        { 0.0, 0 },       { 0.001, 1 },   { 0.5, 50 },
        { 1.0, 100 },     { 0.07, 7 },    // 0.07f * 100 is exactly 7 in floats; doubles give 7.000000000000001, frame 8
        { 0.0700001, 8 },                 // just above a frame edge rounds up
        { 0.99, 99 },     { 0.995, 100 }, // not only the maximum shows the last frame
    };
    HalvikKnob knob ("reverbKnob_");
    // 101 frames cover every hundredth from 0 to 100 inclusive.
    knob.setImage (makeStrip (64, 64, 101));
    knob.setBounds (0, 0, 64, 64);
    for (const auto& row : rows)
    {
        knob.setValue (row.value, juce::dontSendNotification);
        // Sampling both the centre and the bottom-left pixel checks that one frame fills the whole
        // 64 by 64 component.
        EXPECT_EQ (frameAt (snapshot (knob), 32, 32), row.frame) << "value " << row.value;
        EXPECT_EQ (frameAt (snapshot (knob), 0, 63), row.frame) << "the whole component, value " << row.value;
    }
}

TEST (HalvikKnob, WithoutImageDrawsNothing)
{
    HalvikKnob knob ("dryLevelKnob_");
    knob.setBounds (0, 0, 64, 64);
    // No listeners are attached, so the notification this setValue sends does not affect the test.
    knob.setValue (0.5);
    EXPECT_TRUE (isBlank (snapshot (knob)));

    knob.setImage (makeStrip (64, 64, 101));
    EXPECT_FALSE (isBlank (snapshot (knob)));
    knob.setImage (juce::Image());
    EXPECT_TRUE (isBlank (snapshot (knob))) << "a new (empty) image replaces the old one";
}

TEST (Halvik2msLog25Knob, ValueTextIsWholeMilliseconds)
{
    struct Row
    {
        double value;
        const char* text;
    };
    // The rows fit 250 * (9^value - 1) milliseconds cut to a whole number, so 0.5 gives 250 * (3 -
    // 1) = 500 and 1.0 gives 250 * 8 = 2000.
    const Row rows[] = {
        { 0.0, "0 ms" },     { 0.5, "500 ms" }, { 1.0, "2000 ms" }, { 0.25, "183 ms" }, // (sqrt 3 - 1) * 250 = 183.01
        { 0.01, "5 ms" },                                                               // 5.52, truncated
        { 0.75, "1049 ms" },                                                            // 1049.04
    };
    // No image or bounds are set, so the text depends on the value alone.
    Halvik2msLog25Knob knob ("reverbKnob_");
    for (const auto& row : rows)
        EXPECT_EQ (knob.getTextFromValue (row.value), row.text) << row.value;
}

//==============================================================================
TEST (HalvikAmbrelKnob, ShowsTheFloorOfTheValueInQuarters)
{
    struct Row
    {
        double value;
        int frame;
    };
    // The frame is floor (value * 4), so 0.74 gives 2.96 and thus frame 2, and only 1.0 reaches
    // frame 4, the last of the five.
    const Row rows[] = { { 0.0, 0 }, { 0.24, 0 }, { 0.25, 1 }, { 0.5, 2 }, { 0.74, 2 }, { 0.75, 3 }, { 0.99, 3 }, { 1.0, 4 } };
    Selector s;
    for (const auto& row : rows)
    {
        s.knob.setValue (row.value, juce::dontSendNotification);
        // (50, 80) lies inside the image area (0, 27, 101, 109), away from every caption.
        EXPECT_EQ (frameAt (snapshot (s.knob), 50, 80), row.frame) << "value " << row.value;
    }
}

TEST (HalvikAmbrelKnob, DrawsOnlyIntoItsImageArea)
{
    Selector s;
    s.knob.setValue (0.5, juce::dontSendNotification);
    // The image keeps its frame size of 101 by 109 and sits at the left and bottom of the 159 by
    // 136 component, since 136 - 109 = 27.
    EXPECT_EQ (s.knob.getImageArea(), juce::Rectangle<int> (0, 27, 101, 109));

    const auto picture = snapshot (s.knob);
    struct Row
    {
        int x, y, frame;
    };
    // The first two points are the image area's corners, so both edges are drawn. The rest lie one
    // pixel above it, one pixel right of it, in the caption column and at the component's
    // bottom-right corner, and no frame may show at any of them.
    const Row rows[] = { { 0, 27, 2 }, { 100, 135, 2 }, { 50, 26, -1 }, { 101, 80, -1 }, { 130, 5, -1 }, { 158, 135, -1 } };
    for (const auto& row : rows)
        EXPECT_EQ (frameAt (picture, row.x, row.y), row.frame) << row.x << ", " << row.y;
}

TEST (HalvikAmbrelKnob, CaptionPressesSelectTheirPositionEdgesIncluded)
{
    struct Row
    {
        float x, y;
        double value;
    };
    // 0.6 is not a multiple of 0.25, so any caption selection shows as a change.
    const double unchanged = 0.6;
    // Right and bottom edges count as inside. ROOM's area (105, 0, 54, 13) accepts x up to 159 and
    // y up to 13, so y 14 and 15 fall in the gap before HALL at 16, and SHIMMER at 64 ends at 77.
    // Fractional points are rounded to the nearest pixel before the test.
    const Row rows[] = {
        { 159.0f, 13.0f, 0.0 },       // bottom-right corner of ROOM's area, one pixel outside the component
        { 104.0f, 5.0f, unchanged },  // left of every area
        { 105.0f, 0.0f, 0.0 },        // top-left corner
        { 132.0f, 14.0f, unchanged }, // the gap between ROOM and HALL
        { 132.0f, 16.0f, 0.25 },      { 132.0f, 29.0f, 0.25 },                              // HALL's bottom edge
        { 140.0f, 40.0f, 0.5 },       { 110.0f, 50.0f, 0.75 },      { 132.0f, 77.0f, 1.0 }, // SHIMMER's bottom edge
        { 140.0f, 78.0f, unchanged }, { 160.0f, 20.0f, unchanged }, { 159.4f, 13.4f, 0.0 }, // rounded to (159, 13)
        { 159.6f, 13.0f, unchanged },                                                       // rounded to (160, 13)
    };
    for (const auto& row : rows)
    {
        // A fresh selector for each row, so no earlier press or pending message carries over.
        Selector s;
        s.knob.setValue (unchanged, juce::dontSendNotification);
        s.press ({ row.x, row.y });
        EXPECT_EQ (s.knob.getValue(), row.value) << row.x << ", " << row.y;
        EXPECT_EQ (s.spy.dragsStarted, 0) << "captions lie outside the image area";
    }
}

TEST (HalvikAmbrelKnob, CaptionChangesReachListenersAsynchronously)
{
    // With the loop stopped the posted change would never arrive, and the test would fail for a
    // reason that has nothing to do with the knob.
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        GTEST_SKIP() << "an earlier test in this process stopped the message loop: posted messages are dropped";
    Selector s;
    s.knob.setValue (0.5, juce::dontSendNotification);
    // Flushes whatever the setup posted, so the counts below start with no messages in flight.
    dispatchPendingMessages();

    // (120, 5) lies in ROOM's area, so the value becomes 0.0 at once, while the listener call
    // waits for the message loop.
    s.press ({ 120.0f, 5.0f });
    EXPECT_EQ (s.knob.getValue(), 0.0);
    EXPECT_EQ (s.spy.changes, 0) << "not during the press";
    dispatchPendingMessages();
    EXPECT_EQ (s.spy.changes, 1);

    // The knob is already at 0.0, so this press has no change to report, even after dispatching.
    s.press ({ 120.0f, 5.0f });
    dispatchPendingMessages();
    EXPECT_EQ (s.spy.changes, 1) << "pressing the current position changes nothing";
}

TEST (HalvikAmbrelKnob, LastMatchingAreaWinsAndOnlyFiveAreTested)
{
    HalvikAmbrelKnob knob ("reverbTypeKnob_");
    knob.setImage (makeStrip (101, 109, 5));
    knob.setBounds (0, 0, 159, 136);
    knob.setLabelArea (0, 0);
    knob.setLabelArea (1, 10); // overlaps area 0 at y 10 .. 13
    knob.setLabelArea (2, 60);
    knob.setLabelArea (2, 40); // replaces
    knob.setLabelArea (9, 20); // beyond the positions: ignored
    knob.setLabelArea (3, 90);
    knob.setLabelArea (4, 100);
    knob.setLabelArea (5, 115); // appended as a sixth area that presses never test
    // The calls above follow one rule: an index below the current count replaces an area, an index
    // equal to the count appends one, and a larger index such as 9 is ignored.
    ASSERT_EQ (knob.getLabelAreas().size(), 6);
    EXPECT_EQ (knob.getLabelAreas()[2], juce::Rectangle<int> (105, 40, 54, 13));

    struct Row
    {
        float y;
        double value;
    };
    // At y 12 both area 0 (y 0 to 13) and area 1 (y 10 to 23) match, and the later one wins with
    // 0.25. y 61 would only have matched the replaced area at 60, and y 120 matches only the sixth
    // area. A value of -1 marks rows that must leave 0.9 in place.
    const Row rows[] = { { 5.0f, 0.0 }, { 12.0f, 0.25 }, { 45.0f, 0.5 }, { 61.0f, -1.0 }, { 120.0f, -1.0 } };
    for (const auto& row : rows)
    {
        // Reset before each press, so a press that selects nothing still reads as 0.9.
        knob.setValue (0.9, juce::dontSendNotification);
        knob.mouseDown (mouseAt (knob, { 130.0f, row.y }));
        knob.mouseUp (mouseAt (knob, { 130.0f, row.y }));
        EXPECT_EQ (knob.getValue(), row.value < 0.0 ? 0.9 : row.value) << "y " << row.y;
    }
}

TEST (HalvikAmbrelKnob, WithoutImageHasNoPositionsAndDrawsNothing)
{
    HalvikAmbrelKnob knob ("reverbTypeKnob_");
    knob.setBounds (0, 0, 159, 136);
    knob.setLabelArea (1, 16); // ignored: no positions yet
    knob.setLabelArea (0, 0);
    // Only the area for index 0 was taken.
    EXPECT_EQ (knob.getLabelAreas().size(), 1);

    SliderSpy spy;
    knob.addListener (&spy);
    knob.setValue (0.5, juce::dontSendNotification);
    // One point lies in area 0's caption and one where the image would be; neither may select a
    // position or start a drag.
    for (const auto at : { juce::Point<float> (120.0f, 5.0f), juce::Point<float> (50.0f, 80.0f) })
    {
        knob.mouseDown (mouseAt (knob, at));
        knob.mouseUp (mouseAt (knob, at));
    }
    dispatchPendingMessages();
    EXPECT_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (spy.dragsStarted, 0);
    EXPECT_TRUE (isBlank (snapshot (knob)));
    knob.removeListener (&spy);
}

TEST (HalvikAmbrelKnob, ImagePressStartsADragThatACaptionPressNeverContinues)
{
    Selector s;
    s.knob.setValue (0.5, juce::dontSendNotification);

    // Press on the knob image (bottom-right corner, edge included) and drag upwards.
    s.knob.mouseDown (mouseAt (s.knob, { 100.0f, 135.0f }));
    // The press alone counts as a drag start. (100, 135) is the image area's bottom-right pixel: 0
    // + 101 - 1 and 27 + 109 - 1.
    EXPECT_EQ (s.spy.dragsStarted, 1);
    EXPECT_EQ (s.knob.getValue(), 0.5) << "a press alone does not move the knob";
    // Dragging 75 pixels up from the press point raises the value, because of the vertical-drag
    // style.
    s.knob.mouseDrag (mouseAt (s.knob, { 100.0f, 60.0f }, { 100.0f, 135.0f }));
    const double dragged = s.knob.getValue();
    EXPECT_GT (dragged, 0.5);
    s.knob.mouseUp (mouseAt (s.knob, { 100.0f, 60.0f }, { 100.0f, 135.0f }));

    // A caption press followed by movement selects the caption and nothing more.
    s.knob.mouseDown (mouseAt (s.knob, { 120.0f, 5.0f }));
    // After a caption press the drag goes far above the component, yet it must neither move the
    // value off 0.0 nor start a second drag.
    s.knob.mouseDrag (mouseAt (s.knob, { 120.0f, -120.0f }, { 120.0f, 5.0f }));
    s.knob.mouseUp (mouseAt (s.knob, { 120.0f, -120.0f }, { 120.0f, 5.0f }));
    EXPECT_EQ (s.knob.getValue(), 0.0);
    EXPECT_EQ (s.spy.dragsStarted, 1);
}

//==============================================================================
TEST (Halvik2StateButton, TogglesOnClickAndShowsFrameOneWhileOn)
{
    Halvik2StateButton button ("stereoOnButton_");
    EXPECT_EQ (button.getName(), "stereoOnButton_");
    // Clicking toggles by default; the rows below also switch this off to cover the other mode.
    EXPECT_TRUE (button.getClickingTogglesState());
    button.setImage (makeStrip (53, 20, 2));
    button.setBounds (0, 0, 53, 20);

    struct Row
    {
        bool toggles, on, down;
        int frame;
    };
    // With toggling on, the frame follows the toggle state and ignores the press. With toggling
    // off, it follows the press and ignores the toggle state, as the last row shows.
    const Row rows[] = {
        { true, false, false, 0 },  { true, true, false, 1 },  { true, false, true, 0 },  { true, true, true, 1 },
        { false, false, false, 0 }, { false, false, true, 1 }, { false, true, false, 0 },
    };
    for (const auto& row : rows)
    {
        button.setClickingTogglesState (row.toggles);
        button.setToggleState (row.on, juce::dontSendNotification);
        // setState sets the drawn state directly, with no mouse involved.
        button.setState (row.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        EXPECT_EQ (frameAt (snapshot (button), 26, 10), row.frame) << row.toggles << row.on << row.down;
    }
}

TEST (Halvik2StateKickButton, ShowsFrameOneOnlyWhileHeldDown)
{
    Halvik2StateKickButton button ("fileButton_");
    // Clicks do not leave a kick button toggled.
    EXPECT_FALSE (button.getClickingTogglesState());
    button.setImage (makeStrip (60, 29, 2));
    button.setBounds (0, 0, 60, 29);

    struct Row
    {
        juce::Button::ButtonState state;
        bool on;
        int frame;
    };
    // Hovering and a set toggle state both leave frame 0; only buttonDown shows frame 1.
    const Row rows[] = {
        { juce::Button::buttonNormal, false, 0 },
        { juce::Button::buttonOver, false, 0 },
        { juce::Button::buttonDown, false, 1 },
        { juce::Button::buttonNormal, true, 0 },
    };
    for (const auto& row : rows)
    {
        button.setToggleState (row.on, juce::dontSendNotification);
        button.setState (row.state);
        EXPECT_EQ (frameAt (snapshot (button), 30, 14), row.frame) << (int) row.state;
    }
}

TEST (Halvik2StateKickButton, WithoutImageIsAnInvisibleClickArea)
{
    Halvik2StateKickButton button ("aboutShowButton_");
    button.setBounds (15, 379, 109, 58);
    button.setVisible (true);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    EXPECT_TRUE (isBlank (snapshot (button)));
    // hitTest takes local coordinates, so (54, 29) is the middle of the 109 by 58 button wherever
    // its bounds place it.
    EXPECT_TRUE (button.hitTest (54, 29));
    juce::Component& area = button; // the mouse callbacks are public on components
    // A down and an up on the same point make one click, which calls onClick once even though
    // nothing is drawn.
    area.mouseDown (mouseAt (button, { 54.0f, 29.0f }));
    area.mouseUp (mouseAt (button, { 54.0f, 29.0f }));
    EXPECT_EQ (clicks, 1);
}

TEST (Halvik2StateKickButton, ImageOfAnotherWidthIsDrawnScaledIntoTheButton)
{
    // The next-preset strip is 30 wide; its last column is marked with frame 9's colour.
    auto strip = makeStrip (30, 29, 2);
    {
        // Marks column 29 across both 29-row frames (58 rows in all), so the right edge of the
        // drawn image can be found.
        juce::Graphics g (strip);
        g.setColour (frameColour (9));
        g.fillRect (29, 0, 1, 58);
    }
    // One width is narrower than the strip's 30 and one is wider, so both shrinking and stretching
    // are covered.
    for (const int width : { 29, 60 })
    {
        Halvik2StateKickButton button ("presetIncButton_");
        button.setImage (strip);
        button.setBounds (0, 0, width, 29);
        const auto picture = snapshot (button);
        EXPECT_EQ (frameAt (picture, 0, 14), 0) << width;
        EXPECT_EQ (frameAt (picture, width / 2, 14), 0) << width;
        // The mark is checked only by its red channel, which must be non-zero in the last column.
        EXPECT_GT (picture.getPixelAt (width - 1, 14).getRed(), 0)
            << "the marked last column reaches the right edge, width " << width;
        // The top and bottom rows of the last column must agree, so a single 29-row frame spans
        // the height.
        EXPECT_EQ (frameAt (picture, width - 1, 28), frameAt (picture, width - 1, 0)) << "one frame high, width " << width;
    }
}

//==============================================================================
TEST (Halvik4StateButton, FrameGeometryComesFromTheImage)
{
    Halvik4StateButton button ("button");
    // With no image the frame geometry is zero.
    EXPECT_EQ (button.getFrameHeight(), 0);
    EXPECT_EQ (button.getFrameWidth(), 0);
    button.setImage (makeStrip (55, 96, 4));
    EXPECT_EQ (button.getFrameHeight(), 96);
    EXPECT_EQ (button.getFrameWidth(), 55);
    // Frame height is the image height divided by four in integers, so 10 / 4 gives 2.
    button.setImage (juce::Image (juce::Image::ARGB, 10, 10, true)); // integer division
    EXPECT_EQ (button.getFrameHeight(), 2);
}

TEST (Halvik4StateButton3PDT, FrameIsOnTimesTwoPlusHeldDown)
{
    Halvik4StateButton3PDT footswitch ("bypassButton_");
    EXPECT_TRUE (footswitch.getClickingTogglesState());
    footswitch.setImage (makeStrip (55, 96, 4));
    footswitch.setBounds (0, 0, 55, 96);

    struct Row
    {
        bool toggles, on, down;
        int frame;
    };
    // With toggling on, the frame is on * 2 + down, so on and held gives 2 + 1 = 3.
    const Row rows[] = {
        { true, false, false, 0 }, { true, false, true, 1 }, { true, true, false, 2 },
        { true, true, true, 3 },   { false, true, true, 0 }, // without toggling always frame 0
    };
    for (const auto& row : rows)
    {
        footswitch.setClickingTogglesState (row.toggles);
        footswitch.setToggleState (row.on, juce::dontSendNotification);
        footswitch.setState (row.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto picture = snapshot (footswitch);
        EXPECT_EQ (frameAt (picture, 27, 48), row.frame) << row.toggles << row.on << row.down;
        // An enabled footswitch draws its frame fully opaque.
        EXPECT_EQ (picture.getPixelAt (27, 48).getAlpha(), 255);
    }
}

TEST (Halvik4StateButton3PDT, DrawsAtFortyPercentWhileItOrAParentIsDisabled)
{
    juce::Component parent;
    parent.setBounds (0, 0, 100, 100);
    Halvik4StateButton3PDT footswitch ("bypassButton_");
    footswitch.setImage (makeStrip (55, 96, 4));
    parent.addAndMakeVisible (footswitch);
    // The bounds put the child inside the 100 by 100 parent.
    footswitch.setBounds (0, 0, 55, 96);
    footswitch.setToggleState (true, juce::dontSendNotification);

    struct Row
    {
        bool self, parent;
        int alpha;
    };
    // 102 is 40 % of 255. Disabling either the footswitch or its parent is enough to fade it.
    const Row rows[] = { { true, true, 255 }, { false, true, 102 }, { true, false, 102 } };
    for (const auto& row : rows)
    {
        // Both flags are set on every row, so no row inherits the state of the row before.
        footswitch.setEnabled (row.self);
        parent.setEnabled (row.parent);
        const auto pixel = snapshot (footswitch).getPixelAt (27, 48);
        EXPECT_NEAR (pixel.getAlpha(), row.alpha, 1) << row.self << row.parent;
        // The colour checks allow two steps, so rounding in the faded draw does not fail them.
        EXPECT_NEAR (pixel.getRed(), 2, 2) << "still the on-and-up frame";
        EXPECT_NEAR (pixel.getGreen(), 253, 2);
    }
}
