/*
 * This is the audio processor. Host parameters write the clamped value both to the program bank
 * and to atomic per-parameter values that the audio thread reads. processBlock first handles
 * channel layout and transport restarts, then splits the block into segments at buffer capacity
 * and at pending algorithm switches. Each segment goes to processSegment, which mixes the active
 * model, an optional crossfade to the selected model and the on/bypass ramp with a dry copy.
 * Saving and loading go through PatchState, as a full state, a program state or a preset file.
 * Calls marked with the message-manager assertion must run on the message thread, and a timer
 * forwards pending notices there every 100 ms.
 */
#include "PluginProcessor.h"
#include "FactoryBank.h"
#include "FadeLength.h"
#include "HostParameter.h"
#include "PatchDocument.h"
#include "ParameterTable.h"
#include "ParameterText.h"
#include "PluginIdentity.h"
#include "PresetPaths.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// These compile-time checks tie the processor's fixed parameter indices and counts to
// ParameterTable and ProgramBank. Reordering the table without updating the indices stops the
// build.
static_assert (ParameterTable::count == AmbrelHX2710AudioProcessor::numHostParameters);
static_assert (ParameterTable::kindOf (AmbrelHX2710AudioProcessor::onBypassIndex) == ParameterTable::Kind::toggle
                   && ParameterTable::kindOf (AmbrelHX2710AudioProcessor::reverbTypeIndex) == ParameterTable::Kind::algorithm
                   && ParameterTable::kindOf (AmbrelHX2710AudioProcessor::stereoOnIndex) == ParameterTable::Kind::toggle
                   && ParameterTable::kindOf (AmbrelHX2710AudioProcessor::dryLevelIndex) == ParameterTable::Kind::level,
               "the parameter indices follow the table");
static_assert (ProgramBank::numValues == AmbrelHX2710AudioProcessor::numHostParameters);

// Non-finite input samples become silence before they reach a model: one NaN or
// infinity would otherwise circulate in a tank for good. One integer max over the
// exponent bits finds them (vectorised; nothing more happens on a clean block).
constexpr uint32_t exponentMask = 0x7f800000u;

// A float is infinite or NaN exactly when all of its exponent bits are set, so the largest masked
// exponent equals the mask only if some sample is non-finite. For example, 1.0f masks to
// 0x3f800000, which is below the mask, while infinity masks to 0x7f800000.
bool hasNonFinite (const float* samples, int n) noexcept
{
    uint32_t largest = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        largest = std::max (largest, bits & exponentMask);
    }
    return largest == exponentMask;
}

// Beyond any musical level (+120 dBFS): only an overflowing tank gets there, and its
// state would ring on at that level for many seconds. NaN and infinity count too.
constexpr float runawayLevel = 1.0e6f;

// Clearing the sign bit leaves the magnitude. For non-negative floats the bit patterns order like
// the values, and infinity and NaN patterns lie above every finite one. For example, -2e6 becomes
// the bits of 2e6, which exceed the bits of 1e6.
bool hasRunawayLevel (const float* samples, int n) noexcept
{
    uint32_t limit;
    std::memcpy (&limit, &runawayLevel, sizeof limit);
    uint32_t largest = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        largest = std::max (largest, bits & 0x7fffffffu); // magnitudes order like their bit patterns
    }
    return largest > limit;
}

// The cheap scan runs first, and the per-sample check and zeroing happen only in a block that
// holds a bad sample.
void silenceNonFinite (float* samples, int n) noexcept
{
    if (hasNonFinite (samples, n))
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
}

// True when every sample of both channels (right may be null) is below level in
// magnitude; NaN and infinities count as loud.
bool peakBelow (const float* left, const float* right, int n, float level) noexcept
{
    // The comparison is written as not-below so that NaN, which compares false with everything,
    // counts as loud.
    for (const float* channel : { left, right })
        if (channel != nullptr)
            for (int i = 0; i < n; ++i)
                if (! (std::abs (channel[i]) < level))
                    return false;
    return true;
}

