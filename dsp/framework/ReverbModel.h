// Behaviour shared by the five reverb models: the common parameter set and its
// mapping, the engage crossfade around the model's own signal flow, the copy
// buffers, mono/stereo dispatch, the channel-arrangement notice and the start-up
// order of `prepare`. Derived (CRTP, declared final) supplies the signal flows and
// model-specific settings, so the per-sample code is called without virtual dispatch:
//   template <class F> void forEachBlock (F&& f);       // f (block) for every member block
//                                                         // (DspBase), in declaration order
//   void stereoFlow (float* left, float* right, int n);   // StereoOn off/on dispatch inside
//   void monoFlow (float* samples, int n);
//   void applyReverb (float v);  void applyTone (float v);  // set reverbAmount / toneAmount
//   void toneChanged();                                     // parameterChanged(Tone)
//   void prepareFixedSettings();  void prepareWorkingValues();
//   static constexpr bool clearsOnPrepare;
// and, where the model needs them (the frame has empty defaults):
//   void configureForRate (float rate);  // lengths, taps, rate-dependent constants
//   void clearWorkingState();            // signal memory outside the blocks
//   void updateWorkingState();           // after the blocks and smoothers are updated
// The frame runs setSampleRate, clear, reset and update over the listed blocks and
// then the two level smoothers, so a block added to the list is never forgotten.
// NumParameters is 6, or 7 for a model with an unnamed slot at index 1 (all later
// indices one higher). Audio thread: process calls only; everything else from the
// preparation path.
#pragma once

#include "FadeLength.h"
#include "ModuleModel.h"
#include "SmoothVolume.h"
#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

namespace reverbmodel_detail
{
template <class Block, class = void>
struct hasWritePosition : std::false_type
{};
template <class Block>
struct hasWritePosition<Block, std::void_t<decltype (std::declval<Block&>().writeIndex = 0)>> : std::true_type
{};
} // namespace reverbmodel_detail

// Where a model's engage crossfade stands; the numbers are the ones tests and tools
// have always read.
enum class TransitionState : int
{
    bypassed = 0,   // the input passes through; the flow does not run
    engaging = 1,   // fading from the input to the processed signal
    engaged = 2,    // the processed signal only
    disengaging = 3 // fading from the processed signal back to the input
};

template <class Derived, int NumParameters = 6>
class ReverbModel : public ModuleModel
{
    static_assert (NumParameters == 6 || NumParameters == 7, "six parameters, or seven with the unnamed slot");

public:
    static constexpr int indexOffset = NumParameters - 6;
    static constexpr int bypassIndex = 0;
    static constexpr int stereoOnIndex = 1 + indexOffset;
    static constexpr int reverbIndex = 2 + indexOffset;
    static constexpr int toneIndex = 3 + indexOffset;
    static constexpr int dryLevelIndex = 4 + indexOffset;
    static constexpr int wetLevelIndex = 5 + indexOffset;

    ReverbModel()
    {
        numParameters = NumParameters;
        parameters.reset (new float[NumParameters]());
    }

    void setParameter (int index, float value) override
    {
        if ((unsigned) index >= (unsigned) NumParameters)
            return;

        parameters[index] = value;

        if (index == bypassIndex)
            engageRequested = value > 0.0f;
        else if (index == stereoOnIndex)
            arrangeChannels (value > 0.0f);
        else if (index == reverbIndex)
            self().applyReverb (value);
        else if (index == toneIndex)
            self().applyTone (value);
        else if (index == dryLevelIndex)
        {
            dryLevel = 2.0f * value;
            drySmoother.target = (double) (2.0f * value);
        }
        else if (index == wetLevelIndex)
        {
            wetLevel = 2.0f * value;
            wetSmoother.target = (double) (2.0f * value);
        }
    }

    void parameterChanged (int index) override
    {
        if (index == bypassIndex)
        {
            if (engaged == engageRequested)
                return;
            transitionState = (engageRequested && ! engaged) ? TransitionState::engaging : TransitionState::disengaging;
            engaged = engageRequested;
        }
        else if (index == dryLevelIndex)
            drySmoother.startRamp();
        else if (index == wetLevelIndex)
            wetSmoother.startRamp();
        else if (index == toneIndex)
            self().toneChanged();
    }

    float getDefaultParameterValue (int index) override
    {
        if (index == bypassIndex)
            return 1.0f;
        if (index == reverbIndex || index == toneIndex || index == dryLevelIndex || index == wetLevelIndex)
            return 0.5f;
        return 0.0f;
    }

