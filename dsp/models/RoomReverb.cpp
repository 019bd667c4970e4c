#include "RoomReverb.h"

RoomReverb::RoomReverb()
{
    name = "RoomReverb";
    initialiseModel();
}

void RoomReverb::setSampleRate (float newSampleRate)
{
    ReverbModel::setSampleRate (newSampleRate);
    wetSmoother.setSampleRate (newSampleRate);
    drySmoother.setSampleRate (newSampleRate);
}

void RoomReverb::clear() {}

void RoomReverb::reset()
{
    wetSmoother.reset();
    drySmoother.reset();
}

void RoomReverb::update()
{
    wetSmoother.startRamp();
    drySmoother.startRamp();
}
