#include "PluginProcessor.h"
#include "HostParameter.h"
#include "PluginEditor.h"
#include "PatchDocument.h"
#include "ParameterTable.h"
#include "PluginIdentity.h"
#include "ModelStartup.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
static_assert (ParameterTable::count == AmbrelHX2710AudioProcessor::numHostParameters);
static_assert (ParameterTable::kindOf (AmbrelHX2710AudioProcessor::onBypassIndex) == ParameterTable::Kind::toggle
               && ParameterTable::kindOf (AmbrelHX2710AudioProcessor::reverbTypeIndex) == ParameterTable::Kind::algorithm
               && ParameterTable::kindOf (AmbrelHX2710AudioProcessor::stereoOnIndex) == ParameterTable::Kind::toggle
               && ParameterTable::kindOf (AmbrelHX2710AudioProcessor::dryLevelIndex) == ParameterTable::Kind::level,
               "the parameter indices follow the table");
// Each model's own parameter slots, in model-index order.
const std::array<ModelSlots, AmbrelHX2710AudioProcessor::numModels> modelSlots { {
    ModelSlots::of<RoomReverb>(), ModelSlots::of<ConcertHallReverb>(), ModelSlots::of<PlateReverb3>(),
    ModelSlots::of<SpringReverb>(), ModelSlots::of<ShimmerReverb>(),
} };

// Non-finite input samples become silence before they reach a model: one NaN or
// infinity would otherwise circulate in a tank for good. One integer max over the
// exponent bits finds them (vectorised; nothing more happens on a clean block).
constexpr uint32_t exponentMask = 0x7f800000u;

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

void silenceNonFinite (float* samples, int n) noexcept
{
    if (hasNonFinite (samples, n))
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
}

bool isValidParameter (int index) noexcept
{
    return ParameterTable::isValid (index);
}

// Ramp and crossfade length for a sample rate.
int16_t rampLengthForRate (double rate) noexcept
{
    return (int16_t) fadeLengthForRate (rate);
}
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
    explicit NoticeTimer (AmbrelHX2710AudioProcessor& owner) : processor (&owner) { startTimer (100); }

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
    std::mutex mutex;
    AmbrelHX2710AudioProcessor* processor;
};

//==============================================================================
AmbrelHX2710AudioProcessor::AmbrelHX2710AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      models { &roomModel, &hallModel, &plateModel, &springModel, &shimmerModel }
{
    static_assert (std::tuple_size_v<decltype (models)> == Algorithms::count, "one model per algorithm");
    for (int i = 0; i < numHostParameters; ++i)
    {
        auto parameter = std::make_unique<HostParameter> (*this, i);
        hostParameters[(size_t) i] = parameter.get();
        addParameter (parameter.release());
    }

    for (auto& program : programs)
    {
        program.activeChannel.store (0, std::memory_order_relaxed);
        for (int ch = 0; ch < ProgramSlot::numChannels; ++ch)
        {
            program.presetPath[ch] = "Init.krvp";
            for (int i = 0; i < numHostParameters; ++i)
                program.setValue (ch, i, getParameterDefaultValue (i));
        }
    }
    for (int i = 0; i < numHostParameters; ++i)
        currentValues[(size_t) i].store (getParameterDefaultValue (i), std::memory_order_relaxed);
    currentProgram.store (0, std::memory_order_relaxed);
    noticeTimer = std::make_shared<NoticeTimer> (*this);
}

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
    for (auto* model : models)
        model->postPendingNotices();
}

const juce::String AmbrelHX2710AudioProcessor::getName() const
{
    return PluginIdentity::productName;
}

double AmbrelHX2710AudioProcessor::getTailLengthSeconds() const
{
    return Algorithms::tailSeconds (modelIndexForType (getCurrentValue (reverbTypeIndex)), getCurrentValue (reverbIndex));
}