bool isValidParameter (int index) noexcept { return ParameterTable::isValid (index); }

// Ramp and crossfade length for a sample rate.
int16_t rampLengthForRate (double rate) noexcept { return (int16_t) fadeLengthForRate (rate); }
} // namespace

//==============================================================================
// Calls postPendingNotices every 100 ms on the message thread. Hosts may destroy the
// processor on another thread (the LV2 wrapper on Linux runs the framework's message
// loop on a thread of its own), and there stopping a timer neither waits for a
// callback that is running nor keeps the framework from calling one it has already
// taken from its queue. So the processor detaches from its timer, which waits for a
// running callback to finish (later ones find no processor), and the timer is
// deleted on the message thread.
class AmbrelHX2710AudioProcessor::NoticeTimer final : public juce::Timer
{
public:
    // The timer starts as soon as the processor constructs it.
    explicit NoticeTimer (AmbrelHX2710AudioProcessor& owner) : processor (&owner) { startTimer (100); }

    // The lock is held for the whole callback, so detach cannot return while postPendingNotices is
    // still running.
    void timerCallback() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (processor != nullptr)
            processor->postPendingNotices();
    }

    void detach()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        processor = nullptr;
    }

private:
    // This mutex guards processor between the timer callback and detach.
    std::mutex mutex;
    AmbrelHX2710AudioProcessor* processor;
};

//==============================================================================
AmbrelHX2710AudioProcessor::AmbrelHX2710AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // AudioProcessor takes ownership of each parameter. The raw pointer kept in hostParameters
    // stays valid for the processor's lifetime and is used to notify the host.
    for (int i = 0; i < numHostParameters; ++i)
    {
        auto parameter = std::make_unique<HostParameter> (*this, i);
        hostParameters[(size_t) i] = parameter.get();
        addParameter (parameter.release());
    }

    // The audio-side values start at the parameter defaults until a set, a program change or a
    // state load replaces them.
    for (int i = 0; i < numHostParameters; ++i)
        currentValues[(size_t) i].store (getParameterDefaultValue (i), std::memory_order_relaxed);
    // The timer is held by shared_ptr so that the destructor can hand it to a message-thread
    // callback and the timer outlives the processor there.
    noticeTimer = std::make_shared<NoticeTimer> (*this);
}

// The timer is detached first, so any callback that runs later finds no processor. Off the message
// thread, the last reference moves into a queued lambda and is released on the message thread.
// Otherwise the member is released with the processor.
AmbrelHX2710AudioProcessor::~AmbrelHX2710AudioProcessor()
{
    noticeTimer->detach();
    noticeTimer->stopTimer();
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        juce::MessageManager::callAsync ([timer = std::move (noticeTimer)] {}); // deleted on the message thread
}

void AmbrelHX2710AudioProcessor::postPendingNotices()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    models.postPendingNotices();
}

const juce::String AmbrelHX2710AudioProcessor::getName() const { return PluginIdentity::productName; }

// The tail length follows the current algorithm and reverb value, as read from the audio-side
// values.
double AmbrelHX2710AudioProcessor::getTailLengthSeconds() const
{
    return Algorithms::tailSeconds (modelIndexForType (getCurrentValue (reverbTypeIndex)), getCurrentValue (reverbIndex));
}

//==============================================================================
void AmbrelHX2710AudioProcessor::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    // The switch delay is 0.05 s rounded to whole samples; at 44100 Hz that is 2205 samples.
    const auto fadeLength = rampLengthForRate (sampleRate);
    ramp.setLength (fadeLength);
    modelSwitch.setLengths ((int) std::lround (0.05 * sampleRate), fadeLength);

    // The buffers hold at least minimumBufferCapacity samples. processBlock splits any longer host
    // block into pieces of this size.
    bufferCapacity = std::max (estimatedSamplesPerBlock, minimumBufferCapacity);
    for (auto* buffer : { &dryBufferLeft, &dryBufferRight, &switchBufferLeft, &switchBufferRight })
    {
        buffer->reset();
        // The trailing () value-initialises the array, so every new buffer starts as silence.
        buffer->reset (new float[(size_t) bufferCapacity]());
    }

    // Rewound as well as cleared, so that every preparation renders the same audio
    // from the same input (hosts re-prepare before offline exports).
    models.prepare ((float) sampleRate, bufferCapacity);
    transportWatch.prepare (sampleRate);

    // This runs after the models are prepared, so the restart and settle calls act on prepared
    // models.
    resetProcessingState();
}

