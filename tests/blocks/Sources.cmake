# Building-block tests (no JUCE), paths relative to tests/.
set(AMBREL_BLOCK_TEST_SOURCES
    blocks/BiquadFilterTests.cpp
    blocks/ChirpCascadeTests.cpp
    blocks/ChirpDelayLineTests.cpp
    blocks/ChirpDownSampleFilterTests.cpp
    blocks/ChirpEqTests.cpp
    blocks/ChirpFractionalDelayTests.cpp
    blocks/CrossoverFiltersTests.cpp
    blocks/DelayingAllpassFilterSTests.cpp
    blocks/DelayLineSTests.cpp
    blocks/DopplerPitchShifterTests.cpp
    blocks/LengthHelpersTests.cpp
    blocks/LP4k2_6PTests.cpp
    blocks/ModDelayingAllpassFilterSTests.cpp
    blocks/OnePoleTests.cpp
    blocks/OscillatorQuadTests.cpp
    blocks/WavetableOscTests.cpp)
