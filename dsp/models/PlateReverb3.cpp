#include "PlateReverb3.h"

PlateReverb3::PlateReverb3()
{
    name = "PlateReverb3";
    initialiseModel();
}
