// Base of the five reverb models: the effect interface plus channel counts, user
// values, selection state and an action broadcaster for channel-arrangement notices.
#pragma once

#include "FxBase.h"
#include <juce_events/juce_events.h>

class ModuleModel : public FxBase, public juce::ActionBroadcaster
{
public:
    ModuleModel() { name = "ModuleModel"; }

    void processStereoBlock (float*, float*, int) override {}
    void processMonoBlock (float*, int) override {}

    virtual void setNumInputChannels (int n) { numInputChannels = n; }
    virtual int getNumInputChannels() { return numInputChannels; }
    virtual void setNumOutputChannels (int n) { numOutputChannels = n; }
    virtual int getNumOutputChannels() { return numOutputChannels; }
    virtual bool isOptionEnabled() { return false; }
    virtual void setUserIntA (int v) { userIntA = v; }
    virtual int getUserIntA() { return userIntA; }
    virtual void setUserIntB (int v) { userIntB = v; }
    virtual int getUserIntB() { return userIntB; }
    virtual bool isSelected() { return selected; }
    virtual void select() { selected = true; }
    virtual void deselect() { selected = false; }

    // Mono/stereo dispatch by the input channel count: 1 = mono then copy, 2 = stereo.
    virtual void process (float* left, float* right, int numSamples);

    // Returns every write position and latch to where construction put it, so that
    // clearAndReset and prepare after it start exactly like a new model (clear keeps
    // the write positions, and modulated reads depend on them in single precision).
    // No allocation; preparation path.
    virtual void rewind() {}

    // Sends the channel-arrangement notices queued since the last call (they are never
    // sent where they arise: that may be the audio callback, and posting a message
    // allocates and locks). Message thread.
    virtual void postPendingNotices() {}

protected:
    bool selected = false;
    int userIntA = 0;
    int userIntB = 0;
    int numInputChannels = 1;
    int numOutputChannels = 1;
};
