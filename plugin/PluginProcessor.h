// The plug-in's audio processor: seven host parameters, the five reverb models, the
// debounced algorithm switch with its crossfade, the on/off ramp, and the twelve
// programs with A/B channels. The parts live in their own units (ModelSet,
// ModelSwitch, OnOffRamp, ProgramBank, PatchState); the processor ties them to the
// framework and keeps the operations hosts, the window and the tools call. It is the
// preset widgets' PresetService; parameter texts are ParameterText's, folders
// PresetPaths'. The editor's source defines createEditor.
//
// Threads: processBlock runs on the audio thread; the window, preset files and the
// notices on the message thread (those entry points check it in debug builds); hosts
// may set parameters and switch programs from any thread, and save or restore state
// from whichever thread they use for it. Live values, program values, refresh flags,
// the model-switch request and the audio path's published state are atomics. A
// reverbType change only bumps a counter; the audio thread counts 50 ms of audio from
// the last change and then prepares the newly selected model itself, so a model is
// never prepared while it is running, and an offline render switches at the same
// sample every time.
#pragma once

#include "Algorithms.h"
#include "ModelSet.h"
#include "ModelSwitch.h"
#include "OnOffRamp.h"
#include "TransportWatch.h"
#include "PatchState.h"
#include "PresetService.h"
#include "ProgramBank.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class HostParameter;

