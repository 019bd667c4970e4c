// Test entry: a message manager exists for the models' broadcasters and the
// processor's timer, and HOME points at a temporary folder so that nothing touches
// the real user's documents.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("ambrel-test-home-" + juce::String ((int) getpid()) + "-"
                                         + juce::String (juce::Random::getSystemRandom().nextInt64()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    juce::MessageManager::getInstance();
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::MessageManager::deleteInstance();
    home.deleteRecursively();
    return result;
}
