// Opening the manual, the preset folder and the web site: the target reaches the
// desktop's opener as one argument, whatever characters the path holds, and nothing
// is run through a shell or executed itself. A stand-in opener records what it gets.
#include "DesktopOpener.h"
#include <gtest/gtest.h>
#include <thread>

namespace
{
class DesktopOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("HOME", {}).contains ("ambrel-test-home"));
        root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("opener");
        root.deleteRecursively();
        ASSERT_TRUE (root.createDirectory());
        marker = root.getChildFile ("ran");
        record = root.getChildFile ("record");

        // Writes its argument count and each argument, NUL-terminated, to the record.
        opener = root.getChildFile ("opener.sh");
        ASSERT_TRUE (
            opener.replaceWithText ("#!/bin/sh\n{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                                        + record.getFullPathName() + ".tmp' && mv '" + record.getFullPathName() + ".tmp' '"
                                        + record.getFullPathName() + "'\n",
                                    false, false, "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));
        previous = DesktopOpener::getOpenerProgram();
        DesktopOpener::setOpenerProgram (opener.getFullPathName());
        previousFolder = juce::File::getCurrentWorkingDirectory();
        root.setAsCurrentWorkingDirectory();
    }

    void TearDown() override
    {
        DesktopOpener::setOpenerProgram (previous);
        previousFolder.setAsCurrentWorkingDirectory();
        root.deleteRecursively();
    }

    // The arguments the opener was started with (it runs detached: wait for its record).
    juce::StringArray recorded()
    {
        for (int i = 0; i < 500 && ! record.existsAsFile(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        juce::MemoryBlock data;
        record.loadFileAsData (data);
        record.deleteFile();
        juce::StringArray parts;
        const auto* bytes = static_cast<const char*> (data.getData());
        for (size_t start = 0, i = 0; i < data.getSize(); ++i)
            if (bytes[i] == 0)
            {
                parts.add (juce::String::fromUTF8 (bytes + start, (int) (i - start)));
                start = i + 1;
            }
        return parts;
    }

    juce::File root, marker, record, opener, previousFolder;
    juce::String previous;
};
} // namespace

TEST_F (DesktopOpenerTest, PathsReachTheOpenerAsOneArgumentAndAreNeverRun)
{
    // Run by a shell, these would leave the marker in the working folder, the test's.
    const juce::String touch ("touch ran");
    for (const auto& name : juce::StringArray { "$(" + touch + ")", "a; " + touch, "it's \"quoted\"", "new\nline",
                                                "back`" + touch + "`tick", "spaces  and\ttabs" })
    {
        // A home folder with that name, holding an executable "manual" that would
        // leave the marker if it ever ran.
        const auto home = root.getChildFile (name);
        ASSERT_TRUE (home.createDirectory()) << name;
        const auto manual = home.getChildFile ("AmbrelHX2710 Manual.pdf");
        ASSERT_TRUE (manual.replaceWithText ("#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n", false, false, "\n"));
        ASSERT_TRUE (manual.setExecutePermission (true));

        for (const auto& target : { manual.getFullPathName(), home.getFullPathName() })
        {
            ASSERT_TRUE (DesktopOpener::open (target)) << target;
            EXPECT_EQ (recorded(), juce::StringArray (juce::String ("1"), target)) << target;
        }
        EXPECT_FALSE (marker.exists()) << name;
    }

    ASSERT_TRUE (DesktopOpener::open ("https://example.com/a?b=1&c=$(x)"));
    EXPECT_EQ (recorded(), juce::StringArray ("1", "https://example.com/a?b=1&c=$(x)"));
    EXPECT_FALSE (marker.exists());
}

TEST_F (DesktopOpenerTest, OptionLikeTargetsAndMissingOpenersAreRefused)
{
    EXPECT_FALSE (DesktopOpener::open ("--help"));
    EXPECT_FALSE (DesktopOpener::open (""));
    DesktopOpener::setOpenerProgram (root.getChildFile ("no-such-opener").getFullPathName());
    EXPECT_FALSE (DesktopOpener::open (root.getFullPathName()));
    DesktopOpener::setOpenerProgram ("ambrel-no-such-opener-on-the-path");
    EXPECT_FALSE (DesktopOpener::open (root.getFullPathName()));
    // An opener that cannot be executed (here: a script whose interpreter is missing).
    const auto broken = root.getChildFile ("broken.sh");
    ASSERT_TRUE (broken.replaceWithText ("#!/no/such/interpreter\n", false, false, "\n"));
    ASSERT_TRUE (broken.setExecutePermission (true));
    DesktopOpener::setOpenerProgram (broken.getFullPathName());
    EXPECT_FALSE (DesktopOpener::open (root.getFullPathName()));
}
