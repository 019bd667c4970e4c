// ambrel-hostcheck: loads the built VST3 and LV2 bundles through JUCE's own plug-in
// hosting, as a host would, and checks what a host sees: name, parameters, programs,
// bus layouts, audio, and that a saved state restores every program and value into a
// fresh instance. Never opens an editor (runs headless), and points HOME at a
// temporary folder so the plug-ins never touch the real user's folders. With
// --torture it runs HostTorture.cpp's load instead (the plug-in windows too when
// DISPLAY is set).
//
// Usage: ambrel-hostcheck [--torture] <VST3 bundle> <LV2 bundle> <LV2 URI>
//
// Windows (cross-built, run through Wine in a temporary prefix): the VST3 only, and
// no torture run. Usage: ambrel-hostcheck.exe <VST3 bundle>
#include "Algorithms.h"
#include "ParameterTable.h"
#include "HostSupport.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>

namespace
{
using namespace host;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioProcessor::BusesLayout layout (int ins, int outs)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    l.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
    return l;
}

// Runs `numBlocks` blocks of noise; returns whether every output sample was finite,
// and sets `changed` when the output differs from the input.
bool processNoise (juce::AudioPluginInstance& plugin, int numBlocks, bool& changed, float& rightEnergy)
{
    juce::Random random (2710);
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    bool finite = true;
    changed = false;
    rightEnergy = 0.0f;
    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.clear();
        std::vector<float> input ((size_t) blockSize);
        for (auto& x : input)
            x = random.nextFloat() * 0.5f - 0.25f;
        for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
            buffer.copyFrom (ch, 0, input.data(), blockSize);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                finite = finite && std::isfinite (y);
                changed = changed || std::abs (y - input[(size_t) i]) > 1.0e-4f;
                if (ch == 1)
                    rightEnergy += y * y;
            }
    }
    return finite;
}

void processOneBlock (juce::AudioPluginInstance& plugin)
{
    bool changed = false;
    float energy = 0.0f;
    processNoise (plugin, 1, changed, energy);
    settle();
}

// A new instance; prepared for playback unless `prepare` is false (VST3 plug-ins are
// asked about layouts only while inactive).
std::unique_ptr<juce::AudioPluginInstance> create (juce::AudioPluginFormatManager& manager,
                                                   const juce::PluginDescription& description, bool prepare = true)
{
    juce::String error;
    auto plugin = manager.createPluginInstance (description, sampleRate, blockSize, error);
    check (plugin != nullptr, "instance created: " + error);
    if (plugin != nullptr && prepare)
    {
        plugin->prepareToPlay (sampleRate, blockSize);
        settle();
    }
    return plugin;
}

// Values for the round trip: exact in five decimals, reverbType on a model boundary.
float testValue (int program, int index)
{
    switch (index)
    {
        case 0: return program % 3 == 0 ? 0.0f : 1.0f;
        case 1: return (float) (program % 5) / 4.0f;
        case 2: return program % 2 == 0 ? 1.0f : 0.0f;
        default: return (float) ((program * 37 + index * 11) % 100) / 100.0f;
    }
}

