#include "ConcertHallReverb.h"

ConcertHallReverb::ConcertHallReverb()
{
    name = "ConcertHallReverb";
    initialiseModel();
}

void ConcertHallReverb::setSampleRate (float newSampleRate)
{
    ReverbModel::setSampleRate (newSampleRate);
    wetSmoother.setSampleRate (newSampleRate);
    drySmoother.setSampleRate (newSampleRate);
}

void ConcertHallReverb::clear() {}

void ConcertHallReverb::reset()
{
    wetSmoother.reset();
    drySmoother.reset();
}

void ConcertHallReverb::update()
{
    wetSmoother.startRamp();
    drySmoother.startRamp();
}
