/*
 * Picks each dialog button's art by image kind, and moves the modal state between a dialog and its
 * parent: on entering, the parent gives it up before the dialog takes it; on leaving, the parent
 * takes it back after the dialog has let go.
 */
#include "DialogOverlay.h"
#include "EditorArt.h"

namespace DialogOverlay
{
juce::Image buttonImage (int kind)
{
    switch (kind)
    {
        case cancelImageKind:
        case cancelImageKindAlternative: return EditorArt::get (EditorArt::Id::cancelButton);
        case saveImageKind: return EditorArt::get (EditorArt::Id::saveButton);
        case newFolderImageKind: return EditorArt::get (EditorArt::Id::newFolderButton);
        case okImageKind:
        default: return EditorArt::get (EditorArt::Id::okButton);
    }
}

void enter (juce::Component& dialog, bool restoreParentModal)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto* parent = dialog.getParentComponent();
    if (restoreParentModal && parent != nullptr && parent->isCurrentlyModal (false))
        parent->exitModalState (1);

    // The check lets enter() be called again on a dialog that is already shown without entering
    // its modal state a second time.
    if (! dialog.isCurrentlyModal (false))
        dialog.enterModalState (true);
}

void leave (juce::Component& dialog, bool restoreParentModal)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    dialog.exitModalState (1);

    // The parent is taken back only when it is not modal already, so a parent that regained the
    // modal state elsewhere is left as it is.
    auto* parent = dialog.getParentComponent();
    if (restoreParentModal && parent != nullptr && ! parent->isCurrentlyModal (false))
        parent->enterModalState (true);

    dialog.setVisible (false);
}
} // namespace DialogOverlay
