# Building blocks of the reverb models (no framework dependency).
set(AMBREL_BLOCK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BiquadFilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CrossoverFilters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DelayingAllpassFilterS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DelayLineS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DopplerPitchShifter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LP4k2_6P.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModDelayingAllpassFilterS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OnePole.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WavetableOsc.cpp)
