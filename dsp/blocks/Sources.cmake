# Building blocks of the reverb models (no framework dependency).
set(AMBREL_BLOCK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BiquadFilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChirpCascade.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChirpDelayLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChirpDownSampleFilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChirpEq.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChirpFractionalDelay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CrossoverFilters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DelayingAllpassFilterS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DelayLineS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DopplerPitchShifter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LP4k2_6P.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModDelayingAllpassFilterS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OnePole.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WavetableOsc.cpp)
# The chirp cascade is built without GCC's straight-line (SLP) vectoriser. It leaves
# the cascade's inner section loops as they are, but around them it rewrites the loads
# and stores of each section group's node slots so that the chains' node pointers no
# longer stay in registers (30 moves per group instead of 11): with it the spring takes
# about 4 instructions per sample more with AVX2 and the plate about 1 more on two
# lanes, against 0.1 fewer for the plate with AVX2 (tools/bench/instructions.sh).
# The AVX2 paths pass four-double vectors only inside their inlined code, so GCC's
# notes on the calling convention of 32-byte vectors without AVX do not apply.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ChirpCascade.cpp PROPERTIES
    COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize;-Wno-psabi>")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ChirpDownSampleFilter.cpp ${CMAKE_CURRENT_LIST_DIR}/CrossoverFilters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LP4k2_6P.cpp PROPERTIES COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-psabi>")
