# The reverb models and the model frame's broadcaster (they need JUCE's events module).
set(AMBREL_MODEL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../framework/ModuleModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoomReverb.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoomReverbFlow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConcertHallReverb.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConcertHallReverbFlow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlateReverb3.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlateReverbFlow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpringReverb.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpringReverbFlow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShimmerReverb.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShimmerReverbFlow.cpp)