    const char* getParameterName (int index) override
    {
        if (index == bypassIndex)
            return "Bypass";
        if (index == stereoOnIndex)
            return "StereoOn";
        if (index == reverbIndex)
            return "Reverb";
        if (index == toneIndex)
            return "Tone";
        if (index == dryLevelIndex)
            return "DryLevel";
        if (index == wetLevelIndex)
            return "WetLevel";
        return "";
    }

    void setSampleRate (float newSampleRate) override
    {
        ModuleModel::setSampleRate (newSampleRate);
        self().forEachBlock ([newSampleRate] (DspBase& block) { block.setSampleRate (newSampleRate); });
        wetSmoother.setSampleRate (newSampleRate);
        drySmoother.setSampleRate (newSampleRate);
        self().configureForRate (newSampleRate);
    }

    void clear() override
    {
        self().forEachBlock ([] (DspBase& block) { block.clear(); });
        self().clearWorkingState();
    }

    void reset() override
    {
        self().forEachBlock ([] (DspBase& block) { block.reset(); });
        wetSmoother.reset();
        drySmoother.reset();
    }

    void update() override
    {
        self().forEachBlock ([] (DspBase& block) { block.update(); });
        wetSmoother.startRamp();
        drySmoother.startRamp();
        self().updateWorkingState();
    }

    void postPendingNotices() override
    {
        for (int n = pendingNotices.exchange (0, std::memory_order_relaxed); n > 0; --n)
            sendActionMessage (arrangementNotice());
    }

    void rewind() override
    {
        self().forEachBlock (
            [] (auto& block)
            {
                if constexpr (reverbmodel_detail::hasWritePosition<std::decay_t<decltype (block)>>::value)
                    block.writeIndex = 0;
            });
        lastStereoOn = false;
    }

    void setBlockSize (int newBlockSize) override
    {
        blockSize = newBlockSize;
        savedInputLeft.reset (new float[(size_t) std::max (newBlockSize, 0)]());
        savedInputRight.reset (new float[(size_t) std::max (newBlockSize, 0)]());
    }

    // Blocks up to the announced size; the processor splits longer ones. A longer
    // block is run in announced pieces (the output is the same) rather than growing
    // the buffers here, on the audio thread; only a model never given a block size
    // sizes them now.
    void processStereoBlock (float* left, float* right, int numSamples) override
    {
        jassert (numSamples <= blockSize);
        if (numSamples > blockSize)
        {
            if (blockSize <= 0)
                setBlockSize (numSamples);
            else
            {
                for (int start = 0; start < numSamples; start += blockSize)
                    processStereoBlock (left + start, right + start, std::min (blockSize, numSamples - start));
                return;
            }
        }

        const auto state = transitionState;
        if (state == TransitionState::engaged)
        {
            self().stereoFlow (left, right, numSamples);
            return;
        }
        if (state == TransitionState::bypassed)
            return;

        std::copy (left, left + numSamples, savedInputLeft.get());
        std::copy (right, right + numSamples, savedInputRight.get());
        self().stereoFlow (left, right, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = savedInputLeft[i] * bypassGain + left[i] * processedGain;
            right[i] = savedInputRight[i] * bypassGain + right[i] * processedGain;
            stepCrossfade (state);
        }
    }

    void processMonoBlock (float* samples, int numSamples) override
    {
        jassert (numSamples <= blockSize);
        if (numSamples > blockSize)
        {
            if (blockSize <= 0)
                setBlockSize (numSamples);
            else
            {
                for (int start = 0; start < numSamples; start += blockSize)
                    processMonoBlock (samples + start, std::min (blockSize, numSamples - start));
                return;
            }
        }

        const auto state = transitionState;
        if (state == TransitionState::engaged)
        {
            self().monoFlow (samples, numSamples);
            return;
        }
        if (state == TransitionState::bypassed)
            return;

        std::copy (samples, samples + numSamples, savedInputLeft.get());
        self().monoFlow (samples, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            samples[i] = savedInputLeft[i] * bypassGain + samples[i] * processedGain;
            stepCrossfade (state);
        }
    }

    void prepare() override
    {
        if constexpr (Derived::clearsOnPrepare)
            self().clear();

        engaged = engageRequested;
        transitionState = engaged ? TransitionState::engaged : TransitionState::bypassed;
        processedGain = engaged ? 1.0f : 0.0f;
        bypassGain = engaged ? 0.0f : 1.0f;

        fadeLength = fadeLengthForRate (sampleRate);
        fadeStep = 1.0f / (float) fadeLength;

        self().prepareFixedSettings();
        arrangeChannels (stereoOn);
        self().prepareWorkingValues();
        wetSmoother.target = (double) wetLevel;
        drySmoother.target = (double) dryLevel;
        self().update();
    }