//==============================================================================
void AmbrelHX2710AudioProcessor::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    rampLength = rampLengthForRate (sampleRate);
    rampCounter = rampLength;
    switchDelaySamples = (int) std::lround (0.05 * sampleRate);

    bufferCapacity = std::max (estimatedSamplesPerBlock, minimumBufferCapacity);
    for (auto* buffer : { &dryBufferLeft, &dryBufferRight, &switchBufferLeft, &switchBufferRight })
    {
        buffer->reset();
        buffer->reset (new float[(size_t) bufferCapacity]());
    }

    // Rewound as well as cleared, so that every preparation renders the same audio
    // from the same input (hosts re-prepare before offline exports).
    for (auto* model : models)
    {
        model->setSampleRate ((float) sampleRate);
        model->setBlockSize (bufferCapacity);
        model->rewind();
    }

    resetProcessingState();
}

void AmbrelHX2710AudioProcessor::releaseResources()
{
    dryBufferLeft.reset();
    dryBufferRight.reset();
    switchBufferLeft.reset();
    switchBufferRight.reset();
    bufferCapacity = 0;
}

void AmbrelHX2710AudioProcessor::reset()
{
    if (bufferCapacity <= 0)
        return;
    for (auto* model : models)
        model->rewind();
    resetProcessingState();
}

void AmbrelHX2710AudioProcessor::resetProcessingState()
{
    rampStep = 0.0f;
    rampCounter = rampLength;
    wasOn = getCurrentValue (onBypassIndex) > 0.0f;
    rampTarget = rampGain = wasOn ? 1.0f : 0.0f;

    selectedModel = activeModel = modelIndexForType (getCurrentValue (reverbTypeIndex));
    switchFadeActive = false;
    switchGain = 1.0f;
    switchStep = 0.0f;
    seenTypeChangeCount = typeChangeCount.load (std::memory_order_acquire);
    switchArmed = false;
    switchCountdown = 0;

    lastStereoOn = getCurrentValue (stereoOnIndex) > 0.0f;
    lastReverb = getCurrentValue (reverbIndex);
    lastTone = getCurrentValue (toneIndex);
    lastWetLevel = getCurrentValue (wetLevelIndex);
    lastDryLevel = getCurrentValue (dryLevelIndex);
    const CommonValues values { lastStereoOn ? 1.0f : 0.0f, lastReverb, lastTone, lastWetLevel, lastDryLevel };

    // Model by model: each is independent, so this equals the step-by-step order
    // across all five.
    for (int m = 0; m < numModels; ++m)
        restartModel (*models[(size_t) m], modelSlots[(size_t) m], values);
}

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
    const int numIn = std::min (getTotalNumInputChannels(), numChannels);
    const int numOut = std::min (getTotalNumOutputChannels(), numChannels);
    if (numOut < 1 || numSamples <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = numOut >= 2 ? buffer.getWritePointer (1) : nullptr;

    if (numIn <= 1 && numOut >= 2)
        std::copy (left, left + numSamples, right);

    if (bufferCapacity <= 0)
        return; // not prepared: pass the input through

    // Longer blocks than the buffers are processed in pieces, and a pending algorithm
    // switch splits the block so that it starts exactly when its delay has run out.
    for (int start = 0; start < numSamples;)
    {
        pollTypeChanges();
        if (switchArmed && switchCountdown <= 0)
        {
            switchArmed = false;
            beginSwitch (modelIndexForType (getCurrentValue (reverbTypeIndex)));
        }

        int n = std::min (bufferCapacity, numSamples - start);
        if (switchArmed)
            n = std::min (n, switchCountdown);
        processSegment (left + start, right != nullptr ? right + start : nullptr, n, numIn, numOut);
        if (switchArmed)
            switchCountdown -= n;
        start += n;
    }
}

void AmbrelHX2710AudioProcessor::pollTypeChanges() noexcept
{
    const auto count = typeChangeCount.load (std::memory_order_acquire);
    if (count != seenTypeChangeCount)
    {
        seenTypeChangeCount = count;
        switchArmed = true;
        switchCountdown = switchDelaySamples;
    }
}

