// One image holding a control's looks as equal frames stacked vertically, frame 0 at
// the top. The geometry is computed once when the image is set; drawing copies one
// frame and allocates nothing. Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

class ImageStrip
{
public:
    // frameWidth = image width, frameHeight = image height / frames (integer division).
    // An invalid image clears the strip: nothing is drawn and the geometry reads 0.
    void setImage (const juce::Image& newImage, int frames);

    bool isValid() const noexcept { return image.isValid(); }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getNumFrames() const noexcept { return numFrames; }

    // Copies frame `frame` (clamped to the strip) into `destination`, scaled when the
    // sizes differ, with the context's current opacity. No fill, no border. An embedded
    // image is drawn from its version for the context's scale (EditorArt::drawImage).
    void drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const;

private:
    juce::Image image;
    int numFrames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};
