/*
 * Builds the alert overlay from the dialog panel art, a centred label and two kick buttons. show()
 * enters the DialogOverlay modal protocol, reloads the icon only when its kind changes, then lays
 * out the label and buttons for one or two buttons before becoming visible. hide() leaves the
 * protocol with the same restore-parent-modal flag, so set that flag before showing. Both buttons
 * report to buttonClicked, which routes them to the overridable okClicked and cancelClicked.
 */
#include "HalvikAlertComponent.h"
#include "DialogOverlay.h"
#include "EditorArt.h"
#include "PanelLayout.h"
#include <cmath>

namespace
{
// Kind 4 maps to the error art, and every other kind, unknown ones included, maps to the warning
// art.
juce::Image iconImage (int kind)
{
    return EditorArt::get (kind == HalvikAlertComponent::errorIcon ? EditorArt::Id::errorIcon : EditorArt::Id::warningIcon);
}
} // namespace

HalvikAlertComponent::HalvikAlertComponent (const juce::String& name)
    : juce::Component (name), background (EditorArt::get (EditorArt::Id::dialogPanel)), icon (iconImage (iconKind))
{
    // Without a valid panel image the size falls back to the art table's width and height, so the
    // relative layout in show() still has a size to work from.
    const auto& art = EditorArt::info (EditorArt::Id::dialogPanel);
    setSize (background.isValid() ? background.getWidth() : art.width,
             background.isValid() ? background.getHeight() : art.height);

    titleText_ = std::make_unique<juce::Label> ("titleText_", juce::String());
    addAndMakeVisible (*titleText_);
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, DialogOverlay::textColour());

    okButton = std::make_unique<Halvik2StateKickButton> ("OK");
    okButton->setImage (DialogOverlay::buttonImage (okImageKind));
    addAndMakeVisible (*okButton);
    okButton->addListener (this);

    cancelButton = std::make_unique<Halvik2StateKickButton> ("CANCEL");
    cancelButton->setImage (DialogOverlay::buttonImage (cancelImageKind));
    addAndMakeVisible (*cancelButton);
    cancelButton->addListener (this);
}

HalvikAlertComponent::~HalvikAlertComponent() = default;

void HalvikAlertComponent::setMessage (const juce::String& text) { titleText_->setText (text, juce::dontSendNotification); }

juce::String HalvikAlertComponent::getMessage() const { return titleText_->getText(); }

void HalvikAlertComponent::setRestoreParentModal (bool shouldRestore) { restoreParentModal = shouldRestore; }

void HalvikAlertComponent::show (int numButtons, int newIconKind)
{
    // A count other than 1 or 2 returns before entering the overlay, so the alert stays hidden and
    // the modal state is untouched.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (numButtons != 1 && numButtons != 2)
        return;

    DialogOverlay::enter (*this, restoreParentModal);

    if (newIconKind != iconKind)
    {
        iconKind = newIconKind;
        icon = iconImage (iconKind);
        repaint();
    }

    titleText_->setBoundsRelative (0.1f, 0.3f, 0.8f, 0.4f);
    // With one button CANCEL is hidden, so it cannot be clicked, and OK moves to the centre slot.
    if (numButtons == 2)
    {
        okButton->setBounds (PanelLayout::dialogLeftButton);
        cancelButton->setBounds (PanelLayout::dialogRightButton);
        cancelButton->setVisible (true);
    }
    else
    {
        okButton->setBounds (PanelLayout::dialogCentreButton);
        cancelButton->setVisible (false);
    }
    setVisible (true);
}

void HalvikAlertComponent::hide() { DialogOverlay::leave (*this, restoreParentModal); }

void HalvikAlertComponent::okClicked() { hide(); }

void HalvikAlertComponent::cancelClicked() { hide(); }

void HalvikAlertComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        EditorArt::drawImageAt (g, background, 0, 0);
    // Half the width rounded half up (163 of 325), less half the icon: x = 1 for the
    // full-width icon overlays.
    if (icon.isValid())
        EditorArt::drawImageAt (g, icon, (int) std::lround (getWidth() * 0.5) - icon.getWidth() / 2,
                                PanelLayout::alertIconOffset.y);
}

void HalvikAlertComponent::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        okClicked();
    else if (button == cancelButton.get())
        cancelClicked();
}
