#include "ShimmerReverb.h"

ShimmerReverb::ShimmerReverb()
{
    name = "ShimmerReverb";
    initialiseModel();
}

void ShimmerReverb::setSampleRate (float newSampleRate)
{
    ReverbModel::setSampleRate (newSampleRate);
    wetSmoother.setSampleRate (newSampleRate);
    drySmoother.setSampleRate (newSampleRate);
}

void ShimmerReverb::clear() {}

void ShimmerReverb::reset()
{
    wetSmoother.reset();
    drySmoother.reset();
}

void ShimmerReverb::update()
{
    wetSmoother.startRamp();
    drySmoother.startRamp();
}