void AmbrelHX2710AudioProcessor::releaseResources()
{
    dryBufferLeft.reset();
    dryBufferRight.reset();
    switchBufferLeft.reset();
    switchBufferRight.reset();
    // A capacity of 0 marks the processor as unprepared. processBlock then passes audio through
    // untouched, and reset does nothing.
    bufferCapacity = 0;
}

void AmbrelHX2710AudioProcessor::reset()
{
    // Rewinding before prepareToPlay would touch models that have no buffers yet.
    if (bufferCapacity <= 0)
        return;
    models.rewind();
    resetProcessingState();
}

// Settles the ramp and the algorithm switch to the current values with no fade. It also seeds the
// last* caches so that pushParameters reports no change on the next block, then restarts the
// models with these values.
void AmbrelHX2710AudioProcessor::resetProcessingState()
{
    ramp.settle (getCurrentValue (onBypassIndex) > 0.0f);
    modelSwitch.settle (modelIndexForType (getCurrentValue (reverbTypeIndex)));

    lastStereoOn = getCurrentValue (stereoOnIndex) > 0.0f;
    lastReverb = getCurrentValue (reverbIndex);
    lastTone = getCurrentValue (toneIndex);
    lastWetLevel = getCurrentValue (wetLevelIndex);
    lastDryLevel = getCurrentValue (dryLevelIndex);
    models.restart ({ lastStereoOn ? 1.0f : 0.0f, lastReverb, lastTone, lastWetLevel, lastDryLevel });
    publishAudioState();
}

// Stereo to stereo, mono to stereo and mono to mono are supported; stereo to mono is refused.
bool AmbrelHX2710AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    return (in == stereo && out == stereo) || (in == mono && out == stereo) || (in == mono && out == mono);
}

//==============================================================================
void AmbrelHX2710AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // The channel counts are capped at the buffer's own count, so no pointer is taken for a
    // channel the buffer lacks.
    const int numIn = std::min (getTotalNumInputChannels(), numChannels);
    const int numOut = std::min (getTotalNumOutputChannels(), numChannels);
    if (numOut < 1 || numSamples <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = numOut >= 2 ? buffer.getWritePointer (1) : nullptr;

    // With a mono input feeding a stereo output, the input is copied into the right channel so
    // that both channels carry the same signal from here on.
    if (numIn <= 1 && numOut >= 2)
        std::copy (left, left + numSamples, right);

    if (bufferCapacity <= 0)
        return; // not prepared: pass the input through

    // Playback that starts afresh after silence starts from the models' first state.
    const auto position = getPlayHead() != nullptr ? getPlayHead()->getPosition()
                                                   : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    // At this point the buffer still holds the input, so quiet describes the incoming signal.
    bool quiet = false;
    if (position.hasValue())
    {
        const auto time = position->getTimeInSamples();
        // When TransportWatch reports a fresh start, the models and all processing state go back
        // to their first state before this block is rendered.
        if (transportWatch.restartsBefore (position->getIsPlaying(), time.hasValue(), time.orFallback (0), numSamples))
        {
            models.rewind();
            resetProcessingState();
        }
        quiet = peakBelow (left, right, numSamples, TransportWatch::quietLevel);
    }

    // Longer blocks than the buffers are processed in pieces, and a pending algorithm
    // switch splits the block so that it starts exactly when its delay has run out.
    for (int start = 0; start < numSamples;)
    {
        // Requests are polled again for each segment, so a type change that arrives during a long
        // block is seen at the next segment boundary.
        modelSwitch.pollRequests();
        if (modelSwitch.takeDueSwitch())
            beginSwitch (modelIndexForType (getCurrentValue (reverbTypeIndex)));

        // Each segment is at most bufferCapacity samples and ends where a pending switch falls
        // due. A 4096-sample block with a capacity of 1024 therefore takes at least four segments.
        const int n = modelSwitch.limitSegment (std::min (bufferCapacity, numSamples - start));
        processSegment (left + start, right != nullptr ? right + start : nullptr, n, numIn, numOut);
        modelSwitch.advance (n);
        start += n;
    }
    if (position.hasValue())
        transportWatch.noteBlock (quiet && peakBelow (left, right, numSamples, TransportWatch::quietLevel), numSamples);
    publishAudioState();
}

