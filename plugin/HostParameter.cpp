/*
 * Keeps no value of its own. Values go to and come from the processor by index, while the id,
 * default and kind come from ParameterTable and the texts from ParameterText. The index is used
 * unchecked, so it must lie within the table.
 */
#include "HostParameter.h"
#include "PluginProcessor.h"
#include "Algorithms.h"
#include "ParameterTable.h"
#include "ParameterText.h"

// The table's id serves both as the parameter ID, at version 1, and as the parameter's name.
HostParameter::HostParameter (AmbrelHX2710AudioProcessor& owner, int indexInProcessor)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { ParameterTable::entries[(size_t) indexInProcessor].id, 1 },
                                           ParameterTable::entries[(size_t) indexInProcessor].id),
      processor (owner), index (indexInProcessor)
{}

float HostParameter::getValue() const { return processor.getParameter (index); }

void HostParameter::setValue (float newValue) { processor.setParameter (index, newValue); }

float HostParameter::getDefaultValue() const { return ParameterTable::entries[(size_t) index].defaultValue; }

juce::String HostParameter::getName (int maximumStringLength) const
{
    // The name is cut to the length the host allows.
    return juce::String (ParameterTable::entries[(size_t) index].id).substring (0, maximumStringLength);
}

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return ParameterText::textForValue (index, normalisedValue).substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const { return ParameterText::valueForText (index, text); }

// Only level parameters are continuous; toggles and the algorithm report discrete values.
bool HostParameter::isDiscrete() const { return ParameterTable::kindOf (index) != ParameterTable::Kind::level; }

bool HostParameter::isBoolean() const { return ParameterTable::kindOf (index) == ParameterTable::Kind::toggle; }

int HostParameter::getNumSteps() const
{
    switch (ParameterTable::kindOf (index))
    {
        case ParameterTable::Kind::toggle: return 2;
        // With five algorithms the host sees five steps: 0, 0.25, 0.5, 0.75 and 1.
        case ParameterTable::Kind::algorithm: return Algorithms::count;
        case ParameterTable::Kind::level: break;
    }
    // Levels fall back to the base class's default step count.
    return juce::AudioProcessorParameterWithID::getNumSteps();
}