void AmbrelHX2710AudioProcessor::processSegment (float* left, float* right, int numSamples, int numIn, int numOut)
{
    const float onValue = getCurrentValue (onBypassIndex);
    const bool on = onValue > 0.0f;
    if (on != wasOn)
    {
        wasOn = on;
        if (on)
            for (auto* model : models)
                model->clear();
    }

    if (onValue == 0.0f && rampGain < 1e-15f)
    {
        if (numIn == 1 && numOut >= 2)
            std::copy (left, left + numSamples, right); // every output beyond the input gets the left input
        return;
    }

    const bool stereo = numOut >= 2;
    silenceNonFinite (left, numSamples);
    if (stereo)
        silenceNonFinite (right, numSamples);
    std::copy (left, left + numSamples, dryBufferLeft.get());
    if (stereo)
        std::copy (right, right + numSamples, dryBufferRight.get());

    const bool fading = switchFadeActive;
    const int selected = selectedModel;

    pushParameters (selected);

    if (fading)
    {
        std::copy (left, left + numSamples, switchBufferLeft.get());
        if (stereo)
            std::copy (right, right + numSamples, switchBufferRight.get());
    }

    runModel (activeModel, left, stereo ? right : nullptr, numSamples, dryBufferLeft.get(), dryBufferRight.get());

    if (fading)
    {
        runModel (selected, switchBufferLeft.get(), stereo ? switchBufferRight.get() : nullptr, numSamples,
                  dryBufferLeft.get(), dryBufferRight.get());

        const float* newLeft = switchBufferLeft.get();
        const float* newRight = switchBufferRight.get();
        for (int i = 0; i < numSamples; ++i)
        {
            if (switchGain > 1e-15f)
            {
                switchGain += switchStep;
                if (! (switchGain > 1e-15f))
                {
                    switchGain = 0.0f;
                    switchFadeActive = false;
                    activeModel = selected;
                }
            }
            left[i] = (1.0f - switchGain) * newLeft[i] + switchGain * left[i];
            if (stereo)
                right[i] = (1.0f - switchGain) * newRight[i] + switchGain * right[i];
        }
    }

    const float target = wasOn ? 1.0f : 0.0f;
    if (target != rampTarget)
    {
        rampTarget = target;
        rampCounter = 0;
        rampStep = (target - rampGain) / (float) rampLength;
    }

    const float* dryLeft = dryBufferLeft.get();
    const float* dryRight = dryBufferRight.get();
    for (int i = 0; i < numSamples; ++i)
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            rampGain += rampStep;
            if (rampGain > 1.0f)
                rampGain = 1.0f;
            else if (rampGain < 1e-15f)
                rampGain = 0.0f;
        }
        left[i] = (1.0f - rampGain) * dryLeft[i] + rampGain * left[i];
        if (stereo)
            right[i] = (1.0f - rampGain) * dryRight[i] + rampGain * right[i];
    }
}

