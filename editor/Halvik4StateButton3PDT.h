// The footswitch: a toggling four-frame button, 0 = off and up, 1 = off and pressed,
// 2 = on and up, 3 = on and pressed, drawn at opacity 0.4 while it (or a parent) is
// disabled. Message thread only.
#pragma once

#include "Halvik4StateButton.h"

class Halvik4StateButton3PDT : public Halvik4StateButton
{
public:
    explicit Halvik4StateButton3PDT (const juce::String& name);
    ~Halvik4StateButton3PDT() override;

    static constexpr float disabledOpacity = 0.4f;

protected:
    // Were clicking not to toggle, always frame 0 with the same opacity rule.
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Halvik4StateButton3PDT)
};