void checkIdentity (juce::AudioPluginInstance& plugin, bool allLayouts, bool parametersInIndexOrder)
{
    check (plugin.getName() == "Ambrel HX2710", "name is \"" + plugin.getName() + "\"");

    const auto params = findParameters (plugin);
    for (int i = 0; i < numParameters; ++i)
        check (params[(size_t) i] != nullptr, juce::String ("parameter ") + parameterIds[i] + " exists");
    int own = 0;
    juce::StringArray names;
    for (auto* p : plugin.getParameters())
    {
        names.add (p->getName (64));
        if (! p->getName (64).equalsIgnoreCase ("bypass") && ! p->getName (64).equalsIgnoreCase ("program"))
            ++own;
    }
    check (own == numParameters, "exactly 7 parameters of its own: " + names.joinIntoString (", "));
    // In index order, as the host lists them (JUCE's LV2 hosting sorts them by URI).
    int last = -1;
    for (auto* p : params)
        if (p != nullptr && parametersInIndexOrder)
        {
            check (p->getParameterIndex() > last, "parameters in index order: " + names.joinIntoString (", "));
            last = p->getParameterIndex();
        }
    if (params[3] != nullptr)
        check (std::abs (params[3]->getValue() - 0.5f) < 1.0e-6f, "reverb starts at 0.5");
    if (params[0] != nullptr)
        check (params[0]->getValue() == 1.0f, "onBypass starts on");

    // Texts come from the plug-in through VST3; LV2 has no text call, its host formats numbers.
    if (allLayouts && std::find (params.begin(), params.end(), nullptr) == params.end())
    {
        const auto textIs = [&] (int index, float value, const char* expected)
        {
            const auto text = params[(size_t) index]->getText (value, 64);
            check (text == expected, juce::String (parameterIds[index]) + " at " + juce::String (value)
                                         + " reads "
                                           " + text + "
                                           "");
        };
        textIs (0, 1.0f, "On");
        textIs (0, 0.0f, "Off");
        textIs (2, 0.0f, "Off");
        const char* models[] = { "Room", "Hall", "Plate", "Spring", "Shimmer" };
        for (int m = 0; m < 5; ++m)
            textIs (1, (float) m / 4.0f, models[m]);
        for (int i = 3; i < numParameters; ++i)
            textIs (i, 0.5f, "5.00");
        textIs (3, 1.0f, "10.00");
    }

    // VST3 hosts list the twelve programs; LV2 hosts list presets: the twelve programs
    // and the factory bank (checked by checkFactoryPresets).
    const bool isVst3 = plugin.getPluginDescription().pluginFormatName == "VST3";
    int programs = 0;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        programs += plugin.getProgramName (i) == "Init" ? 1 : 0;
    check (programs == 12 && plugin.getNumPrograms() == (isVst3 ? 12 : 42),
           "12 programs named Init" + juce::String (isVst3 ? "" : " among 42 presets") + ", got " + juce::String (programs)
               + " of " + juce::String (plugin.getNumPrograms()));

    check (plugin.getTotalNumInputChannels() == 2 && plugin.getTotalNumOutputChannels() == 2, "stereo in and out by default");
    check (plugin.checkBusesLayoutSupported (layout (2, 2)), "(2, 2) supported");
    check (! plugin.checkBusesLayoutSupported (layout (2, 1)), "(2, 1) refused");
    if (allLayouts)
    {
        check (plugin.checkBusesLayoutSupported (layout (1, 2)), "(1, 2) supported");
        check (plugin.checkBusesLayoutSupported (layout (1, 1)), "(1, 1) supported");
        check (! plugin.checkBusesLayoutSupported (layout (2, 6)), "(2, 6) refused");
        check (! plugin.checkBusesLayoutSupported (layout (3, 3)), "(3, 3) refused");
        check (! plugin.checkBusesLayoutSupported (layout (1, 3)), "(1, 3) refused");
    }
}

// Thousands of blocks of 1 to 4096 samples while the settings keep changing: every
// output sample must be finite. `announced` is the block size given to prepareToPlay.
void checkVariedBlocks (juce::AudioPluginInstance& plugin, int announced)
{
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, announced);
    settle();
    juce::Random random (4096);
    const auto params = findParameters (plugin);
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 4096);
    juce::MidiBuffer midi;
    bool finite = true;
    for (int b = 0; b < 3000 && finite; ++b)
    {
        const int n = b % 10 == 0 ? 4096 : 1 + random.nextInt (4096);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        if (b % 50 == 0)
            for (int i = 1; i < numParameters; ++i)
                if (params[(size_t) i] != nullptr)
                    params[(size_t) i]->setValue (random.nextFloat());
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                finite = finite && std::isfinite (buffer.getSample (ch, i));
    }
    check (finite, "3000 blocks of 1 to 4096 samples give finite output (announced " + juce::String (announced) + ")");
}