// Runs one model on a block in place. Should its output turn non-finite (a finite
// but huge input can overflow a tank), the model is cleared and the block carries
// the dry signal only, at the dry level.
void AmbrelHX2710AudioProcessor::runModel (int modelIndex, float* left, float* right, int numSamples,
                                           const float* dryLeft, const float* dryRight)
{
    auto* model = getModel (modelIndex);
    if (model == nullptr)
        return;

    if (right != nullptr)
        model->processStereoBlock (left, right, numSamples);
    else
        model->processMonoBlock (left, numSamples);

    if (hasNonFinite (left, numSamples) || (right != nullptr && hasNonFinite (right, numSamples)))
    {
        model->clear();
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
    const auto push = [this, modelForChanges] (int ModelSlots::*slot, float value, auto& last)
    {
        for (int m = 0; m < numModels; ++m)
            models[(size_t) m]->setParameter (modelSlots[(size_t) m].*slot, value);

        using Last = std::remove_reference_t<decltype (last)>;
        const Last asLast = (Last) value;
        if (! (asLast == last))
        {
            if (auto* model = getModel (modelForChanges))
                model->parameterChanged (modelSlots[(size_t) modelForChanges].*slot);
            last = asLast;
        }
    };

    push (&ModelSlots::stereoOn, getCurrentValue (stereoOnIndex) > 0.0f ? 1.0f : 0.0f, lastStereoOn);
    push (&ModelSlots::reverb, getCurrentValue (reverbIndex), lastReverb);
    push (&ModelSlots::tone, getCurrentValue (toneIndex), lastTone);
    push (&ModelSlots::wetLevel, getCurrentValue (wetLevelIndex), lastWetLevel);
    push (&ModelSlots::dryLevel, getCurrentValue (dryLevelIndex), lastDryLevel);
}

// Starts the crossfade to the model at `index`; selecting the model already
// selected does nothing.
void AmbrelHX2710AudioProcessor::beginSwitch (int index)
{
    if (index == selectedModel)
        return;

    if (switchFadeActive && index == activeModel)
    {
        // Back to the model that is still sounding: turn the running fade around
        // instead of preparing that model while its tail plays.
        std::swap (activeModel, selectedModel);
        switchGain = 1.0f - switchGain;
        switchStep = -1.0f / (float) rampLength;
        return;
    }

    selectedModel = index;
    switchGain = 1.0f;
    switchStep = -1.0f / (float) rampLength;
    if (auto* model = getModel (index))
    {
        model->clearAndReset();
        model->prepare();
    }
    switchFadeActive = true;
}

ModuleModel* AmbrelHX2710AudioProcessor::getModel (int modelIndex) noexcept
{
    return modelIndex >= 0 && modelIndex < numModels ? models[(size_t) modelIndex] : nullptr;
}

int AmbrelHX2710AudioProcessor::modelIndexForType (float reverbType) noexcept
{
    return Algorithms::indexForType (reverbType);
}

//==============================================================================
juce::String AmbrelHX2710AudioProcessor::parameterId (int index)
{
    return isValidParameter (index) ? juce::String (ParameterTable::entries[(size_t) index].id) : juce::String();
}

float AmbrelHX2710AudioProcessor::defaultParameterValue (int index)
{
    return isValidParameter (index) ? ParameterTable::entries[(size_t) index].defaultValue : 0.0f;
}

juce::String AmbrelHX2710AudioProcessor::parameterTextForValue (int index, float value)
{
    if (! isValidParameter (index))
        return {};
    switch (ParameterTable::kindOf (index))
    {
        case ParameterTable::Kind::toggle:
            return value == 0.0f ? "Off" : "On";
        case ParameterTable::Kind::algorithm:
        {
            const int m = std::clamp (modelIndexForType (value), 0, numModels - 1);
            return Algorithms::table[(size_t) m].name;
        }
        case ParameterTable::Kind::level:
            return PatchDocument::fixedDecimalText (std::abs (10.0f * value), 2);
    }
    return {};
}

float AmbrelHX2710AudioProcessor::parameterValueForText (int index, const juce::String& text)
{
    if (! isValidParameter (index))
        return 0.0f;
    const auto trimmed = text.trim();
    switch (ParameterTable::kindOf (index))
    {
        case ParameterTable::Kind::toggle:
            return (trimmed.equalsIgnoreCase ("off") || trimmed.getFloatValue() == 0.0f) && ! trimmed.equalsIgnoreCase ("on") ? 0.0f : 1.0f;
        case ParameterTable::Kind::algorithm:
            for (int m = 0; m < numModels; ++m)
                if (trimmed.equalsIgnoreCase (Algorithms::table[(size_t) m].name))
                    return Algorithms::typeForIndex (m);
            return juce::jlimit (0.0f, 1.0f, trimmed.getFloatValue());
        case ParameterTable::Kind::level:
            return juce::jlimit (0.0f, 1.0f, trimmed.getFloatValue() / 10.0f);
    }
    return 0.0f;
}

const juce::String AmbrelHX2710AudioProcessor::getParameterName (int index)
{
    return parameterId (index);
}

float AmbrelHX2710AudioProcessor::getParameter (int index)
{
    if (! isValidParameter (index))
        return 0.0f;
    const auto& program = programs[(size_t) getCurrentProgram()];
    return program.getValue (program.getActiveChannel(), index);
}

const juce::String AmbrelHX2710AudioProcessor::getParameterText (int index)
{
    return isValidParameter (index) ? parameterTextForValue (index, getParameter (index)) : juce::String();
}

float AmbrelHX2710AudioProcessor::getParameterDefaultValue (int index)
{
    return defaultParameterValue (index);
}

void AmbrelHX2710AudioProcessor::setParameter (int index, float value)
{
    // A non-finite value from a host would poison the tanks for good: ignore it.
    if (! isValidParameter (index) || ! std::isfinite (value))
        return;

    value = juce::jlimit (0.0f, 1.0f, value);
    auto& program = programs[(size_t) getCurrentProgram()];
    program.setValue (program.getActiveChannel(), index, value);
    currentValues[(size_t) index].store (value, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);

    if (index == reverbTypeIndex)
        typeChangeCount.fetch_add (1, std::memory_order_release);
}

void AmbrelHX2710AudioProcessor::setParameterNotifyingHost (int index, float value)
{
    if (isValidParameter (index))
        hostParameters[(size_t) index]->setValueNotifyingHost (value);
}

//==============================================================================
int AmbrelHX2710AudioProcessor::getCurrentProgram()
{
    return currentProgram.load (std::memory_order_relaxed);
}

void AmbrelHX2710AudioProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= numProgramSlots)
        return;

    currentProgram.store (index, std::memory_order_relaxed);
    const auto& program = programs[(size_t) index];
    for (int i = 0; i < numHostParameters; ++i)
    {
        const float v = program.getValue (program.getActiveChannel(), i);
        setParameter (i, v);
        hostParameters[(size_t) i]->sendValueChangedMessageToListeners (v);
    }
    presetChangedFlag.store (true, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);
    refreshChannelFlag.store (true, std::memory_order_relaxed);
}

