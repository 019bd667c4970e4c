/*
 * Holds a vertical strip of equal frames and draws one of them. setImage derives the frame size
 * once; drawFrame then only cuts that frame and draws it.
 */
#include "ImageStrip.h"
#include "EditorArt.h"

void ImageStrip::setImage (const juce::Image& newImage, int frames)
{
    image = newImage;
    if (image.isValid() && frames > 0)
    {
        numFrames = frames;
        frameWidth = image.getWidth();
        // Integer division: 100 pixels in 3 frames gives 33-pixel frames, and the last pixel row
        // is never drawn.
        frameHeight = image.getHeight() / frames;
    }
    else
    {
        image = {};
        numFrames = frameWidth = frameHeight = 0;
    }
}

void ImageStrip::drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    if (! image.isValid() || frameHeight <= 0 || destination.isEmpty())
        return;

    // Frame 7 of a 5-frame strip draws frame 4; frame -1 draws frame 0.
    frame = juce::jlimit (0, numFrames - 1, frame);
    EditorArt::drawImage (g, image, destination, { 0, frame * frameHeight, frameWidth, frameHeight });
}
