// Common data of an effect: the raw parameter array, the copy-buffer capacity and
// the tempo. The interface itself is FxBase.
#pragma once

#include "DspBase.h"
#include <memory>

class FxModuleBase : public DspBase
{
public:
    FxModuleBase() { name = "FxModuleBase"; }

protected:
    std::unique_ptr<float[]> parameters; // raw values as last set, 0..1
    int numParameters = 0;
    int blockSize = 0;
    float tempo = 120.0f;
};
