// ambrel-hostcheck --torture: one format's bundle under the load of a busy session,
// with an audio thread playing throughout, as a DAW runs it:
//   - sixteen instances opened one by one while the others play, each restoring a
//     state and prepared at a rate class of its own, then closed in another order
//     while the rest play on (three rounds, three orders);
//   - one instance re-prepared at every rate class from 22050 to 192000 Hz, three
//     passes in different orders, with its parameters thrashed;
//   - parameters set from a second thread at random values and times (and, in VST3,
//     programs switched there) while the message thread saves and restores the
//     whole state and the program state, switches programs and opens and closes the
//     plug-in's window (only when DISPLAY names an X server);
//   - onBypass toggled before every block for a stretch, at two rates.
// Every block has a random size from 1 to the announced largest, and every output
// sample must be finite. It ends with outcomes checked in a quiet instance: a state
// whose current program sits on channel B (A/B is switched in the plug-in's own
// window only) restores B's values, and program changes bring each program's
// active channel, heard in the output.
// tests/host/torture.py runs this on a private X server and also fails on framework
// assertions and sanitizer reports in the output.
#include "Algorithms.h"
#include "HostSupport.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <iostream>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>
#include <X11/Xlib.h>

namespace host
{
namespace
{
constexpr double rateClasses[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int numRateClasses = (int) std::size (rateClasses);
// Largest blocks announced to prepareToPlay.
constexpr int announcedSizes[] = { 1, 32, 64, 100, 256, 441, 512, 1024, 2048, 4096 };
constexpr int numPrograms = 12;

// One hosted instance as the play graph sees it. While it is in the graph the audio
// thread alone touches the buffer, the generator and the bypass state; the message
// thread prepares it only while it is out.
struct Voice
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Parameters parameters {};
    std::vector<int> programs; // the host's index of each program
    double rate = 0.0;
    int maxBlock = 0;
    int outputs = 0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random;
    bool bypassOn = true;
    std::atomic<bool> toggleBypass { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFinite { 0 };
};

// Message thread, the voice out of the graph.
void prepare (Voice& v, double rate, int maxBlock)
{
    v.plugin->releaseResources();
    v.plugin->prepareToPlay (rate, maxBlock);
    v.rate = rate;
    v.maxBlock = maxBlock;
    v.outputs = v.plugin->getTotalNumOutputChannels();
    v.buffer.setSize (std::max (v.plugin->getTotalNumInputChannels(), v.outputs), maxBlock);
}

// One block of 1 to maxBlock samples (often exactly one or the largest) of noise,
// silence or loud noise; counts the output samples that are not finite.
void playBlock (Voice& v)
{
    auto& random = v.random;
    const int kind = random.nextInt (10);
    const int n = kind == 0 ? 1 : kind == 1 ? v.maxBlock : 1 + random.nextInt (v.maxBlock);
    const float level = kind == 2 ? 0.0f : kind == 3 ? 8.0f : 1.0f;
    v.buffer.setSize (v.buffer.getNumChannels(), n, false, false, true);
    for (int ch = 0; ch < v.buffer.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            v.buffer.setSample (ch, i, level * (random.nextFloat() - 0.5f));

    // Automation on the audio thread, as a host plays it back.
    if (v.toggleBypass.load (std::memory_order_relaxed) && v.parameters[0] != nullptr)
    {
        v.bypassOn = ! v.bypassOn;
        v.parameters[0]->setValue (v.bypassOn ? 1.0f : 0.0f);
    }

    {
        const juce::ScopedLock lock (v.plugin->getCallbackLock());
        v.plugin->processBlock (v.buffer, v.midi);
    }
    v.midi.clear();

    int bad = 0;
    for (int ch = 0; ch < v.outputs; ++ch)
        for (const float *y = v.buffer.getReadPointer (ch), *end = y + n; y != end; ++y)
            bad += std::isfinite (*y) ? 0 : 1;
    v.nonFinite.fetch_add (bad, std::memory_order_relaxed);
    v.blocks.fetch_add (1, std::memory_order_relaxed);
}

// The host's audio callback: one block of every voice in the graph in turn, as fast
// as it goes. The graph lock stands in for a host's lock-free graph swap.
class AudioThread
{
public:
    AudioThread() = default;
    ~AudioThread()
    {
        running.store (false);
        thread.join();
    }

    void add (Voice& v)
    {
        const Change change (*this);
        voices.push_back (&v);
    }

    void remove (Voice& v)
    {
        const Change change (*this);
        voices.erase (std::remove (voices.begin(), voices.end(), &v), voices.end());
    }

private:
    // Holds the graph lock; the audio thread steps aside while one is waiting.
    struct Change
    {
        explicit Change (AudioThread& t) : owner (t)
        {
            owner.waiting.fetch_add (1);
            owner.mutex.lock();
        }
        ~Change()
        {
            owner.mutex.unlock();
            owner.waiting.fetch_sub (1);
        }
        AudioThread& owner;
    };

    void run()
    {
        while (running.load())
        {
            bool idle = true;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                for (auto* v : voices)
                    playBlock (*v);
                idle = voices.empty();
            }
            if (idle || waiting.load() > 0)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    std::mutex mutex;
    std::vector<Voice*> voices;
    std::atomic<bool> running { true };
    std::atomic<int> waiting { 0 };
    std::thread thread { [this] { run(); } };
};

// Host automation from a second thread: the seven parameters at random values and
// times through setValue and setValueNotifyingHost (some inside gestures), and, when
// asked, program changes. JUCE's LV2 host switches programs on the message thread only.
class ParameterThrash
{
public:
    ParameterThrash (Voice& v, bool withPrograms, juce::int64 seed) : voice (v), programs (withPrograms), random (seed) {}
    ~ParameterThrash()
    {
        running.store (false);
        thread.join();
    }

    int getChanges() const { return changes.load(); }

private:
    void run()
    {
        while (running.load())
        {
            if (programs && random.nextInt (25) == 0)
                voice.plugin->setCurrentProgram (voice.programs[(size_t) random.nextInt (numPrograms)]);
            else if (auto* parameter = voice.parameters[(size_t) random.nextInt (numParameters)])
            {
                const float value = random.nextFloat();
                switch (random.nextInt (3))
                {
                    case 0: parameter->setValue (value); break;
                    case 1: parameter->setValueNotifyingHost (value); break;
                    default:
                        parameter->beginChangeGesture();
                        parameter->setValueNotifyingHost (value);
                        parameter->endChangeGesture();
                        break;
                }
            }
            changes.fetch_add (1);
            const int pause = random.nextInt (2000);
            if (pause >= 400)
                std::this_thread::sleep_for (std::chrono::microseconds (pause));
        }
    }

    Voice& voice;
    const bool programs;
    juce::Random random;
    std::atomic<bool> running { true };
    std::atomic<int> changes { 0 };
    std::thread thread { [this] { run(); } };
};

// The window a host puts a plug-in's editor in.
class PluginWindow final : public juce::DocumentWindow
{
public:
    explicit PluginWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Ambrel HX2710", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setVisible (true);
    }
};

int parameterIndex (const juce::XmlElement& value)
{
    for (int i = 0; i < numParameters; ++i)
        if (value.getStringAttribute ("property") == parameterIds[i])
            return i;
    return -1;
}

// A value text as the plug-in writes it: booleans, the algorithm's number, five decimals.
juce::String randomValueText (int index, int channel, juce::Random& random)
{
    const double fraction = random.nextInt (100001) / 100000.0;
    switch (index)
    {
        case 0:
        case 2: return random.nextBool() ? "true" : "false";
        case 1: return juce::String (random.nextInt (Algorithms::count));
        case 3: return juce::String ((channel == 0 ? 0.0 : 0.6) + 0.4 * fraction, 5); // A and B never read alike
        default: return juce::String (fraction, 5);
    }
}

// A copy of a saved document with random values on both channels of every program,
// program p on channel channelOf (p), and `current` the current program.
std::unique_ptr<juce::XmlElement> randomPatch (const juce::XmlElement& saved, juce::Random& random,
                                               const std::function<int (int)>& channelOf, int current)
{
    auto patch = std::make_unique<juce::XmlElement> (saved);
    auto* properties = patch->getChildByName ("Properties");
    if (properties == nullptr || properties->getNumChildElements() != numPrograms)
        return {};
    properties->setAttribute ("activePreset", current);
    for (int p = 0; p < numPrograms; ++p)
    {
        auto* preset = properties->getChildElement (p);
        preset->setAttribute ("activeChannel", channelOf (p));
        for (int ch = 0; ch < preset->getNumChildElements(); ++ch)
            for (auto* value : preset->getChildElement (ch)->getChildIterator())
            {
                value->deleteAllTextElements();
                value->addTextElement (randomValueText (parameterIndex (*value), ch, random));
            }
    }
    return patch;
}

class Torture
{
public:
    Torture (juce::AudioPluginFormat& f, const juce::PluginDescription& d, bool editor)
        : format (f), description (d), isVst3 (f.getName() == "VST3"), withEditor (editor)
    {}

    void run()
    {
        // The first instance stays open to the end, as a session's first track does,
        // so the plug-in's binary stays loaded: ThreadSanitizer's symbolizer loses the
        // names of a binary that was unloaded and loaded again.
        first = open (48000.0, 512);
        if (first == nullptr)
            return;
        makeStates();
        if (! states.empty())
        {
            manyInstances();
            everyRateClass();
            storm();
            bypassEveryBlock();
            channelBThroughStateAndPrograms();
        }
        close (first, "the first instance");
    }

private:
    std::unique_ptr<Voice> open (double rate, int maxBlock)
    {
        juce::String error;
        auto v = std::make_unique<Voice>();
        v->plugin = format.createInstanceFromDescription (description, rate, maxBlock, error);
        check (v->plugin != nullptr, "instance created: " + error);
        if (v->plugin == nullptr)
            return {};
        v->parameters = findParameters (*v->plugin);
        v->programs = programIndices (*v->plugin);
        check (v->programs.size() == (size_t) numPrograms, "the host lists the twelve programs");
        v->programs.resize ((size_t) numPrograms, 0);
        check (std::find (v->parameters.begin(), v->parameters.end(), nullptr) == v->parameters.end(),
               "all seven parameters found");
        v->random.setSeed (random.nextInt64());
        prepare (*v, rate, maxBlock);
        return v;
    }

    // Out of the graph, closed; its output must have been finite.
    void close (std::unique_ptr<Voice>& v, const juce::String& what)
    {
        audio.remove (*v);
        check (v->nonFinite.load() == 0, what + ": " + juce::String (v->nonFinite.load()) + " output samples not finite in "
                                             + juce::String (v->blocks.load()) + " blocks");
        v->plugin->releaseResources();
        v.reset();
    }

    // Runs the message loop until each voice has played `blocks` more blocks.
    static void play (const std::vector<Voice*>& voices, int blocks)
    {
        std::vector<int> targets;
        for (auto* v : voices)
            targets.push_back (v->blocks.load() + blocks);
        for (size_t i = 0; i < voices.size(); ++i)
            while (voices[i]->blocks.load() < targets[i])
                settle (2);
    }

    int announcedSize() { return announcedSizes[random.nextInt ((int) std::size (announcedSizes))]; }

    // The saved state of a fresh instance, and variants of it with random values,
    // programs on either channel and another current program, plus a truncated one.
    void makeStates()
    {
        first->plugin->getStateInformation (freshState);
        savedPatch = findPatch (freshState);
        check (savedPatch != nullptr, "a fresh instance's state holds the plug-in's document");
        if (savedPatch == nullptr)
            return;
        for (int i = 0; i < 4; ++i)
        {
            const auto patch = randomPatch (
                *savedPatch, random, [this] (int) { return random.nextInt (2); }, random.nextInt (numPrograms));
            check (patch != nullptr, "the saved document holds 12 programs");
            if (patch == nullptr)
                return;
            states.push_back (withPatch (freshState, *patch));
            check (findPatch (states.back()) != nullptr, "a made state holds the document");
        }
        states.push_back (juce::MemoryBlock (freshState.getData(), freshState.getSize() / 2));
    }

    // Sixteen instances opened one by one while those already open play, each
    // restoring a state and prepared at a rate class of its own, then closed one by
    // one in another order while the rest play on.
    void manyInstances()
    {
        constexpr int count = 16;
        int blocks = 0;
        for (int round = 0; round < 3; ++round)
        {
            std::vector<std::unique_ptr<Voice>> voices;
            for (int i = 0; i < count; ++i)
            {
                auto v = open (rateClasses[(i + round) % numRateClasses], announcedSize());
                if (v == nullptr)
                    return;
                const auto& state = states[(size_t) random.nextInt ((int) states.size())];
                v->plugin->setStateInformation (state.getData(), (int) state.getSize());
                prepare (*v, v->rate, v->maxBlock);
                audio.add (*v);
                voices.push_back (std::move (v));
                settle (1 + random.nextInt (10));
            }
            std::vector<Voice*> all;
            for (auto& v : voices)
                all.push_back (v.get());
            play (all, 16);

            std::vector<int> order ((size_t) count);
            std::iota (order.begin(), order.end(), 0);
            if (round == 0)
                std::reverse (order.begin(), order.end());
            else if (round == 1)
                for (int i = 0; i < count; ++i)
                    order[(size_t) i] = (7 * i + 3) % count;
            else
                for (int i = count - 1; i > 0; --i)
                    std::swap (order[(size_t) i], order[(size_t) random.nextInt (i + 1)]);

            for (int index : order)
            {
                auto& v = voices[(size_t) index];
                blocks += v->blocks.load();
                close (v, "instance " + juce::String (index) + " of round " + juce::String (round) + " at "
                              + juce::String (v->rate) + " Hz");
                std::vector<Voice*> rest;
                for (auto& other : voices)
                    if (other != nullptr)
                        rest.push_back (other.get());
                play (rest, 2);
            }
        }
        std::cout << "  16 instances opened and closed, three rounds: " << blocks << " blocks" << std::endl;
    }

    // One instance re-prepared at every rate class, three passes in different orders,
    // a different largest block announced each time, its parameters thrashed throughout.
    void everyRateClass()
    {
        auto v = open (48000.0, 512);
        if (v == nullptr)
            return;
        {
            ParameterThrash thrash (*v, isVst3, random.nextInt64());
            for (int pass = 0; pass < 3; ++pass)
                for (int step = 0; step < numRateClasses; ++step)
                {
                    const int index = pass == 0 ? step : pass == 1 ? numRateClasses - 1 - step : (5 * step + 2) % numRateClasses;
                    audio.remove (*v);
                    prepare (*v, rateClasses[index], announcedSize());
                    audio.add (*v);
                    play ({ v.get() }, 40);
                }
            audio.remove (*v);
            std::cout << "  every rate class, three passes: " << v->blocks.load() << " blocks, " << thrash.getChanges()
                      << " parameter changes" << std::endl;
        }
        close (v, "re-prepared at every rate class");
    }

    // The second thread thrashes the parameters (and VST3 programs) while the message
    // thread saves and restores state, switches programs and opens and closes the
    // plug-in's window, the audio thread playing throughout.
    void storm()
    {
        auto v = open (44100.0, 1024);
        if (v == nullptr)
            return;
        v->plugin->setStateInformation (states[0].getData(), (int) states[0].getSize());
        prepare (*v, v->rate, v->maxBlock);
        audio.add (*v);

        auto pool = states;
        int windows = 0, saves = 0, loads = 0;
        {
            ParameterThrash thrash (*v, isVst3, random.nextInt64());
            std::unique_ptr<juce::AudioProcessorEditor> editor;
            std::unique_ptr<PluginWindow> window;
            const auto closeWindow = [&]
            {
                window.reset();
                editor.reset();
            };

            for (int i = 0; i < 480; ++i)
            {
                if (withEditor && i % 80 == 10)
                {
                    editor.reset (v->plugin->createEditorIfNeeded());
                    check (editor != nullptr, "the plug-in has a window");
                    if (editor != nullptr)
                    {
                        window = std::make_unique<PluginWindow> (*editor);
                        ++windows;
                    }
                }
                else if (i % 80 == 60 && editor != nullptr)
                {
                    check (editor->getWidth() == 325 && editor->getHeight() == 454,
                           "the window holds the 325 x 454 panel: " + editor->getBounds().toString());
                    closeWindow();
                }

                switch (random.nextInt (6))
                {
                    case 0:
                    {
                        juce::MemoryBlock state;
                        v->plugin->getStateInformation (state);
                        check (findPatch (state) != nullptr, "a state saved while playing holds the plug-in's document");
                        pool[(size_t) random.nextInt ((int) pool.size())] = state;
                        ++saves;
                        break;
                    }
                    case 1:
                    {
                        const auto& state = pool[(size_t) random.nextInt ((int) pool.size())];
                        v->plugin->setStateInformation (state.getData(), (int) state.getSize());
                        ++loads;
                        break;
                    }
                    case 2:
                    {
                        juce::MemoryBlock program;
                        v->plugin->getCurrentProgramStateInformation (program);
                        v->plugin->setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
                        break;
                    }
                    case 3: v->plugin->setCurrentProgram (v->programs[(size_t) random.nextInt (numPrograms)]); break;
                    case 4:
                        for (int p : v->programs)
                            check (v->plugin->getProgramName (p).isNotEmpty(), "program " + juce::String (p) + " has a name");
                        check (juce::isPositiveAndBelow (v->plugin->getCurrentProgram(), v->plugin->getNumPrograms()),
                               "the current program is one the host lists");
                        break;
                    default: break;
                }
                settle (1 + random.nextInt (15));
            }
            closeWindow();
            audio.remove (*v);
            std::cout << "  storm: " << v->blocks.load() << " blocks, " << thrash.getChanges() << " parameter changes, " << saves
                      << " saves, " << loads << " loads, "
                      << (withEditor ? juce::String (windows) + " windows opened" : juce::String ("no X server: no windows"))
                      << std::endl;
        }
        close (v, "thrashed, saved and restored");
    }

    // onBypass toggled before every block (automation on the audio thread).
    void bypassEveryBlock()
    {
        for (auto [rate, size] : { std::pair { 22050.0, 64 }, std::pair { 192000.0, 4096 } })
        {
            auto v = open (rate, size);
            if (v == nullptr)
                return;
            v->toggleBypass.store (true);
            audio.add (*v);
            play ({ v.get() }, 1500);
            close (v, "onBypass toggled every block at " + juce::String (rate) + " Hz");
        }
        std::cout << "  onBypass toggled every block: 2 x 1500 blocks" << std::endl;
    }

    // The values the host sees equal the active channel of `program` in `patch`.
    void checkValues (Voice& v, const juce::XmlElement& patch, int program, const juce::String& when)
    {
        auto* preset = patch.getChildByName ("Properties")->getChildElement (program);
        const int channel = preset->getIntAttribute ("activeChannel");
        for (auto* value : preset->getChildElement (channel)->getChildIterator())
        {
            const int index = parameterIndex (*value);
            const auto text = value->getAllSubText();
            const float seen = v.parameters[(size_t) index]->getValue();
            const bool ok = index == 0 || index == 2 ? seen == (text == "true" ? 1.0f : 0.0f)
                            : index == 1             ? Algorithms::indexForType (seen) == text.getIntValue()
                                                     : std::abs (seen - text.getFloatValue()) < 1.0e-5f;
            check (ok, when + ": program " + juce::String (program) + " channel " + (channel == 0 ? "A " : "B ")
                           + parameterIds[index] + " reads " + juce::String (seen) + ", saved " + text);
        }
    }

    // The current program the plug-in's saved state names, or -1.
    static int currentProgramInState (Voice& v)
    {
        juce::MemoryBlock state;
        v.plugin->getStateInformation (state);
        const auto patch = findPatch (state);
        auto* properties = patch != nullptr ? patch->getChildByName ("Properties") : nullptr;
        return properties != nullptr ? properties->getIntAttribute ("activePreset", -1) : -1;
    }

    // Plays noise on the message thread until any on/off ramp has run out, then one
    // more block: whether that block's output equals its input bit for bit.
    static bool passesThrough (Voice& v)
    {
        for (int b = 0; b < 24; ++b)
        {
            for (int ch = 0; ch < v.buffer.getNumChannels(); ++ch)
                for (int i = 0; i < v.maxBlock; ++i)
                    v.buffer.setSample (ch, i, v.random.nextFloat() - 0.5f);
            const juce::AudioBuffer<float> input (v.buffer);
            v.plugin->processBlock (v.buffer, v.midi);
            settle (1);
            if (b == 23)
                for (int ch = 0; ch < v.outputs; ++ch)
                    for (int i = 0; i < v.maxBlock; ++i)
                        if (v.buffer.getSample (ch, i) != input.getSample (ch, i))
                            return false;
        }
        return true;
    }

    // A/B is switched in the plug-in's own window only; hosts reach channel B through
    // state and programs. In this state every program's channel A is on and B off,
    // the even programs are on B and program 4 is current: the restored values are B's
    // and the output is the input; a program change brings that program's channel
    // (JUCE's LV2 host numbers the programs in an order of its own: the plug-in's
    // saved state names the one it switched to).
    void channelBThroughStateAndPrograms()
    {
        auto v = open (48000.0, 512);
        if (v == nullptr)
            return;
        auto patch = randomPatch (
            *savedPatch, random, [] (int p) { return p % 2 == 0 ? 1 : 0; }, 4);
        for (auto* preset : patch->getChildByName ("Properties")->getChildIterator())
            for (int ch = 0; ch < 2; ++ch)
                for (auto* value : preset->getChildElement (ch)->getChildIterator())
                {
                    const int index = parameterIndex (*value);
                    if (index == 0 || (index == 5 && ch == 0)) // onBypass; channel A's wet level clearly up
                    {
                        value->deleteAllTextElements();
                        value->addTextElement (index == 0 ? (ch == 0 ? "true" : "false") : "0.80000");
                    }
                }
        const auto state = withPatch (freshState, *patch);
        v->plugin->setStateInformation (state.getData(), (int) state.getSize());
        settle (50);
        check (passesThrough (*v), "state restored: program 4 on channel B, switched off, passes the input through");
        checkValues (*v, *patch, 4, "state restored");

        for (int program : { 7, 2, 11, 8 })
        {
            v->plugin->setCurrentProgram (v->programs[(size_t) program]);
            settle (50);
            const bool through = passesThrough (*v);
            const int current = currentProgramInState (*v);
            check (juce::isPositiveAndBelow (current, numPrograms) && (current == program || ! isVst3),
                   "program " + juce::String (program) + " chosen, the state names " + juce::String (current));
            check (through == (current % 2 == 0), "program " + juce::String (current)
                                                      + (current % 2 == 0 ? " (channel B, off) passes the input through"
                                                                          : " (channel A, on) changes the signal"));
        }
        close (v, "channel B through state and programs");
    }

    juce::AudioPluginFormat& format;
    const juce::PluginDescription description;
    const bool isVst3, withEditor;
    juce::Random random { 2710 };
    std::unique_ptr<Voice> first;
    juce::MemoryBlock freshState;
    std::unique_ptr<juce::XmlElement> savedPatch;
    std::vector<juce::MemoryBlock> states;
    AudioThread audio;
};
} // namespace

void torture (juce::AudioPluginFormat& format, const juce::String& identifier, bool withEditor)
{
    // JUCE installs its X error handler in applications only (JUCEApplication): a
    // console program keeps Xlib's default one, which ends the process at the first
    // error, and JUCE's windows cause harmless ones (properties a window manager
    // would create, asked for on a bare X server). Hosts have a handler of their own.
    if (withEditor)
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    setCurrentFormat (format.getName());
    std::cout << "[ " << format.getName() << " torture ] " << identifier << std::endl;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, identifier);
    check (found.size() == 1, "one plug-in in " + identifier + ", found " + juce::String (found.size()));
    if (found.isEmpty())
        return;
    Torture (format, *found[0], withEditor).run();
}
} // namespace host