class AmbrelHX2710AudioProcessor : public juce::AudioProcessor, public PresetService
{
public:
    static constexpr int numHostParameters = 7;
    static constexpr int numProgramSlots = ProgramBank::numPrograms;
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
    // as 0.0 / empty text. Any thread.
    int getNumParameters() override { return numHostParameters; }
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float value) override;
    // setParameter, then tells the host (and the processor's listeners).
    void setParameterNotifyingHost (int index, float value);

    // ParameterText's texts and values.
    static juce::String parameterTextForValue (int index, float value);
    static float parameterValueForText (int index, const juce::String& text);
    static float defaultParameterValue (int index);
    static juce::String parameterId (int index);
    // Model index selected by a reverbType value: ceilf(4 * value).
    static int modelIndexForType (float reverbType) noexcept;

    //==============================================================================
    // Programs: any thread, except where it says message thread.
    int getNumPrograms() override { return numProgramSlots; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    // Message thread: the current program's preset paths (see ProgramBank).
    juce::String getCurrentPresetPath() const override;
    void setCurrentPresetPath (const juce::String& path) override;
    juce::String getChannelPresetPath (int channel) const;
    // Message thread: copies the seven values of channel `from` over channel `to` of
    // the current program; nothing is pushed, nothing audible changes.
    void copyChannel (int from, int to);
    // Message thread: the window's A/B switch. Activates channel ch of the current
    // program and pushes its values to the host.
    void switchChannel (int channel);
    ProgramSlot& getProgram (int index) { return bank.getProgram (index); }
    // <documents>/Halvik/Presets/AmbrelHX2710 (PresetPaths::presetFolder).
    static juce::File getPresetFolder();

    // PresetService, message thread. presetFolder() is getPresetFolder(); its first
    // call hands a system-wide installation's factory bank to an empty preset folder
    // (FactoryBank), so the bank is there before the window lists the presets.
    juce::File presetFolder() override;
    // createPatch (true), loadPatch (document, true) and updateHostDisplay().
    std::unique_ptr<juce::XmlElement> createPresetDocument() override;
    PatchLoadResult applyPresetDocument (std::unique_ptr<juce::XmlElement> document) override;
    void notifyHostOfPresetChange() override;

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    // Patch documents (PatchState): the full state (all programs), the current
    // program's state and the preset file (the current program's active channel).
    // Loaders take the document over. Documents of another product, and state that
    // does not parse, change nothing; non-finite value texts read as the default.
    // The full and program states are the hosts' (whichever thread they save and
    // restore on); the preset-file operations are the window's and the tools', on the
    // message thread.
    using LoadResult = PatchLoadResult;
    static constexpr LoadResult patchNotLoaded = LoadResult::notLoaded;
    static constexpr LoadResult patchLoaded = LoadResult::loaded;
    static constexpr LoadResult patchOtherProduct = LoadResult::otherProduct;
    static constexpr LoadResult patchMissingProductId = LoadResult::missingProductId;
    static constexpr LoadResult patchNewerVersion = LoadResult::newerVersion;
    static constexpr LoadResult patchFullState = LoadResult::fullState;
    static constexpr LoadResult presetFileUnreadable = LoadResult::fileUnreadable;
    static constexpr LoadResult presetFileMalformed = LoadResult::fileMalformed;

    std::unique_ptr<juce::XmlElement> createPatch (bool presetFileOnly);
    std::unique_ptr<juce::XmlElement> createProgramPatch();
    // presetFile false: applies a full state, returns patchFullState. presetFile true:
    // pushes the values to the host like knob moves and returns patchNotLoaded,
    // patchLoaded, patchOtherProduct, patchMissingProductId or patchNewerVersion.
    LoadResult loadPatch (std::unique_ptr<juce::XmlElement> document, bool presetFile);
    // Applies a program state to the current program; false when it is not ours.
    bool loadProgramPatch (std::unique_ptr<juce::XmlElement> document);
    // Message thread: whether the live settings differ from a preset document by
    // 0.00001 or more.
    bool differsFromPatch (std::unique_ptr<juce::XmlElement> document) override;

    // Editor-free preset operations (offline renderer, tests), message thread.
    // Loads a preset file as the editor's preset menu does: stores the file as the
    // current channel's preset path (relative to the preset folder when inside it),
    // applies it, raises presetChangedFlag and refreshControlsFlag and updates the host
    // display. Returns loadPatch's result (patchNotLoaded, patchLoaded,
    // patchOtherProduct, patchMissingProductId, patchNewerVersion) or
    // presetFileUnreadable/presetFileMalformed.
    LoadResult loadPresetFile (const juce::File& file);
    // Message thread: the ids of the values the last preset load found no number for
    // (they took their defaults), in document order.
    const juce::StringArray& getUnreadablePresetValues() const noexcept { return unreadablePresetValues; }

    enum class PresetSaveResult
    {
        saved,
        refused, // target outside the preset folder tree, or an existing folder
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

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    //==============================================================================
    // What the window shows, taken together on the message thread: the settings of
    // the current program's active channel (as getParameter reads them), the program,
    // its active channel and preset path, and the audio path's state as of the end of
    // its last block. Nothing in it refers back into the processor.
    struct EditorView
    {
        std::array<float, numHostParameters> values {};
        int currentProgram = 0;
        int activeChannel = 0;
        juce::String presetPath;
        int activeModel = 0;
        int selectedModel = 0;
        bool switchFadeActive = false;
        float rampGain = 1.0f;
    };
    EditorView getEditorView() const;

    // The algorithm switch starts this many samples of audio after the last
    // reverbType change (50 ms at the prepared rate). Set by prepareToPlay.
    int getSwitchDelaySamples() const noexcept { return modelSwitch.getDelaySamples(); }
    // Message thread: sends the models' queued channel-arrangement notices (a timer
    // calls it every 100 ms).
    void postPendingNotices();
    // Number of reverbType changes so far: each one restarts the switch delay.
    uint32_t getTypeChangeCount() const noexcept { return modelSwitch.getRequestCount(); }
    // Clears all models, pushes the live values into them and prepares them; no fade.
    // Preparation path, or the audio thread through reset().
    void resetProcessingState();

    // Live value of a host parameter as the audio path sees it. Any thread.
    float getCurrentValue (int index) const noexcept { return currentValues[(size_t) index].load (std::memory_order_relaxed); }
    // A model, or null outside 0..4: for tests and tools, while no block runs.
    ModuleModel* getModel (int modelIndex) noexcept;
    // The audio path's state as of the end of its last block (or preparation). Any
    // thread; exact between blocks.
    int getActiveModelIndex() const noexcept { return published.activeModel.load (std::memory_order_relaxed); }
    int getSelectedModelIndex() const noexcept { return published.selectedModel.load (std::memory_order_relaxed); }
    bool isSwitchFadeActive() const noexcept { return published.switchFadeActive.load (std::memory_order_relaxed); }
    float getRampGain() const noexcept { return published.rampGain.load (std::memory_order_relaxed); }
    // Set by prepareToPlay (and releaseResources): read them while no block runs.
    int getRampLength() const noexcept { return ramp.getLength(); }
    int getBufferCapacity() const noexcept { return bufferCapacity; }

    // Requests to the editor's refresh timer; set here and by the editor, cleared by the editor.
    std::atomic<bool> presetChangedFlag { false };
    std::atomic<bool> refreshControlsFlag { false };
    std::atomic<bool> refreshChannelFlag { false };

private:
    void processSegment (float* left, float* right, int numSamples, int numIn, int numOut);
    void pushParameters (int modelForChanges);
    void beginSwitch (int index);
    void runModel (int modelIndex, float* left, float* right, int numSamples, const float* dryLeft, const float* dryRight);
    void publishAudioState() noexcept;
    LoadResult loadPresetPatch (std::unique_ptr<juce::XmlElement> document);
    void loadFullStatePatch (std::unique_ptr<juce::XmlElement> document);
    static bool isPresetDocument (const juce::XmlElement& document);
    void applyPresetValues (const juce::XmlElement& document);

    std::array<std::atomic<float>, numHostParameters> currentValues;

    ModelSet models;
    ModelSwitch modelSwitch;
    OnOffRamp ramp;
    TransportWatch transportWatch;

    std::array<HostParameter*, numHostParameters> hostParameters {};
    juce::StringArray unreadablePresetValues;

    std::unique_ptr<float[]> dryBufferLeft, dryBufferRight, switchBufferLeft, switchBufferRight;
    bool lastStereoOn = false;
    float lastReverb = 0.5f, lastTone = 0.5f, lastWetLevel = 0.5f, lastDryLevel = 0.5f;
    int bufferCapacity = 0;

    // The audio path's state for other threads, stored at the end of every block.
    struct PublishedState
    {
        std::atomic<int> activeModel { 0 };
        std::atomic<int> selectedModel { 0 };
        std::atomic<bool> switchFadeActive { false };
        std::atomic<float> rampGain { 1.0f };
    };
    PublishedState published;

    ProgramBank bank;
    bool factoryBankOffered = false; // message thread

    class NoticeTimer;
    std::shared_ptr<NoticeTimer> noticeTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmbrelHX2710AudioProcessor)
};
