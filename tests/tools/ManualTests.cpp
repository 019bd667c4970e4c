// The user manual's numbers: each algorithm's section states its RT60 at Reverb 0,
// 0.5 and 1 as measured now (the factory bank's meter: 48 kHz, impulse on both
// inputs, dry level zero, T30) and shows that algorithm's decay picture.
#include "Algorithms.h"
#include "FactoryPresets.h"
#include <gtest/gtest.h>

namespace
{
const juce::File docs { AMBREL_DOCS_DIR };

// The lines of the manual's "### <name>" section, up to the next heading.
juce::StringArray section (const juce::StringArray& manual, const juce::String& name)
{
    juce::StringArray lines;
    const int heading = manual.indexOf ("### " + name);
    for (int i = heading + 1; heading >= 0 && i < manual.size() && ! manual[i].startsWith ("#"); ++i)
        lines.add (manual[i]);
    return lines;
}

// "| RT60 | 0.36 s | 2.05 s | 13.29 s |" -> { "RT60", "0.36 s", "2.05 s", "13.29 s" }
juce::StringArray cells (const juce::String& row)
{
    auto parts = juce::StringArray::fromTokens (row, "|", "");
    parts.trim();
    parts.removeEmptyStrings();
    return parts;
}
} // namespace

TEST (Manual, EachAlgorithmsDecayTableAndPictureMatchTheAlgorithm)
{
    const auto manual = juce::StringArray::fromLines (docs.getChildFile ("manual.md").loadFileAsString());
    ASSERT_GT (manual.size(), 100);
    constexpr float reverbs[] = { 0.0f, 0.5f, 1.0f };

    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
    {
        const auto& entry = Algorithms::table[(size_t) algorithm];
        SCOPED_TRACE (entry.name);
        const auto lines = section (manual, entry.name);
        ASSERT_FALSE (lines.isEmpty()) << "no section ### " << entry.name;

        ASSERT_TRUE (lines.contains ("| REVERB | 0 | 0.5 | 1 |"));
        juce::StringArray stated;
        for (const auto& line : lines)
            if (line.startsWith ("| RT60 |"))
                stated = cells (line);
        ASSERT_EQ (stated.size(), 4) << "no row | RT60 | ... with three times";
        for (int k = 0; k < 3; ++k)
        {
            const factory_presets::Preset setting { "", algorithm, false, reverbs[k], 0.5f, 0.5f, 0.5f, 0.0f };
            const auto measured = factory_presets::measureDecay (setting);
            ASSERT_TRUE (measured.has_value()) << "Reverb " << reverbs[k];
            ASSERT_TRUE (stated[k + 1].endsWith (" s")) << stated[k + 1];
            // Two decimals: a short decay is off by up to half a hundredth in rounding.
            EXPECT_NEAR (stated[k + 1].getDoubleValue(), *measured, std::max (0.02 * *measured, 0.006))
                << "Reverb " << reverbs[k] << ": measure with ambrel-presets measure " << entry.option << " " << reverbs[k];
        }

        const auto picture = juce::String ("plots/") + entry.option + ".png";
        EXPECT_TRUE (lines.joinIntoString ("\n").contains ("](" + picture + ")")) << picture;
        EXPECT_TRUE (docs.getChildFile (picture).existsAsFile()) << picture;
    }
}
