// The plug-in's audio processor: seven host parameters, five reverb models held by
// value, the debounced algorithm switch with its crossfade, the on/off ramp, and the
// twelve programs with A/B channels.
//
// Threads: processBlock runs on the audio thread; programs, state and the editor on
// the message thread; hosts may call setParameter from either. Live values, program
// values, refresh flags and the model-switch request are atomics. A reverbType change
// only bumps a counter; the audio thread counts 50 ms of audio from the last change
// and then prepares the newly selected model itself, so a model is never prepared
// while it is running, and an offline render switches at the same sample every time.
#pragma once

#include "Algorithms.h"
#include "ConcertHallReverb.h"
#include "PlateReverb3.h"
#include "ProgramSlot.h"
#include "RoomReverb.h"
#include "ShimmerReverb.h"
#include "SpringReverb.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class HostParameter;

class AmbrelHX2710AudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numHostParameters = 7;
    static constexpr int numProgramSlots = 12;
    static constexpr int numModels = Algorithms::count;
    static constexpr int minimumBufferCapacity = 16384;

    enum ParameterIndex
    {
        onBypassIndex = 0,
        reverbTypeIndex,
        stereoOnIndex,
        reverbIndex,
        toneIndex,
        wetLevelIndex,
        dryLevelIndex
    };

    AmbrelHX2710AudioProcessor();
    ~AmbrelHX2710AudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    // Clears every model's signal memory and restarts the modulation as prepareToPlay
    // does (no allocation; settings and programs untouched). Hosts call it when they
    // stop processing and before offline renders.
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool silenceInProducesSilenceOut() const override { return false; }
    // Long enough for the selected algorithm's tail to fall by 60 dB at the current
    // Reverb setting, so hosts that trim renders keep the whole tail.
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // Parameter operations by index (0..6). Out-of-range indices are ignored and read
    // as 0.0 / empty text.
    int getNumParameters() override { return numHostParameters; }
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float value) override;
    // setParameter, then tells the host (and the processor's listeners).
    void setParameterNotifyingHost (int index, float value);

    static juce::String parameterTextForValue (int index, float value);
    static float parameterValueForText (int index, const juce::String& text);
    static float defaultParameterValue (int index);
    static juce::String parameterId (int index);
    // Model index selected by a reverbType value: ceilf(4 * value).
    static int modelIndexForType (float reverbType) noexcept;

    //==============================================================================
    int getNumPrograms() override { return numProgramSlots; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    juce::String getCurrentPresetPath() const;
    void setCurrentPresetPath (const juce::String& path);
    juce::String getChannelPresetPath (int channel) const;
    void copyChannel (int from, int to);
    // The editor's A/B switch: activates channel ch of the current program and pushes
    // its values to the host.
    void switchChannel (int channel);
    ProgramSlot& getProgram (int index) { return programs[(size_t) index]; }
    // <documents>/Halvik/Presets/AmbrelHX2710
    static juce::File getPresetFolder();

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    // Patch document operations (host state and preset files) are declared here.
    // -- patch document begin --
    // Patch documents: the full state (all programs), the current program's state and
    // the preset file (the current program's active channel). Message thread only.
    // Loaders take the document over. Documents of another product, and state that
    // does not parse, change nothing; non-finite value texts read as the default.
    static constexpr int patchNotLoaded = 0;    // no "halvikPatch" with "Properties"
    static constexpr int patchLoaded = 1;       // preset file applied
    static constexpr int patchOtherProduct = 2; // preset file of another product, not applied
    static constexpr int patchNewerVersion = 4; // preset file applied; written by a newer version
    static constexpr int patchFullState = 5;    // every full-state load
    static constexpr int presetFileUnreadable = -1; // loadPresetFile: missing, a folder, no access
    static constexpr int presetFileMalformed = -2;  // loadPresetFile: oversized or not XML

    std::unique_ptr<juce::XmlElement> createPatch (bool presetFileOnly);
    std::unique_ptr<juce::XmlElement> createProgramPatch();
    // presetFile false: applies a full state, returns patchFullState. presetFile true:
    // pushes the values to the host like knob moves, returns 0, 1, 2 or 4 as above.
    int loadPatch (std::unique_ptr<juce::XmlElement> document, bool presetFile);
    // Applies a program state to the current program; false when it is not ours.
    bool loadProgramPatch (std::unique_ptr<juce::XmlElement> document);
    // Whether the live settings differ from a preset document by 0.00001 or more.
    bool differsFromPatch (std::unique_ptr<juce::XmlElement> document);

    // Editor-free preset operations (offline renderer, tests).
    // Loads a preset file as the editor's preset menu does: stores the file as the
    // current channel's preset path (relative to the preset folder when inside it),
    // applies it, raises presetChangedFlag and refreshControlsFlag and updates the host
    // display. Returns loadPatch's result (patchNotLoaded, patchLoaded,
    // patchOtherProduct, patchNewerVersion) or presetFileUnreadable/presetFileMalformed.
    int loadPresetFile (const juce::File& file);

    enum class PresetSaveResult
    {
        saved,
        refused,    // target outside the preset folder tree, or an existing folder
        writeFailed
    };
    // Saves the current program's active channel as a preset file. `path` is relative
    // to the preset folder or absolute, with either separator; ".krvp" is appended
    // unless it ends with exactly that. Only targets inside the preset folder tree are
    // written (missing sub-folders are created, an existing file is overwritten). On
    // success the path is stored as the current channel's preset path.
    PresetSaveResult savePresetFile (const juce::String& path);

    // One "id value" line per host parameter in index order, the live values with the
    // shortest text that reads back to the same float ("reverb 0.5", "onBypass 1").
    juce::StringArray getLiveParameterLines() const;
    // -- patch document end --

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    //==============================================================================
    // The algorithm switch starts this many samples of audio after the last
    // reverbType change (50 ms at the prepared rate).
    int getSwitchDelaySamples() const noexcept { return switchDelaySamples; }
    // Message thread: sends the models' queued channel-arrangement notices (a timer
    // calls it every 100 ms).
    void postPendingNotices();
    // Number of reverbType changes so far: each one restarts the switch delay.
    uint32_t getTypeChangeCount() const noexcept { return typeChangeCount.load (std::memory_order_relaxed); }
    // Clears all models, pushes the live values into them and prepares them; no fade.
    void resetProcessingState();

    // Live value of a host parameter as the audio path sees it.
    float getCurrentValue (int index) const noexcept { return currentValues[(size_t) index].load (std::memory_order_relaxed); }
    ModuleModel* getModel (int modelIndex) noexcept;
    int getActiveModelIndex() const noexcept { return activeModel; }
    int getSelectedModelIndex() const noexcept { return selectedModel; }
    bool isSwitchFadeActive() const noexcept { return switchFadeActive; }
    int getRampLength() const noexcept { return rampLength; }
    float getRampGain() const noexcept { return rampGain; }
    int getBufferCapacity() const noexcept { return bufferCapacity; }

    // Requests to the editor's refresh timer; set here and by the editor, cleared by the editor.
    std::atomic<bool> presetChangedFlag { false };
    std::atomic<bool> refreshControlsFlag { false };
    std::atomic<bool> refreshChannelFlag { false };

private:
    void processSegment (float* left, float* right, int numSamples, int numIn, int numOut);
    void pushParameters (int modelForChanges);
    void pollTypeChanges() noexcept;
    void beginSwitch (int index);
    void runModel (int modelIndex, float* left, float* right, int numSamples, const float* dryLeft, const float* dryRight);

    std::array<std::atomic<float>, numHostParameters> currentValues;

    RoomReverb roomModel;
    ConcertHallReverb hallModel;
    PlateReverb3 plateModel;
    SpringReverb springModel;
    ShimmerReverb shimmerModel;
    std::array<ModuleModel*, numModels> models;

    std::array<HostParameter*, numHostParameters> hostParameters {};

    bool wasOn = true;
    std::unique_ptr<float[]> dryBufferLeft, dryBufferRight, switchBufferLeft, switchBufferRight;
    int16_t rampCounter = 2048;
    int16_t rampLength = 2048;
    float rampStep = 0.0f;
    float rampGain = 1.0f;
    float rampTarget = 1.0f;
    int activeModel = 0;
    int selectedModel = 0;
    bool switchFadeActive = false;
    float switchGain = 1.0f;
    float switchStep = 0.0f;
    // Bumped by every reverbType change (any thread); the audio thread compares it
    // with the count it has seen and counts the switch delay down in samples.
    std::atomic<uint32_t> typeChangeCount { 0 };
    uint32_t seenTypeChangeCount = 0;
    bool switchArmed = false;
    int switchCountdown = 0;
    int switchDelaySamples = 2205;
    bool lastStereoOn = false;
    float lastReverb = 0.5f, lastTone = 0.5f, lastWetLevel = 0.5f, lastDryLevel = 0.5f;
    int bufferCapacity = 0;

    std::array<ProgramSlot, numProgramSlots> programs;
    std::atomic<int> currentProgram { 0 };

    class NoticeTimer;
    std::shared_ptr<NoticeTimer> noticeTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmbrelHX2710AudioProcessor)
};