// These relaxed stores let other threads read the current switch and ramp state; the values may
// trail each other by one block.
void AmbrelHX2710AudioProcessor::publishAudioState() noexcept
{
    published.activeModel.store (modelSwitch.getActiveModel(), std::memory_order_relaxed);
    published.selectedModel.store (modelSwitch.getSelectedModel(), std::memory_order_relaxed);
    published.switchFadeActive.store (modelSwitch.isFading(), std::memory_order_relaxed);
    published.rampGain.store (ramp.getGain(), std::memory_order_relaxed);
}

void AmbrelHX2710AudioProcessor::processSegment (float* left, float* right, int numSamples, int numIn, int numOut)
{
    const float onValue = getCurrentValue (onBypassIndex);
    // When the processor turns on, the models are cleared so that the effect starts from empty
    // tanks instead of the state it had when it was bypassed.
    if (ramp.turnsOn (onValue > 0.0f))
        models.clear();

    // Once fully off, the input is left in the buffer as the output, and the models are not run.
    if (ramp.isSettledOff (onValue))
    {
        if (numIn == 1 && numOut >= 2)
            std::copy (left, left + numSamples, right); // every output beyond the input gets the left input
        return;
    }

    const bool stereo = numOut >= 2;
    // Non-finite samples are silenced before the dry copy is taken, so the dry path and the
    // runaway fallback never carry NaN either.
    silenceNonFinite (left, numSamples);
    if (stereo)
        silenceNonFinite (right, numSamples);
    std::copy_n (left, numSamples, dryBufferLeft.get());
    if (stereo)
        std::copy_n (right, numSamples, dryBufferRight.get());

    // fading and selected are read once before any processing, so the whole segment uses the same
    // crossfade decision.
    const bool fading = modelSwitch.isFading();
    const int selected = modelSwitch.getSelectedModel();

    // Parameter changes are reported to the selected model, which is the model being faded to
    // while a crossfade is running.
    pushParameters (selected);

    if (fading)
    {
        // The input is copied before the active model overwrites left and right in place, so that
        // the selected model processes the same input.
        std::copy (left, left + numSamples, switchBufferLeft.get());
        if (stereo)
            std::copy (right, right + numSamples, switchBufferRight.get());
    }

    runModel (modelSwitch.getActiveModel(), left, stereo ? right : nullptr, numSamples, dryBufferLeft.get(),
              dryBufferRight.get());

    if (fading)
    {
        runModel (selected, switchBufferLeft.get(), stereo ? switchBufferRight.get() : nullptr, numSamples, dryBufferLeft.get(),
                  dryBufferRight.get());
        // The crossfade blends the selected model's output in the switch buffers into left and
        // right.
        modelSwitch.crossfade (left, stereo ? right : nullptr, switchBufferLeft.get(), stereo ? switchBufferRight.get() : nullptr,
                               numSamples);
    }

    // The ramp mixes the processed signal with the dry copy, which fades between on and bypass.
    ramp.apply (left, stereo ? right : nullptr, dryBufferLeft.get(), stereo ? dryBufferRight.get() : nullptr, numSamples);
}

