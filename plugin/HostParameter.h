// The host-facing parameter object of one of the seven host parameters (0 .. 6). It
// owns no value: values route to the processor's own parameter operations, so hosts,
// the editor and programs all go through AmbrelHX2710AudioProcessor::setParameter;
// its id, default and kind are the parameter table's, its texts ParameterText's.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class AmbrelHX2710AudioProcessor;

class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (AmbrelHX2710AudioProcessor& owner, int indexInProcessor);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    // What the parameter is, for hosts' own controls: the on/off switches are booleans,
    // the algorithm five named steps (0, 0.25 .. 1), the rest continuous. The values
    // themselves are the processor's, unchanged.
    bool isDiscrete() const override;
    bool isBoolean() const override;
    int getNumSteps() const override;

private:
    AmbrelHX2710AudioProcessor& processor;
    const int index;
};
