// Helpers shared by the dialog and save-browser tests: a parent standing for the
// editor, a listener counting the processor's host-display updates, and the settings
// a preset file holds.
#pragma once

#include "EditorTestSupport.h"
#include "PanelLayout.h"
#include "PatchDocument.h"
#include "PluginProcessor.h"

namespace editor_testing
{
inline bool isModal (const juce::Component& c) { return c.isCurrentlyModal (false); }

// The component a dialog is added to (the editor, the browser). Ends every modal state
// when it goes.
struct Parent
{
    Parent() { component.setBounds (PanelLayout::wholePanel); }
    ~Parent() { endAllModalStates(); }
    juce::Component component;
};

struct HostSpy final : juce::AudioProcessorListener
{
    explicit HostSpy (AmbrelHX2710AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostSpy() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++displayUpdates; }
    AmbrelHX2710AudioProcessor& processor;
    int displayUpdates = 0;
};

// The live settings of a processor, one "id value" line each.
inline juce::String liveSettings (AmbrelHX2710AudioProcessor& p) { return p.getLiveParameterLines().joinIntoString ("\n"); }

// The live settings a processor takes from the preset file.
inline juce::String settingsInFile (const juce::File& file)
{
    AmbrelHX2710AudioProcessor reader;
    if (reader.loadPresetFile (file) != AmbrelHX2710AudioProcessor::patchLoaded)
        return "not a preset of ours: " + file.getFullPathName();
    return liveSettings (reader);
}

// Whether the preset file holds the processor's live settings, as the processor
// compares them (the file keeps the algorithm as its number, so reverbType reads back
// within a few units of the last place).
inline ::testing::AssertionResult holdsSettingsOf (const juce::File& file, AmbrelHX2710AudioProcessor& p)
{
    std::unique_ptr<juce::XmlElement> document;
    if (PatchDocument::readPresetFile (file, document) != PatchDocument::FileReadStatus::ok)
        return ::testing::AssertionFailure() << "no readable preset: " << file.getFullPathName();
    if (p.differsFromPatch (std::move (document)))
        return ::testing::AssertionFailure() << file.getFullPathName() << " holds\n"
                                             << settingsInFile (file) << "\ninstead of\n"
                                             << liveSettings (p);
    return ::testing::AssertionSuccess();
}

// Settings that differ from the defaults in every continuous value.
inline void giveUnusualSettings (AmbrelHX2710AudioProcessor& p)
{
    using P = AmbrelHX2710AudioProcessor;
    p.setParameter (P::reverbIndex, 0.25f);
    p.setParameter (P::toneIndex, 0.75f);
    p.setParameter (P::reverbTypeIndex, 0.5f);
    p.setParameter (P::wetLevelIndex, 0.3f);
    p.setParameter (P::dryLevelIndex, 0.625f);
    p.setParameter (P::stereoOnIndex, 1.0f);
}
} // namespace editor_testing