// Runs one model on a block in place. Should its output turn non-finite or go beyond
// any musical level (a finite but huge input can overflow a tank), the model is
// cleared and the block carries the dry signal only, at the dry level.
void AmbrelHX2710AudioProcessor::runModel (int modelIndex, float* left, float* right, int numSamples, const float* dryLeft,
                                           const float* dryRight)
{
    // With no model at this index, the block is left as it is, which leaves the input in place.
    auto* model = models.get (modelIndex);
    if (model == nullptr)
        return;

    if (right != nullptr)
        model->processStereoBlock (left, right, numSamples);
    else
        model->processMonoBlock (left, numSamples);

    if (hasRunawayLevel (left, numSamples) || (right != nullptr && hasRunawayLevel (right, numSamples)))
    {
        model->clear();
        // The fallback gain is twice the dry level; a dry level of 0.5 gives a gain of 1.0.
        const float dryGain = 2.0f * lastDryLevel;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = dryGain * dryLeft[i];
            if (right != nullptr)
                right[i] = dryGain * dryRight[i];
        }
    }
}

void AmbrelHX2710AudioProcessor::pushParameters (int modelForChanges)
{
    // Each value is always written to the models. The model is told of a change only when the
    // value, converted to the cache's type, differs from the cache. For example, stereoOn 1.0
    // becomes true; if lastStereoOn was false, the model is notified and the cache becomes true.
    const auto push = [this, modelForChanges] (int ModelSlots::*slot, float value, auto& last)
    {
        models.setParameter (slot, value);

        using Last = std::remove_reference_t<decltype (last)>;
        const Last asLast = (Last) value;
        if (! (asLast == last))
        {
            if (auto* model = models.get (modelForChanges))
                model->parameterChanged (models.slotsOf (modelForChanges).*slot);
            last = asLast;
        }
    };

    push (&ModelSlots::stereoOn, getCurrentValue (stereoOnIndex) > 0.0f ? 1.0f : 0.0f, lastStereoOn);
    push (&ModelSlots::reverb, getCurrentValue (reverbIndex), lastReverb);
    push (&ModelSlots::tone, getCurrentValue (toneIndex), lastTone);
    push (&ModelSlots::wetLevel, getCurrentValue (wetLevelIndex), lastWetLevel);
    push (&ModelSlots::dryLevel, getCurrentValue (dryLevelIndex), lastDryLevel);
}

// Starts the crossfade to the model at `index`, preparing that model when it is not
// the one still sounding; selecting the model already selected does nothing.
void AmbrelHX2710AudioProcessor::beginSwitch (int index)
{
    // A request that does not start a transition leaves every model as it is.
    if (modelSwitch.begin (index) != ModelSwitch::Transition::started)
        return;
    if (auto* model = models.get (index))
    {
        // The incoming model is cleared and prepared before its first crossfade segment, so it
        // starts silent instead of from stale state.
        model->clearAndReset();
        model->prepare();
    }
}

ModuleModel* AmbrelHX2710AudioProcessor::getModel (int modelIndex) noexcept { return models.get (modelIndex); }

int AmbrelHX2710AudioProcessor::modelIndexForType (float reverbType) noexcept { return Algorithms::indexForType (reverbType); }

//==============================================================================
juce::String AmbrelHX2710AudioProcessor::parameterId (int index)
{
    // An invalid index gives an empty id.
    return isValidParameter (index) ? juce::String (ParameterTable::entries[(size_t) index].id) : juce::String();
}

float AmbrelHX2710AudioProcessor::defaultParameterValue (int index)
{
    return isValidParameter (index) ? ParameterTable::entries[(size_t) index].defaultValue : 0.0f;
}

juce::String AmbrelHX2710AudioProcessor::parameterTextForValue (int index, float value)
{
    return ParameterText::textForValue (index, value);
}

float AmbrelHX2710AudioProcessor::parameterValueForText (int index, const juce::String& text)
{
    return ParameterText::valueForText (index, text);
}

const juce::String AmbrelHX2710AudioProcessor::getParameterName (int index) { return parameterId (index); }

