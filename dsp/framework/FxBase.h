// Effect interface driven by the processor: block processing on floats in place,
// the parameter set and the start-up call `prepare`.
#pragma once

#include "FxModuleBase.h"

class FxBase : public FxModuleBase
{
public:
    virtual void processStereoBlock (float* left, float* right, int numSamples) = 0;
    virtual void processMonoBlock (float* samples, int numSamples) = 0;
    virtual void setParameter (int index, float value) = 0;
    virtual void parameterChanged (int index) = 0;
    virtual float getDefaultParameterValue (int index) = 0;
    virtual float getParameter (int index) { return parameters != nullptr ? parameters[index] : 0.0f; }
    virtual float* getParameters() { return parameters.get(); }
    virtual const char* getParameterName (int index) = 0;
    virtual int getNumParameters() { return numParameters; }
    virtual void setBlockSize (int newBlockSize) { blockSize = newBlockSize; }
    virtual int getBlockSize() { return blockSize; }
    virtual void setTempo (float bpm) { tempo = bpm; }
    virtual float getTempo() { return tempo; }
    virtual void prepare() = 0;
};