// With onBypass 0 and the ramp settled, the output equals the input bit for bit.
void checkBypassPassesThrough (juce::AudioPluginInstance& plugin)
{
    const auto params = findParameters (plugin);
    if (params[0] == nullptr)
        return;
    params[0]->setValueNotifyingHost (0.0f);
    settle();
    bool changed = false;
    float energy = 0.0f;
    processNoise (plugin, 20, changed, energy); // the off ramp runs its course

    juce::Random random (7);
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize), input (channels, blockSize);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);
    buffer.makeCopyOf (input);
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    bool exact = true;
    for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            exact = exact && buffer.getSample (ch, i) == input.getSample (ch, i);
    check (exact, "onBypass 0 passes the input through bit for bit");

    params[0]->setValueNotifyingHost (1.0f);
    settle();
    processOneBlock (plugin); // LV2 hosts save the values their ports last carried
}

// Renders `numBlocks` blocks of seeded noise (the same every call) and returns the
// output, channel after channel.
std::vector<float> renderNoise (juce::AudioPluginInstance& plugin, int numBlocks)
{
    juce::Random random (99);
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> out;
    for (int b = 0; b < numBlocks; ++b)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }
    return out;
}

// Processes `numBlocks` blocks of silence, with an impulse at the start of the first
// when asked; returns the output energy after the first block, or -1 when any
// sample was not finite.
double processSilence (juce::AudioPluginInstance& plugin, int numBlocks, bool impulse)
{
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    double energy = 0.0;
    bool finite = true;
    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.clear();
        if (impulse && b == 0)
            for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
                buffer.setSample (ch, 0, 1.0f);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                finite = finite && std::isfinite (y);
                if (b > 0)
                    energy += (double) y * y;
            }
    }
    return finite ? energy : -1.0;
}

