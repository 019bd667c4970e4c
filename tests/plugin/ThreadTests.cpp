// The processor on the threads hosts run it on, all at once: the audio callback
// (with automation arriving on it, as the VST3 and LV2 wrappers deliver it), host
// automation and program changes from a second thread, and on the message thread
// state saved and restored, the processor's timer and the window with its refresh
// ticks, A/B switch and copy button (A/B exists in the window only). Every output
// sample must be finite; built with ThreadSanitizer (tools/ci/tsan.sh), any race
// fails the run.
#include "PluginEditor.h"
#include "editor/EditorTestSupport.h"
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using Processor = AmbrelHX2710AudioProcessor;

TEST (Threads, AudioAutomationStateAndTheWindowEachOnTheirOwnThread)
{
    Processor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 1024);
    processor.prepareToPlay (44100.0, 1024);
    auto& parameters = processor.getParameters();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, nonFinite { 0 };

    std::thread audio (
        [&]
        {
            juce::Random random (1);
            juce::AudioBuffer<float> buffer (2, 1024);
            juce::MidiBuffer midi;
            while (running.load())
            {
                const int n = 1 + random.nextInt (1024);
                buffer.setSize (2, n, false, false, true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                if (random.nextInt (4) == 0)
                    parameters[random.nextInt (Processor::numHostParameters)]->setValueNotifyingHost (random.nextFloat());
                processor.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            nonFinite.fetch_add (1);
                blocks.fetch_add (1);
            }
        });

    std::thread automation (
        [&]
        {
            juce::Random random (2);
            while (running.load())
            {
                if (random.nextInt (20) == 0)
                    processor.setCurrentProgram (random.nextInt (Processor::numProgramSlots));
                else
                    parameters[random.nextInt (Processor::numHostParameters)]->setValueNotifyingHost (random.nextFloat());
                std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (1000)));
            }
        });

    {
        AmbrelHX2710AudioProcessorEditor editor (processor);
        juce::Random random (3);
        juce::MemoryBlock state, program;
        processor.getStateInformation (state);
        for (int i = 0; i < 300; ++i)
        {
            switch (random.nextInt (6))
            {
                case 0: processor.getStateInformation (state); break;
                case 1: processor.setStateInformation (state.getData(), (int) state.getSize()); break;
                case 2:
                    processor.getCurrentProgramStateInformation (program);
                    processor.setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
                    break;
                case 3: editor.getAbButton().triggerClick(); break;
                case 4: editor.getAbCopyButton().triggerClick(); break;
                default: (void) processor.getTailLengthSeconds(); break;
            }
            editor.timerCallback();
            processor.postPendingNotices();
            editor_testing::dispatchPendingMessages();
            // Interleaved with the audio: at least one block per step.
            for (const int seen = blocks.load(); blocks.load() == seen;)
                std::this_thread::yield();
        }
    }

    running.store (false);
    audio.join();
    automation.join();
    EXPECT_EQ (nonFinite.load(), 0);

    // What it was left with saves and restores whole.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    Processor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (restored.createPatch (false)->isEquivalentTo (processor.createPatch (false).get(), false));
}
