set(AMBREL_TEST_SOURCES
    framework/ReverbModelTests.cpp
    plugin/ProcessorTests.cpp
    plugin/ProgramTests.cpp
    models/RoomReverbTests.cpp
    tools/RenderTests.cpp)
