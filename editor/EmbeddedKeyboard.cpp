#include "EmbeddedKeyboard.h"

EmbeddedKeyboard::EmbeddedKeyboard (juce::Component& panelIn) : panel (panelIn)
{
    panel.addMouseListener (this, true);
}

EmbeddedKeyboard::~EmbeddedKeyboard()
{
    detach();
    panel.removeMouseListener (this);
}

void EmbeddedKeyboard::attach()
{
    auto* top = panel.getTopLevelComponent();
    if (top == topLevel)
        return;
    detach();
    // The panel's own keys already reach it; only a host's component above it needs the watch.
    if (top != nullptr && top != &panel)
    {
        topLevel = top;
        topLevel->addKeyListener (this);
        topLevel->addComponentListener (this);
    }
}

void EmbeddedKeyboard::detach()
{
    if (topLevel != nullptr)
    {
        topLevel->removeKeyListener (this);
        topLevel->removeComponentListener (this);
        topLevel = nullptr;
    }
}

void EmbeddedKeyboard::componentBeingDeleted (juce::Component& component)
{
    if (&component == topLevel)
        topLevel = nullptr;
}

void EmbeddedKeyboard::noteClick (juce::Component* clicked)
{
    auto* field = dynamic_cast<juce::TextEditor*> (clicked);
    if (field == nullptr && clicked != nullptr)
        field = clicked->findParentComponentOfClass<juce::TextEditor>();
    target = field;
}

bool EmbeddedKeyboard::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* field = target.getComponent();
    if (field == nullptr || ! field->isEnabled() || field->isReadOnly() || ! panel.isParentOf (field))
        return false;
    for (auto* c = static_cast<juce::Component*> (field); c != &panel; c = c->getParentComponent())
        if (! c->isVisible())
            return false; // a closed dialog's field
    // Keys get here only when no component below used them; the field had them first
    // if it had the focus.
    if (juce::Component::getCurrentlyFocusedComponent() == field)
        return false;
    return field->keyPressed (key);
}
