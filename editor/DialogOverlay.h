// What the editor's dialogs share: the overlay protocol, the button image kinds and
// the light grey of their texts.
//
// Every dialog is a component of the editor's full size, added hidden to the editor or
// to another dialog (its parent), and made modal within the window while shown; there
// are no separate windows. When a dialog is asked to restore its parent's modal state,
// showing it takes the modal state away from the parent and hiding it gives it back,
// so a question asked from inside the save browser returns to a modal browser.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace DialogOverlay
{
// Text colour of the dialogs' labels.
inline juce::Colour textColour() { return juce::Colour (211, 211, 211); }

// Image kinds of the dialog buttons; any kind not listed draws the OK image.
enum ButtonImageKind
{
    okImageKind = 1,
    cancelImageKind = 3,
    cancelImageKindAlternative = 4,
    saveImageKind = 5,
    newFolderImageKind = 8
};

// The two-frame button image of `kind` (1 and unlisted kinds OK, 3 and 4 CANCEL,
// 5 SAVE, 8 NEW FOLDER).
juce::Image buttonImage (int kind);

// Before a dialog's own preparation: when `restoreParentModal` is set and the parent
// is modal, the parent leaves its modal state (exit value 1); then the dialog enters
// the modal state with keyboard focus unless it is modal already (which also makes it
// visible).
void enter (juce::Component& dialog, bool restoreParentModal);

// The dialog leaves its modal state (exit value 1); when `restoreParentModal` is set
// and the parent is not modal, the parent enters the modal state with keyboard focus;
// then the dialog becomes invisible.
void leave (juce::Component& dialog, bool restoreParentModal);
} // namespace DialogOverlay