// A NaN or infinity in one input sample never reaches the tanks: the output stays
// finite and a later impulse rings as usual, for every algorithm and StereoOn.
void checkNonFiniteInput (juce::AudioPluginInstance& plugin)
{
    const auto params = findParameters (plugin);
    if (params[1] == nullptr || params[2] == nullptr)
        return;
    const float bads[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::MidiBuffer midi;
    for (int algorithm = 0; algorithm < Algorithms::count; ++algorithm)
        for (const float stereoOn : { 0.0f, 1.0f })
        {
            params[1]->setValueNotifyingHost (Algorithms::typeForIndex (algorithm));
            params[2]->setValueNotifyingHost (stereoOn);
            settle();
            processSilence (plugin, 30, false); // the switch, its fade and the old tail pass
            for (const float bad : bads)
                for (const bool both : { false, true })
                {
                    const auto what = juce::String (algorithm) + " stereoOn " + juce::String (stereoOn) + " " + juce::String (bad)
                                      + (both ? " in both channels" : " in one channel");
                    juce::AudioBuffer<float> buffer (channels, blockSize);
                    buffer.clear();
                    for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
                        buffer.setSample (ch, 100, 0.5f);
                    buffer.setSample (0, 17, bad);
                    if (both && plugin.getTotalNumInputChannels() > 1)
                        buffer.setSample (1, 17, bad);
                    plugin.processBlock (buffer, midi);
                    const double tail = processSilence (plugin, 20, true);
                    check (tail >= 0.0, "after " + what + ": finite output");
                    if (Algorithms::table[(size_t) algorithm].built)
                        check (tail > 1.0e-6, "after " + what + ": a ringing tail (" + juce::String (tail) + ")");
                }
        }
    params[1]->setValueNotifyingHost (0.0f);
    params[2]->setValueNotifyingHost (0.0f);
    settle();
}

// Two renders separated by a host reset, or by a new preparation, are bit-identical.
// (JUCE's LV2 host has no reset; LV2 hosts deactivate and activate instead.)
void checkResetRendersAlike (juce::AudioPluginInstance& plugin, bool hostResets)
{
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
    settle();
    const auto first = renderNoise (plugin, 60);
    if (hostResets)
    {
        plugin.reset();
        settle();
        check (renderNoise (plugin, 60) == first, "renders separated by reset() are bit-identical");
    }
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
    settle();
    check (renderNoise (plugin, 60) == first, "renders separated by a new prepareToPlay are bit-identical");
}

void checkAudio (juce::AudioPluginInstance& plugin, bool allLayouts)
{
    plugin.prepareToPlay (sampleRate, blockSize);
    settle();
    bool changed = false;
    float rightEnergy = 0.0f;
    check (processNoise (plugin, 100, changed, rightEnergy), "stereo output finite");
    check (changed, "the effect changes the signal");
    checkBypassPassesThrough (plugin);
    checkResetRendersAlike (plugin, allLayouts);
    checkNonFiniteInput (plugin);
    // LV2 runs longer blocks than announced. A VST3 host must not (maxSamplesPerBlock):
    // JUCE's VST3 client copies each block into a scratch buffer of the announced size,
    // so the VST3 run announces the largest block it sends.
    checkVariedBlocks (plugin, allLayouts ? 4096 : 512);

    if (! allLayouts)
        return;

    for (auto [ins, outs] : { std::pair { 1, 2 }, std::pair { 1, 1 }, std::pair { 2, 2 } })
    {
        plugin.releaseResources();
        check (plugin.setBusesLayout (layout (ins, outs)),
               "layout (" + juce::String (ins) + ", " + juce::String (outs) + ") set");
        plugin.prepareToPlay (sampleRate, blockSize);
        check (processNoise (plugin, 40, changed, rightEnergy),
               "output finite in (" + juce::String (ins) + ", " + juce::String (outs) + ")");
        if (ins == 1 && outs == 2)
            check (rightEnergy > 1.0f, "mono input reaches the right output");
        checkNonFiniteInput (plugin);
    }
}

// Returns the parameter values of the plug-in's own parameters.
std::array<float, numParameters> values (juce::AudioPluginInstance& plugin)
{
    std::array<float, numParameters> v {};
    const auto params = findParameters (plugin);
    for (int i = 0; i < numParameters; ++i)
        v[(size_t) i] = params[(size_t) i] != nullptr ? params[(size_t) i]->getValue() : -1.0f;
    return v;
}

bool near (const std::array<float, numParameters>& a, const std::array<float, numParameters>& b)
{
    for (int i = 0; i < numParameters; ++i)
        if (! (std::abs (a[(size_t) i] - b[(size_t) i]) < 1.0e-5f))
            return false;
    return true;
}

juce::String text (const std::array<float, numParameters>& v)
{
    juce::StringArray s;
    for (auto x : v)
        s.add (juce::String (x, 6));
    return s.joinIntoString (" ");
}

void setValues (juce::AudioPluginInstance& plugin, int program)
{
    const auto params = findParameters (plugin);
    for (int i = 0; i < numParameters; ++i)
        if (params[(size_t) i] != nullptr)
        {
            params[(size_t) i]->beginChangeGesture();
            params[(size_t) i]->setValueNotifyingHost (testValue (program, i));
            params[(size_t) i]->endChangeGesture();
        }
    processOneBlock (plugin); // parameter changes reach some formats' processors with audio
}

juce::String expectedText (int program, int index)
{
    const float v = testValue (program, index);
    if (index == 0 || index == 2)
        return v > 0.0f ? "true" : "false";
    if (index == 1)
        return juce::String ((int) std::ceil (4.0f * v));
    return juce::String ((double) v, 5);
}

// Checks the saved document: programs 3, 10 and 8 hold the test values of those
// programs on channel A, every other program the defaults, and 8 is current. JUCE's
// LV2 hosting lists the programs (LV2 presets) in an order of its own, so there the
// three edited programs only have to appear once each, wherever they landed.
void checkSavedDocument (const juce::XmlElement& patch, bool programIndicesKnown)
{
    auto* properties = patch.getChildByName ("Properties");
    check (properties != nullptr && properties->getNumChildElements() == 12, "saved document holds 12 programs");
    if (properties == nullptr)
        return;

    const char* defaults[] = { "true", "0", "false", "0.50000", "0.50000", "0.50000", "0.50000" };
    const auto matches = [] (const juce::XmlElement* channel, auto&& textFor)
    {
        if (channel == nullptr || channel->getNumChildElements() != numParameters)
            return false;
        for (int i = 0; i < numParameters; ++i)
            if (channel->getChildElement (i)->getAllSubText() != textFor (i))
                return false;
        return true;
    };

    std::map<int, int> landedAt; // edited program -> where it was saved
    for (int program = 0; program < properties->getNumChildElements(); ++program)
    {
        auto* preset = properties->getChildElement (program);
        auto* channelA = preset != nullptr ? preset->getChildElement (0) : nullptr;
        int matched = -1;
        for (int edited : { 3, 8, 10 })
            if (matches (channelA, [edited] (int i) { return expectedText (edited, i); }))
                matched = edited;
        if (matched >= 0)
        {
            check (landedAt.count (matched) == 0, "program " + juce::String (matched) + " saved once");
            landedAt[matched] = program;
        }
        else
        {
            check (matches (channelA, [&] (int i) { return juce::String (defaults[i]); }),
                   "saved program " + juce::String (program) + " holds the test values of one edited program or the defaults: "
                       + (channelA != nullptr ? channelA->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                              : juce::String()));
        }
    }

    check (landedAt.size() == 3, "the three edited programs were saved");
    if (programIndicesKnown)
        for (auto [edited, at] : landedAt)
            check (edited == at, "program " + juce::String (edited) + " saved as program " + juce::String (at));
    check (landedAt.count (8) == 1 && properties->getStringAttribute ("activePreset") == juce::String (landedAt[8]),
           "the last edited program is current: activePreset " + properties->getStringAttribute ("activePreset"));
}

void checkStateRoundTrip (juce::AudioPluginFormatManager& manager, const juce::PluginDescription& description)
{
    auto source = create (manager, description);
    if (source == nullptr)
        return;

    // Programs switched by the host, then edited through the host's parameters.
    const auto programs = programIndices (*source);
    check (programs.size() == 12, "the host lists the twelve programs");
    for (int program : { 3, 10, 8 })
    {
        if (programs.size() == 12)
            source->setCurrentProgram (programs[(size_t) program]);
        processOneBlock (*source);
        setValues (*source, program);
    }
    const auto liveBefore = values (*source);
    std::array<float, numParameters> expectedLive {};
    for (int i = 0; i < numParameters; ++i)
        expectedLive[(size_t) i] = testValue (8, i);
    check (near (liveBefore, expectedLive), "values set on the source: " + text (liveBefore));

    juce::MemoryBlock state;
    source->getStateInformation (state);
    const auto saved = findPatch (state);
    check (saved != nullptr, "the saved state holds the plug-in's document");
    if (saved != nullptr)
        checkSavedDocument (*saved, description.pluginFormatName != "LV2");

    auto restored = create (manager, description);
    if (restored == nullptr)
        return;
    restored->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*restored);

    check (near (values (*restored), liveBefore),
           "live values restored: " + text (values (*restored)) + " vs " + text (liveBefore));
    check (restored->getCurrentProgram() == 8
               || description.pluginFormatName == "LV2", // LV2 hosts only know the last preset they applied
           "current program restored, got " + juce::String (restored->getCurrentProgram()));
    juce::MemoryBlock again;
    restored->getStateInformation (again);
    const auto resaved = findPatch (again);
    check (saved != nullptr && resaved != nullptr && resaved->isEquivalentTo (saved.get(), false),
           "the restored instance saves the same programs, channels, paths and values");

    // A damaged state changes nothing.
    juce::MemoryBlock damaged (state.getData(), state.getSize() / 2);
    restored->setStateInformation (damaged.getData(), (int) damaged.getSize());
    processOneBlock (*restored);
    juce::MemoryBlock afterDamage;
    restored->getStateInformation (afterDamage);
    const auto kept = findPatch (afterDamage);
    check (kept != nullptr && saved != nullptr && kept->isEquivalentTo (saved.get(), false), "a truncated state changes nothing");
}

