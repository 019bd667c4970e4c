/*
 * Converts host parameter values to display text and back, choosing the conversion by the
 * parameter table's kind for the index.
 */
#include "ParameterText.h"
#include "Algorithms.h"
#include "ParameterTable.h"
#include "PatchDocument.h"
#include <algorithm>
#include <cmath>

namespace ParameterText
{
juce::String textForValue (int index, float value)
{
    if (! ParameterTable::isValid (index))
        return {};
    switch (ParameterTable::kindOf (index))
    {
        case ParameterTable::Kind::toggle: return value == 0.0f ? "Off" : "On";
        case ParameterTable::Kind::algorithm:
        {
            // Clamping keeps any value from indexing past the algorithm table.
            const int m = std::clamp (Algorithms::indexForType (value), 0, Algorithms::count - 1);
            return Algorithms::table[(size_t) m].name;
        }
        // The absolute value keeps negative input from showing a minus sign; 0.5 shows as "5.00".
        case ParameterTable::Kind::level: return PatchDocument::fixedDecimalText (std::abs (10.0f * value), 2);
    }
    return {};
}

float valueForText (int index, const juce::String& text)
{
    if (! ParameterTable::isValid (index))
        return 0.0f;
    const auto trimmed = text.trim();
    switch (ParameterTable::kindOf (index))
    {
        case ParameterTable::Kind::toggle:
            // Reads 0 for "off" or for any text whose number is 0, including text with no leading
            // number, but "on" always reads 1.
            return (trimmed.equalsIgnoreCase ("off") || trimmed.getFloatValue() == 0.0f) && ! trimmed.equalsIgnoreCase ("on")
                       ? 0.0f
                       : 1.0f;
        case ParameterTable::Kind::algorithm:
            for (int m = 0; m < Algorithms::count; ++m)
                if (trimmed.equalsIgnoreCase (Algorithms::table[(size_t) m].name))
                    return Algorithms::typeForIndex (m);
            // A text naming no algorithm is read as a plain 0 .. 1 number.
            return juce::jlimit (0.0f, 1.0f, trimmed.getFloatValue());
        // Example: "7.5" reads as 0.75.
        case ParameterTable::Kind::level: return juce::jlimit (0.0f, 1.0f, trimmed.getFloatValue() / 10.0f);
    }
    return 0.0f;
}
} // namespace ParameterText
