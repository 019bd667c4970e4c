#include "SpringReverb.h"

SpringReverb::SpringReverb()
{
    name = "SpringReverb";
    initialiseModel();
}

void SpringReverb::setSampleRate (float newSampleRate)
{
    ReverbModel::setSampleRate (newSampleRate);
    wetSmoother.setSampleRate (newSampleRate);
    drySmoother.setSampleRate (newSampleRate);
}

void SpringReverb::clear() {}

void SpringReverb::reset()
{
    wetSmoother.reset();
    drySmoother.reset();
}

void SpringReverb::update()
{
    wetSmoother.startRamp();
    drySmoother.startRamp();
}