// A preset document's values as the parameters hold them (switches 0/1, the algorithm
// as index / 4), by parameter index; -1 where the document has none.
std::array<float, numParameters> documentValues (const juce::XmlElement* values)
{
    std::array<float, numParameters> v;
    v.fill (-1.0f);
    if (values != nullptr)
        for (auto* value : values->getChildIterator())
            for (int i = 0; i < numParameters; ++i)
                if (value->getStringAttribute ("property") == parameterIds[i])
                    v[(size_t) i] = parameterValueOfText (i, value->getAllSubText());
    return v;
}

// The values of the current program's active channel in the plug-in's saved state.
std::array<float, numParameters> savedCurrentValues (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto patch = findPatch (state);
    auto* properties = patch != nullptr ? patch->getChildByName ("Properties") : nullptr;
    auto* preset = properties != nullptr ? properties->getChildElement (properties->getIntAttribute ("activePreset")) : nullptr;
    return documentValues (preset != nullptr ? preset->getChildElement (preset->getIntAttribute ("activeChannel")) : nullptr);
}

// LV2 hosts hear the plug-in's own changes through its window: with the window open,
// values the host's ports do not hold (here: a session saved before the parameters were
// ports, which carries none, so the host's ports stay at their defaults while the
// plug-in restores its own values) reach the host's controls.
void checkWindowTellsTheHost (juce::AudioPluginFormatManager& manager, const juce::PluginDescription& description)
{
    auto source = create (manager, description);
    auto plugin = create (manager, description);
    if (source == nullptr || plugin == nullptr)
        return;
    setValues (*source, 5);
    const auto expected = values (*source);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    // The saved state as the older version wrote it: no marker, the ports at their defaults.
    juce::StringArray lines;
    lines.addLines (state.toString());
    juce::StringArray legacy;
    for (auto line : lines)
    {
        if (line.contains (":ParameterPorts>"))
            continue;
        if (line.trim().startsWith ("pset:value"))
            line = line.upToFirstOccurrenceOf ("pset:value", true, false) + " DEFAULT";
        legacy.add (line);
    }
    // Each port's default; its symbol is on the line before.
    for (int i = 1; i < legacy.size(); ++i)
        if (legacy[i].endsWith (" DEFAULT"))
        {
            float defaultValue = 0.0f; // freeWheeling
            for (int p = 0; p < numParameters; ++p)
                if (legacy[i - 1].contains ("\"" + juce::String (parameterIds[p]) + "\""))
                    defaultValue = ParameterTable::entries[(size_t) p].defaultValue;
            if (legacy[i - 1].contains ("\"enabled\""))
                defaultValue = 1.0f;
            legacy.set (i, legacy[i].replace (" DEFAULT", " " + juce::String (defaultValue, 1)));
        }
    const auto legacyText = legacy.joinIntoString ("\n");

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    check (editor != nullptr, "the LV2 plug-in opens its window");
    plugin->setStateInformation (legacyText.toRawUTF8(), (int) legacyText.getNumBytesAsUTF8());
    for (int i = 0; i < 10; ++i)
    {
        processOneBlock (*plugin);
        settle (30);
    }
    std::cout << "LV2 window: the host's controls read " << text (values (*plugin)) << " after an older session's "
              << text (expected) << std::endl;
    check (near (values (*plugin), expected),
           "with the window open the host's controls follow the plug-in: " + text (values (*plugin)) + " vs " + text (expected));
    processOneBlock (*plugin);
    check (near (savedCurrentValues (*plugin), expected), "the plug-in keeps the values of the older session");
    if (editor != nullptr)
        plugin->editorBeingDeleted (editor.get());
}

