/*
 * Routes a block by input channel count; any count other than 1 or 2 leaves both buffers
 * unchanged.
 */
#include "ModuleModel.h"
#include <algorithm>

void ModuleModel::process (float* left, float* right, int numSamples)
{
    switch (getNumInputChannels())
    {
        case 1:
            processMonoBlock (left, numSamples);
            std::copy (left, left + numSamples, right);
            break;
        case 2: processStereoBlock (left, right, numSamples); break;
        default: break;
    }
}