// This reads the bank, which the state and preset code keep as the stored value; it does not read
// the audio-side value.
float AmbrelHX2710AudioProcessor::getParameter (int index) { return isValidParameter (index) ? bank.getValue (index) : 0.0f; }

const juce::String AmbrelHX2710AudioProcessor::getParameterText (int index)
{
    return isValidParameter (index) ? parameterTextForValue (index, getParameter (index)) : juce::String();
}

float AmbrelHX2710AudioProcessor::getParameterDefaultValue (int index) { return defaultParameterValue (index); }

void AmbrelHX2710AudioProcessor::setParameter (int index, float value)
{
    // A non-finite value from a host would poison the tanks for good: ignore it.
    if (! isValidParameter (index) || ! std::isfinite (value))
        return;

    // The value is clamped before it is stored, so 1.3 is stored as 1.0. The bank and the
    // audio-side value then hold the same number.
    value = juce::jlimit (0.0f, 1.0f, value);
    bank.setValue (index, value);
    currentValues[(size_t) index].store (value, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);

    // Changing the algorithm only raises a request; processBlock picks it up with pollRequests and
    // starts the switch once the delay has run out.
    if (index == reverbTypeIndex)
        modelSwitch.requestSwitch();
}

void AmbrelHX2710AudioProcessor::setParameterNotifyingHost (int index, float value)
{
    // Hosts hear the value that is stored, never one out of range.
    if (isValidParameter (index) && std::isfinite (value))
        hostParameters[(size_t) index]->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

//==============================================================================
int AmbrelHX2710AudioProcessor::getCurrentProgram() { return bank.getCurrent(); }

void AmbrelHX2710AudioProcessor::setCurrentProgram (int index)
{
    if (! ProgramBank::isValidProgram (index))
        return;

    // The bank is switched first, so the values read below come from the new program.
    bank.setCurrent (index);
    const auto& program = bank.getProgram (index);
    for (int i = 0; i < numHostParameters; ++i)
    {
        // Each parameter takes the value stored for the program's active channel. Listeners are
        // then told of the value as stored, after clamping.
        setParameter (i, program.getValue (program.getActiveChannel(), i));
        hostParameters[(size_t) i]->sendValueChangedMessageToListeners (getCurrentValue (i));
    }
    // These flags tell the editor to show the new program, its controls and its channel.
    presetChangedFlag.store (true, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);
    refreshChannelFlag.store (true, std::memory_order_relaxed);
}

juce::File AmbrelHX2710AudioProcessor::getPresetFolder() { return PresetPaths::presetFolder(); }

const juce::String AmbrelHX2710AudioProcessor::getProgramName (int index)
{
    return bank.getProgramName (index, getPresetFolder());
}

juce::String AmbrelHX2710AudioProcessor::getCurrentPresetPath() const
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    return bank.getCurrentPresetPath();
}

void AmbrelHX2710AudioProcessor::setCurrentPresetPath (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    bank.setCurrentPresetPath (path);
}

juce::String AmbrelHX2710AudioProcessor::getChannelPresetPath (int channel) const
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    return bank.getChannelPresetPath (channel);
}

void AmbrelHX2710AudioProcessor::copyChannel (int from, int to)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    bank.copyChannel (from, to);
}

void AmbrelHX2710AudioProcessor::switchChannel (int channel)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (! ProgramBank::isValidChannel (channel))
        return;
    // After the channel changes, every parameter is sent to the host with the value the bank now
    // reports, so the host and the editor follow the new channel.
    bank.setActiveChannel (channel);
    for (int i = 0; i < numHostParameters; ++i)
        setParameterNotifyingHost (i, getParameter (i));
    presetChangedFlag.store (true, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);
    updateHostDisplay();
}

juce::File AmbrelHX2710AudioProcessor::presetFolder()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (! factoryBankOffered)
    {
        factoryBankOffered = true;
        FactoryBank::copyIntoEmptyPresetFolder();
    }
    return getPresetFolder();
}