juce::File AmbrelHX2710AudioProcessor::getPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Halvik")
        .getChildFile ("Presets")
        .getChildFile ("AmbrelHX2710");
}

const juce::String AmbrelHX2710AudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numProgramSlots)
        return {};
    const auto& program = programs[(size_t) index];
    // Stored paths may come from another platform: accept both separators.
    const auto path = program.presetPath[program.getActiveChannel()].replaceCharacter ('\\', '/');
    return getPresetFolder().getChildFile (path).getFileNameWithoutExtension();
}

juce::String AmbrelHX2710AudioProcessor::getCurrentPresetPath() const
{
    const auto& program = programs[(size_t) currentProgram.load (std::memory_order_relaxed)];
    return program.presetPath[program.getActiveChannel()];
}

void AmbrelHX2710AudioProcessor::setCurrentPresetPath (const juce::String& path)
{
    auto& program = programs[(size_t) getCurrentProgram()];
    program.presetPath[program.getActiveChannel()] = path;
}

juce::String AmbrelHX2710AudioProcessor::getChannelPresetPath (int channel) const
{
    if (channel < 0 || channel >= ProgramSlot::numChannels)
        return {};
    return programs[(size_t) currentProgram.load (std::memory_order_relaxed)].presetPath[channel];
}

void AmbrelHX2710AudioProcessor::copyChannel (int from, int to)
{
    if (from < 0 || from >= ProgramSlot::numChannels || to < 0 || to >= ProgramSlot::numChannels)
        return;
    auto& program = programs[(size_t) getCurrentProgram()];
    for (int i = 0; i < numHostParameters; ++i)
        program.setValue (to, i, program.getValue (from, i));
}

void AmbrelHX2710AudioProcessor::switchChannel (int channel)
{
    if (channel < 0 || channel >= ProgramSlot::numChannels)
        return;
    programs[(size_t) getCurrentProgram()].activeChannel.store (channel, std::memory_order_relaxed);
    for (int i = 0; i < numHostParameters; ++i)
        setParameterNotifyingHost (i, getParameter (i));
    presetChangedFlag.store (true, std::memory_order_relaxed);
    refreshControlsFlag.store (true, std::memory_order_relaxed);
    updateHostDisplay();
}

const juce::String AmbrelHX2710AudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String AmbrelHX2710AudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

juce::AudioProcessorEditor* AmbrelHX2710AudioProcessor::createEditor()
{
    return new AmbrelHX2710AudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AmbrelHX2710AudioProcessor();
}