    void process (float* left, float* right, int numSamples) override
    {
        switch (getNumInputChannels())
        {
            case 1:
                if (! stereoOn)
                {
                    processMonoBlock (left, numSamples);
                    std::copy (left, left + numSamples, right);
                }
                else
                {
                    std::copy (left, left + numSamples, right);
                    processStereoBlock (left, right, numSamples);
                }
                break;
            case 2: processStereoBlock (left, right, numSamples); break;
            default: break;
        }
    }

    // Read-only views for tests and tools.
    TransitionState getTransitionState() const noexcept { return transitionState; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getReverbAmount() const noexcept { return reverbAmount; }
    float getToneAmount() const noexcept { return toneAmount; }
    bool isStereoOn() const noexcept { return stereoOn; }

protected:
    // Constructor tail shared by every model: default parameters (one queued arrangement
    // notice, since lastArrangement starts true), then clear and reset. Called from
    // the derived constructor once its members exist.
    void initialiseModel()
    {
        for (int i = 0; i < NumParameters; ++i)
            setParameter (i, getDefaultParameterValue (i));
        self().clear();
        self().reset();
    }

    // Empty defaults of the model hooks; a model defines those it needs.
    template <class F>
    void forEachBlock (F&&) noexcept
    {}
    void configureForRate (float) {}
    void clearWorkingState() {}
    void updateWorkingState() {}

    // Start of the stereo flow of most models: switching StereoOn starts from silence.
    void clearIfStereoChanged()
    {
        if (stereoOn != lastStereoOn)
        {
            lastStereoOn = stereoOn;
            self().clear();
        }
    }

    void arrangeChannels (bool newStereoOn)
    {
        stereoOn = newStereoOn;
        if (getNumInputChannels() == 1)
        {
            stereoFromMono = newStereoOn;
            if (stereoFromMono == lastArrangement)
                return;
            // Queued whatever the thread: asking which thread this is takes a lock in
            // JUCE, and sending allocates and locks, and the audio callback may run on
            // the message thread too (offline renders).
            pendingNotices.fetch_add (1, std::memory_order_relaxed);
            lastArrangement = stereoFromMono;
        }
        else
        {
            lastArrangement = ! stereoFromMono;
        }
    }

    // Signal flow of a model whose tank is not built yet: the dry level ramp only,
    // the wet path silent (the wet ramp still runs on zeros).
    void dryOnlyStereo (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double dryL = left[i], dryR = right[i], wetL = 0.0, wetR = 0.0;
            drySmoother.processStereo (dryL, dryR);
            wetSmoother.processStereo (wetL, wetR);
            left[i] = (float) (wetL + dryL);
            right[i] = (float) (wetR + dryR);
        }
    }

    void dryOnlyMono (float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double dry = samples[i], wet = 0.0;
            drySmoother.processMono (dry);
            wetSmoother.processMono (wet);
            samples[i] = (float) (wet + dry);
        }
    }

    bool engageRequested = false;
    bool engaged = false;
    bool stereoOn = false;
    bool lastStereoOn = false;
    float reverbAmount = 0.0f;
    float toneAmount = 0.0f;
    float dryLevel = 0.0f;
    float wetLevel = 0.0f;
    bool stereoFromMono = false;
    bool lastArrangement = true;
    TransitionState transitionState = TransitionState::bypassed;
    int fadeLength = 2048;
    float fadeStep = 1.0f / 2048.0f;
    float processedGain = 0.0f;
    float bypassGain = 1.0f;
    std::unique_ptr<float[]> savedInputLeft, savedInputRight;
    std::atomic<int> pendingNotices { 0 }; // arrangement notices waiting for the message thread
    SmoothVolume wetSmoother, drySmoother;

private:
    Derived& self() noexcept { return static_cast<Derived&> (*this); }

    static const juce::String& arrangementNotice()
    {
        static const juce::String text ("ModuleViewController arrangeModelInputsOutputs");
        return text;
    }

    inline void stepCrossfade (TransitionState state) noexcept
    {
        if (state == TransitionState::engaging)
        {
            if (processedGain < 1.0f)
            {
                processedGain += fadeStep;
                bypassGain -= fadeStep;
            }
            else
            {
                processedGain = 1.0f;
                bypassGain = 0.0f;
                transitionState = TransitionState::engaged;
            }
        }
        else
        {
            if (bypassGain < 1.0f)
            {
                bypassGain += fadeStep;
                processedGain -= fadeStep;
            }
            else
            {
                bypassGain = 1.0f;
                processedGain = 0.0f;
                transitionState = TransitionState::bypassed;
            }
        }
    }
};