// Loads a .vstpreset file's contents as a VST3 host does (its component state).
bool loadVst3Preset (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& file)
{
    struct Loader final : juce::ExtensionsVisitor
    {
        explicit Loader (const juce::MemoryBlock& f) : data (f) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (data); }
        const juce::MemoryBlock& data;
        bool loaded = false;
    } loader (file);
    plugin.getExtensions (loader);
    return loader.loaded;
}

// The factory bank in the host's own preset list: LV2 presets named after the bank's
// files, VST3 preset files; each loads exactly the values of its .krvp file, which
// the plug-in holds and the host shows. The folders come from the environment
// (AMBREL_BANK_FOLDER, AMBREL_VST3_PRESETS); without them this is skipped.
void checkFactoryPresets (juce::AudioPluginFormatManager& manager, const juce::PluginDescription& description, bool isVst3)
{
    const char* bankPath = std::getenv ("AMBREL_BANK_FOLDER");
    const char* vst3Path = std::getenv ("AMBREL_VST3_PRESETS");
    if (bankPath == nullptr || (isVst3 && vst3Path == nullptr))
        return;
    auto plugin = create (manager, description);
    if (plugin == nullptr)
        return;
    const auto files = juce::File (bankPath).findChildFiles (juce::File::findFiles, true, "*.krvp");
    check (files.size() == 30, "30 factory presets in the bank, found " + juce::String (files.size()));

    int loaded = 0;
    for (const auto& file : files)
    {
        const auto document = juce::parseXML (file);
        const auto expected = documentValues (document != nullptr ? document->getChildByName ("Properties") : nullptr);
        const auto name = file.getFileNameWithoutExtension();
        if (isVst3)
        {
            const auto presetFile = juce::File (vst3Path).getChildFile (file.getParentDirectory().getFileName())
                                        .getChildFile (name + ".vstpreset");
            juce::MemoryBlock data;
            if (! presetFile.loadFileAsData (data) || ! loadVst3Preset (*plugin, data))
            {
                check (false, "VST3 preset file loads: " + presetFile.getFullPathName());
                continue;
            }
        }
        else
        {
            int program = -1;
            for (int i = 0; i < plugin->getNumPrograms(); ++i)
                if (plugin->getProgramName (i) == name)
                    program = i;
            if (program < 0)
            {
                check (false, "the host lists the LV2 preset " + name);
                continue;
            }
            plugin->setCurrentProgram (program);
        }
        processOneBlock (*plugin);
        settle();
        ++loaded;
        check (near (savedCurrentValues (*plugin), expected),
               name + ": the plug-in holds " + text (savedCurrentValues (*plugin)) + ", the preset file " + text (expected));
        check (near (values (*plugin), expected), name + ": the host shows " + text (values (*plugin)) + ", the preset file " + text (expected));
    }
    check (loaded == 30, "every factory preset loads in the host, " + juce::String (loaded) + " did");
}

