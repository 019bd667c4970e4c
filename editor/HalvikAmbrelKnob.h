// The five-position algorithm selector: a HalvikKnob whose 5-frame strip is drawn
// into imageArea only (the rest of the component, where the panel prints the
// captions ROOM .. SHIMMER, is left undrawn), and whose caption areas select a
// position when pressed. The editor gives it the range 0 to 1 with interval 0.25.
// Message thread only; caption presses reach listeners asynchronously.
#pragma once

#include "HalvikKnob.h"

class HalvikAmbrelKnob : public HalvikKnob
{
public:
    static constexpr int selectorPositions = 5;
    // Caption hit rectangles are (captionX, y, captionWidth, captionHeight).
    static constexpr int captionX = 105;
    static constexpr int captionWidth = 54;
    static constexpr int captionHeight = 13;
    // Where the strip is drawn: (0, imageTop, imageWidth, imageHeight).
    static constexpr int imageTop = 27;
    static constexpr int imageWidth = 101;
    static constexpr int imageHeight = 109;

    explicit HalvikAmbrelKnob (const juce::String& name);
    ~HalvikAmbrelKnob() override;

    // Five frames; sets imageArea to (0, 27, 101, 109). Without an image there are no
    // positions and no image area, and nothing is drawn.
    void setImage (const juce::Image& newImage) override;

    // Caption hit area of position `index`: (105, y, 54, 13). An index above the
    // number of positions is ignored (set the image first); an index below the number
    // of stored areas replaces that area; any other index appends one. Only the first
    // five stored areas are ever tested.
    void setLabelArea (int index, int y);

    // Frame = floor (p * 4) in single precision (0.74 shows frame 2).
    int getPositionForCurrentValue() const;
    juce::Rectangle<int> getImageArea() const noexcept { return imageArea; }
    const juce::Array<juce::Rectangle<int>>& getLabelAreas() const noexcept { return labelAreas; }

    void paint (juce::Graphics& g) override;

    // A press inside caption area i (edges included, the last match wins) sets the
    // value to position i with asynchronous notification. Independently, a press
    // inside imageArea (edges included) starts the framework's rotary drag. A press
    // on neither does nothing.
    void mouseDown (const juce::MouseEvent& e) override;
    // Passed on to the framework only after a press that started a drag, so a caption
    // press never continues a drag left over from an earlier press.
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    static bool containsInclusive (juce::Rectangle<int> area, juce::Point<int> p) noexcept;

    ImageStrip strip;
    int numPositions = 0;
    juce::Rectangle<int> imageArea;
    juce::Array<juce::Rectangle<int>> labelAreas;
    bool pressStartedDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvikAmbrelKnob)
};
