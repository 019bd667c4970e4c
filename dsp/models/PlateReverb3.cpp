#include "PlateReverb3.h"

PlateReverb3::PlateReverb3()
{
    name = "PlateReverb3";
    initialiseModel();
}

void PlateReverb3::setSampleRate (float newSampleRate)
{
    ReverbModel::setSampleRate (newSampleRate);
    wetSmoother.setSampleRate (newSampleRate);
    drySmoother.setSampleRate (newSampleRate);
}

void PlateReverb3::clear() {}

void PlateReverb3::reset()
{
    wetSmoother.reset();
    drySmoother.reset();
}

void PlateReverb3::update()
{
    wetSmoother.startRamp();
    drySmoother.startRamp();
}