void runFormat (juce::AudioPluginFormatManager& manager, juce::AudioPluginFormat& format, const juce::String& identifier,
                bool isVst3)
{
    setCurrentFormat (format.getName());
    std::cout << "[ " << format.getName() << " ] " << identifier << std::endl;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, identifier);
    check (found.size() == 1, "one plug-in in " + identifier + ", found " + juce::String (found.size()));
    if (found.isEmpty())
        return;
    const auto description = *found[0];
    check (description.name == "Ambrel HX2710", "description name " + description.name);
    check (description.manufacturerName == "Halvik", "manufacturer " + description.manufacturerName);
    check (! description.isInstrument, "an effect, not an instrument");

    // JUCE's LV2 wrapper has fixed ports (the default stereo layout), and its host
    // lists the parameters by URI.
    if (auto plugin = create (manager, description, false))
    {
        checkIdentity (*plugin, isVst3, isVst3);
        checkAudio (*plugin, isVst3);
        plugin->releaseResources();
    }
    checkStateRoundTrip (manager, description);
    checkFactoryPresets (manager, description, isVst3);
}
} // namespace

#if JUCE_WINDOWS
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: ambrel-hostcheck <VST3 bundle>" << std::endl;
        return 2;
    }
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI initialiser;
        juce::AudioPluginFormatManager manager;
        manager.addFormat (new juce::VST3PluginFormat());

        // JUCE's Windows VST3 host takes the module file, not the bundle folder.
        const juce::File bundle (juce::String::fromUTF8 (argv[1]));
        const auto module = bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
        if (! module.existsAsFile())
        {
            std::cerr << "missing module: " << module.getFullPathName() << std::endl;
            result = 2;
        }
        else
            runFormat (manager, *manager.getFormat (0), module.getFullPathName(), true);
        result = result != 0 ? result : (failureCount() == 0 ? 0 : 1);
    }
    std::cout << (result == 0 ? "host check passed" : "host check FAILED") << " (" << failureCount() << " failures)" << std::endl;
    return result;
}
#else
int main (int argc, char** argv)
{
    const bool tortureRun = argc > 1 && std::strcmp (argv[1], "--torture") == 0;
    if (tortureRun)
    {
        --argc;
        ++argv;
    }
    if (argc < 4)
    {
        std::cerr << "usage: ambrel-hostcheck [--torture] <VST3 bundle> <LV2 bundle> <LV2 URI>" << std::endl;
        return 2;
    }
    const bool withEditor = std::getenv ("DISPLAY") != nullptr && *std::getenv ("DISPLAY") != 0;

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("ambrel-hostcheck-home-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    setenv ("LV2_PATH", juce::File (argv[2]).getParentDirectory().getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI initialiser;
        juce::AudioPluginFormatManager manager;
        manager.addFormat (new juce::VST3PluginFormat());
        manager.addFormat (new juce::LV2PluginFormat());

        const juce::File vst3 (argv[1]), lv2 (argv[2]);
        if (! vst3.isDirectory() || ! lv2.isDirectory())
        {
            std::cerr << "missing bundle: " << argv[1] << " or " << argv[2] << std::endl;
            result = 2;
        }
        else
        {
            const auto run = [&] (juce::AudioPluginFormat& format, const juce::String& identifier, bool isVst3)
            {
                if (tortureRun)
                {
                    torture (format, identifier, withEditor);
                    // The torture run has a display (its own X server): the LV2 window's part.
                    juce::OwnedArray<juce::PluginDescription> found;
                    format.findAllTypesForFile (found, identifier);
                    if (withEditor && ! isVst3 && found.size() == 1)
                        checkWindowTellsTheHost (manager, *found[0]);
                }
                else
                {
                    runFormat (manager, format, identifier, isVst3);
                }
            };
            run (*manager.getFormat (0), vst3.getFullPathName(), true);

            auto& lv2Format = *manager.getFormat (1);
            const auto uris =
                lv2Format.searchPathsForPlugins (juce::FileSearchPath (lv2.getParentDirectory().getFullPathName()), false, false);
            setCurrentFormat ("LV2");
            check (uris.contains (argv[3]), "LV2 bundle announces " + juce::String (argv[3]) + ": " + uris.joinIntoString (", "));
            run (lv2Format, argv[3], false);
        }
        result = result != 0 ? result : (failureCount() == 0 ? 0 : 1);
    }

    home.deleteRecursively();
    std::cout << (result == 0 ? "host check passed" : "host check FAILED") << " (" << failureCount() << " failures)" << std::endl;
    return result;
}
#endif
