// Per-sample building block: processes one sample (or one stereo pair) in place,
// in double precision. No allocation, lock or I/O in the process calls.
#pragma once

#include "DspBase.h"

class ModuleBase : public DspBase
{
public:
    ModuleBase() { name = "ModuleBase"; }

    virtual void processStereo (double& left, double& right) = 0;
    virtual void processMono (double& sample) = 0;
};
