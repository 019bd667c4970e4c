// Host state and per-program state of the processor.
#include "PluginProcessor.h"

void AmbrelHX2710AudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void AmbrelHX2710AudioProcessor::setStateInformation (const void*, int) {}
void AmbrelHX2710AudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock&) {}
void AmbrelHX2710AudioProcessor::setCurrentProgramStateInformation (const void*, int) {}
