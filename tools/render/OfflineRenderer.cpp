/*
 * Sets the processor's bus layout, rate and block size, then feeds the input through processBlock
 * one host-sized block at a time, with the tail as silence. Each block is cut into pieces wherever
 * a sorted parameter change falls due, so each change is applied through the host parameter
 * objects just before its own sample. The first outChannels of each processed block are copied
 * into the output, and the processor is released before it is returned.
 */
#include "OfflineRenderer.h"
#include <algorithm>

namespace offline
{
void setHostParameter (AmbrelHX2710AudioProcessor& processor, int index, float value)
{
    if (auto* parameter = processor.getParameters()[index])
        parameter->setValue (value);
}

juce::AudioBuffer<float> render (AmbrelHX2710AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                 const RenderRequest& request)
{
    // Only the first two input channels are read.
    const int inChannels = juce::jlimit (1, 2, input.getNumChannels());
    const int outChannels = (inChannels == 1 && request.monoOut) ? 1 : 2;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inChannels));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outChannels));
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (request.sampleRate, request.blockSize);
    processor.prepareToPlay (request.sampleRate, request.blockSize);

    // For example, 1000 input samples with a 200-sample tail render 1200 samples; a negative tail
    // counts as none.
    const int total = input.getNumSamples() + std::max (0, request.tailSamples);
    juce::AudioBuffer<float> output (outChannels, total);
    // Processing is in place, so the block needs enough channels for both sides; for mono in with
    // stereo out, channel 1 starts as silence from clear().
    juce::AudioBuffer<float> block (std::max (inChannels, outChannels), request.blockSize);
    juce::MidiBuffer midi;

    auto changes = request.changes;
    // A stable sort keeps list order among changes at the same sample.
    std::stable_sort (changes.begin(), changes.end(),
                      [] (const ParameterChange& a, const ParameterChange& b) { return a.sample < b.sample; });
    auto nextChange = changes.cbegin();

    for (int start = 0; start < total; start += request.blockSize)
    {
        const int n = std::min (request.blockSize, total - start);
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();
        // With 1000 input samples and 512-sample blocks, the block at 512 takes 488 samples and
        // the blocks after it take none.
        const int fromInput = juce::jlimit (0, n, input.getNumSamples() - start);
        for (int ch = 0; ch < inChannels && fromInput > 0; ++ch)
            block.copyFrom (ch, 0, input, ch, start, fromInput);

        // The host block in pieces that end where a change is due.
        for (int done = 0; done < n;)
        {
            for (; nextChange != changes.cend() && nextChange->sample <= start + done; ++nextChange)
                setHostParameter (processor, nextChange->index, nextChange->value);
            int length = n - done;
            if (nextChange != changes.cend())
                length = (int) std::min ((juce::int64) length, nextChange->sample - (start + done));
            // This buffer refers to the block's channels from `done` onward without copying, so
            // processing writes straight into the block.
            juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), block.getNumChannels(), done, length);
            processor.processBlock (piece, midi);
            done += length;
        }

        for (int ch = 0; ch < outChannels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
        if (request.progress)
            request.progress ((double) (start + n) / (double) total);
    }

    processor.releaseResources();
    return output;
}
} // namespace offline
