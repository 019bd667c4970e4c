// Test entry: the framework is initialised (the message manager for the models'
// broadcasters, the processor's timer and the editor tests), and HOME points at a
// temporary folder so that nothing touches the real user's documents.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>
#if ! JUCE_WINDOWS
#include <unistd.h>
#endif

int main (int argc, char** argv)
{
#if JUCE_WINDOWS
    // Windows finds the documents folder through the shell, not HOME: the Windows tests
    // run in a temporary Wine prefix instead (tools/windows/ci.sh).
    const juce::File home;
#else
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("ambrel-test-home-" + juce::String ((int) getpid()) + "-"
                                         + juce::String (juce::Random::getSystemRandom().nextInt64()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
#endif

    int result = 0;
    {
        // Creates the message manager and, on the way out, shuts down the desktop,
        // fonts and look-and-feels the editor tests brought up.
        const juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (home != juce::File())
        home.deleteRecursively();
    return result;
}