std::unique_ptr<juce::XmlElement> AmbrelHX2710AudioProcessor::createPresetDocument() { return createPatch (true); }

PatchLoadResult AmbrelHX2710AudioProcessor::applyPresetDocument (std::unique_ptr<juce::XmlElement> document)
{
    return loadPatch (std::move (document), true);
}

void AmbrelHX2710AudioProcessor::notifyHostOfPresetChange() { updateHostDisplay(); }

AmbrelHX2710AudioProcessor::EditorView AmbrelHX2710AudioProcessor::getEditorView() const
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    EditorView view;
    for (int i = 0; i < numHostParameters; ++i)
        view.values[(size_t) i] = bank.getValue (i);
    view.currentProgram = bank.getCurrent();
    view.activeChannel = bank.getActiveChannel();
    view.presetPath = bank.getCurrentPresetPath();
    view.activeModel = getActiveModelIndex();
    view.selectedModel = getSelectedModelIndex();
    view.switchFadeActive = isSwitchFadeActive();
    view.rampGain = getRampGain();
    return view;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> AmbrelHX2710AudioProcessor::createPatch (bool presetFileOnly)
{
    // A full state is built without the message-thread check, so a host may ask for it from its
    // own thread. A preset file requires the message thread.
    if (! presetFileOnly)
        return PatchState::createFullState (bank);
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    return PatchState::createPresetFile (bank);
}

std::unique_ptr<juce::XmlElement> AmbrelHX2710AudioProcessor::createProgramPatch()
{
    return PatchState::createProgramState (bank);
}

// A full-state load always reports patchFullState, whether or not the document was accepted.
AmbrelHX2710AudioProcessor::LoadResult AmbrelHX2710AudioProcessor::loadPatch (std::unique_ptr<juce::XmlElement> document,
                                                                              bool presetFile)
{
    if (presetFile)
        return loadPresetPatch (std::move (document));
    loadFullStatePatch (std::move (document));
    return patchFullState;
}

AmbrelHX2710AudioProcessor::LoadResult AmbrelHX2710AudioProcessor::loadPresetPatch (std::unique_ptr<juce::XmlElement> document)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    std::vector<std::pair<int, float>> values;
    // The unreadable list is cleared first, so after the call it holds only this document's ids.
    unreadablePresetValues.clearQuick();
    const auto result = PatchState::readPresetValues (document.get(), values, &unreadablePresetValues);
    // Rejected documents leave values empty, so nothing is applied. A newer-version preset is
    // applied like a normal one.
    for (const auto& [index, value] : values)
        setParameterNotifyingHost (index, value);
    return result;
}

void AmbrelHX2710AudioProcessor::loadFullStatePatch (std::unique_ptr<juce::XmlElement> document)
{
    if (document == nullptr)
        return;
    // readFullState has already committed the bank. setCurrentProgram then pushes the chosen
    // program's values into the parameters and notifies listeners.
    if (const auto current = PatchState::readFullState (*document, bank))
        setCurrentProgram (*current);
}

bool AmbrelHX2710AudioProcessor::loadProgramPatch (std::unique_ptr<juce::XmlElement> document)
{
    const int current = getCurrentProgram();
    // The program state is read straight into the current program's slot. It is applied only if
    // readProgramState accepts it.
    if (document == nullptr || ! PatchState::readProgramState (*document, bank.getProgram (current)))
        return false;
    setCurrentProgram (current);
    return true;
}

bool AmbrelHX2710AudioProcessor::differsFromPatch (std::unique_ptr<juce::XmlElement> document)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    return PatchState::differsFromPreset (document.get(), bank);
}

