// Typing into a panel embedded in a host's window. Some hosts (jalv.gtk3 and other
// GTK hosts under a window manager) keep the keyboard focus on their own window: the
// panel's window never becomes the focused one, so a click on a text field cannot give
// it the focus, and the keys the host forwards to the panel go to whatever component
// had the focus before, which does not use them, and on to the host's component
// above the panel, which drops them. This watcher remembers the text field last
// clicked in the panel and hands it the keys that arrive there unused. Where the
// field gets the focus, as in the standalone application, the keys never get that
// far. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EmbeddedKeyboard final : private juce::MouseListener, public juce::KeyListener, private juce::ComponentListener
{
public:
    explicit EmbeddedKeyboard (juce::Component& panel);
    ~EmbeddedKeyboard() override;

    // Call when the panel's parent hierarchy changes: the keys are watched on its
    // top-level component.
    void attach();

    // A click in the panel on `clicked`: a text field, or inside one, becomes the
    // target of unused keys; anything else clears it.
    void noteClick (juce::Component* clicked);
    juce::TextEditor* getTarget() const noexcept { return target.getComponent(); }

    // A key that reached the host's component unused: the target field takes it.
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

private:
    void mouseDown (const juce::MouseEvent& event) override { noteClick (event.originalComponent); }
    void componentBeingDeleted (juce::Component& component) override;
    void detach();

    juce::Component& panel;
    juce::Component* topLevel = nullptr;
    juce::Component::SafePointer<juce::TextEditor> target;
};
