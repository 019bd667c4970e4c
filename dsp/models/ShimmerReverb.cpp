#include "ShimmerReverb.h"

ShimmerReverb::ShimmerReverb()
{
    name = "ShimmerReverb";
    initialiseModel();
}