AmbrelHX2710AudioProcessor::LoadResult AmbrelHX2710AudioProcessor::loadPresetFile (const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    setCurrentPresetPath (PresetPaths::storedPathFor (file, getPresetFolder()));
    unreadablePresetValues.clearQuick();

    std::unique_ptr<juce::XmlElement> document;
    // Any status that the switch does not match is reported as malformed.
    LoadResult result = presetFileMalformed;
    switch (PatchDocument::readPresetFile (file, document))
    {
        case PatchDocument::FileReadStatus::ok: result = loadPresetPatch (std::move (document)); break;
        case PatchDocument::FileReadStatus::unreadable: result = presetFileUnreadable; break;
        case PatchDocument::FileReadStatus::malformed: result = presetFileMalformed; break;
    }

    // The flags and the host display are updated whatever the result.
    presetChangedFlag.store (true, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);
    updateHostDisplay();
    return result;
}

AmbrelHX2710AudioProcessor::PresetSaveResult AmbrelHX2710AudioProcessor::savePresetFile (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto folder = getPresetFolder();
    const auto target = PresetPaths::resolveSaveTarget (path, folder);
    // A default-constructed File from resolveSaveTarget means the path was refused.
    if (target == juce::File())
        return PresetSaveResult::refused;

    if (! PatchDocument::writePresetFile (*createPatch (true), target))
        return PresetSaveResult::writeFailed;

    // The stored path changes only after a successful write.
    setCurrentPresetPath (PresetPaths::storedPathFor (target, folder));
    presetChangedFlag.store (true, std::memory_order_relaxed);
    updateHostDisplay();
    return PresetSaveResult::saved;
}

juce::StringArray AmbrelHX2710AudioProcessor::getLiveParameterLines() const
{
    juce::StringArray lines;
    for (int i = 0; i < numHostParameters; ++i)
    {
        // One byte is kept spare and the array is zeroed. The text length comes from the pointer
        // to_chars returns, so 0.5 gives "<id> 0.5".
        char text[32] {};
        const auto end = std::to_chars (text, text + sizeof (text) - 1, getCurrentValue (i)).ptr;
        lines.add (parameterId (i) + " " + juce::String (text, (size_t) (end - text)));
    }
    return lines;
}

//==============================================================================
void AmbrelHX2710AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PatchDocument::writeStateBlob (*createPatch (false), destData);
}

void AmbrelHX2710AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob that does not parse is ignored, and the current state is kept.
    auto document = PatchDocument::parseStateBlob (data, sizeInBytes);
    if (document == nullptr)
        return;
    // A preset document in place of a state (the factory bank's VST3 preset files)
    // loads as the preset menu loads it: into the current program's active channel.
    if (isPresetDocument (*document))
        applyPresetValues (*document);
    else
        loadPatch (std::move (document), false);
}

// Only a preset file keeps value elements directly under Properties; a full state holds preset
// elements there and a program state holds channel elements.
bool AmbrelHX2710AudioProcessor::isPresetDocument (const juce::XmlElement& document)
{
    const auto* properties = document.getChildByName ("Properties");
    return document.hasTagName ("halvikPatch") && properties != nullptr && properties->getChildByName ("Value") != nullptr;
}

// Only loaded and newerVersion documents are applied. Unlike a preset loaded from a file, this
// path records no path and collects no unreadable ids.
void AmbrelHX2710AudioProcessor::applyPresetValues (const juce::XmlElement& document)
{
    std::vector<std::pair<int, float>> values;
    const auto result = PatchState::readPresetValues (&document, values);
    if (result != patchLoaded && result != patchNewerVersion)
        return;
    for (const auto& [index, value] : values)
        setParameterNotifyingHost (index, value);
    presetChangedFlag.store (true, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);
}

void AmbrelHX2710AudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    PatchDocument::writeStateBlob (*createProgramPatch(), destData);
}

// A blob that does not parse is ignored.
void AmbrelHX2710AudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    if (auto document = PatchDocument::parseStateBlob (data, sizeInBytes))
        loadProgramPatch (std::move (document));
}

//==============================================================================
const juce::String AmbrelHX2710AudioProcessor::getInputChannelName (int channelIndex) const
{
    // Channel names are 1-based, so index 0 is named "1".
    return juce::String (channelIndex + 1);
}

const juce::String AmbrelHX2710AudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

// The plugin wrapper calls this to create each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new AmbrelHX2710AudioProcessor(); }
