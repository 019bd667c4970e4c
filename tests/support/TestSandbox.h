// Whether the tests' documents folder is a temporary one, never the real user's: on
// Linux HOME points at the folder TestMain made; on Windows the tests run under Wine in
// a prefix and home folder made for them (tests/windows/CMakeLists.txt), into which
// Wine links the Windows documents folder. Wine shows a program the two as
// WINECONFIGDIR and WINEHOMEDIR; on a real Windows machine the check fails.
#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
inline bool documentsAreTemporary()
{
#if JUCE_WINDOWS
    return juce::SystemStats::getEnvironmentVariable ("WINECONFIGDIR", {}).contains ("ambrel-test-wine")
           && juce::SystemStats::getEnvironmentVariable ("WINEHOMEDIR", {}).contains ("ambrel-test-home");
#else
    return juce::SystemStats::getEnvironmentVariable ("HOME", {}).contains ("ambrel-test-home");
#endif
}
} // namespace testing_support
