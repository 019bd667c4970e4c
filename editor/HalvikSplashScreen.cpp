/*
 * Shows the about artwork as a hidden overlay with one version label on top. show() makes it modal
 * and visible, and any press on it calls hide(), which reverses both steps.
 */
#include "HalvikSplashScreen.h"
#include "EditorArt.h"
#include "PanelLayout.h"

HalvikSplashScreen::HalvikSplashScreen (const juce::String& name)
    : juce::Component (name), image (EditorArt::get (EditorArt::Id::about))
{
    const auto& art = EditorArt::info (EditorArt::Id::about);
    // When the artwork fails to decode, the size comes from EditorArt::info instead, so the
    // overlay still covers the panel and paint draws nothing.
    setSize (image.isValid() ? image.getWidth() : art.width, image.isValid() ? image.getHeight() : art.height);

    versionLabel_ = std::make_unique<juce::Label> ("versionLabel_", juce::String());
    addAndMakeVisible (*versionLabel_);
    versionLabel_->setBounds (PanelLayout::aboutVersionLabel);
    versionLabel_->setJustificationType (juce::Justification::centredLeft);
    versionLabel_->setColour (juce::Label::textColourId, juce::Colour (211, 211, 211));
    // The label ignores the mouse, so a press on the version text still reaches mouseDown and
    // closes the screen.
    versionLabel_->setInterceptsMouseClicks (false, false);

    // Stays hidden until show(); the editor adds it with addChildComponent.
    setVisible (false);
}

HalvikSplashScreen::~HalvikSplashScreen() = default;

void HalvikSplashScreen::setVersionText (const juce::String& text) { versionLabel_->setText (text, juce::dontSendNotification); }

juce::String HalvikSplashScreen::getVersionText() const { return versionLabel_->getText(); }

void HalvikSplashScreen::show()
{
    // Checking first keeps a second show() from re-entering the modal state.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (! isCurrentlyModal (false))
        enterModalState (true);
    setVisible (true);
}

void HalvikSplashScreen::hide()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    exitModalState (1);
    setVisible (false);
}

void HalvikSplashScreen::paint (juce::Graphics& g)
{
    if (image.isValid())
        EditorArt::drawImage (g, image, getLocalBounds(), image.getBounds());
}

void HalvikSplashScreen::mouseDown (const juce::MouseEvent&) { hide(); }
