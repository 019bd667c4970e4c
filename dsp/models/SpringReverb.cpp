#include "SpringReverb.h"

SpringReverb::SpringReverb()
{
    name = "SpringReverb";
    initialiseModel();
}
