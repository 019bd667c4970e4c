// The system bank reaches the user's preset folder once, and only an empty one.
#include "FactoryBank.h"
#include <gtest/gtest.h>

namespace
{
// Builds a temporary tree per test: a bank holding two .krvp presets in Hall and Room plus
// notes.txt at its top. The presets path under the same root is not created.
class FactoryBankCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile gives a unique path without creating anything; the createDirectory calls
        // below make the folders on the way.
        root = juce::File::createTempFile ("bank");
        bank = root.getChildFile ("share/presets");
        presets = root.getChildFile ("Documents/Halvik/Presets/AmbrelHX2710");
        ASSERT_TRUE (bank.getChildFile ("Hall").createDirectory().wasOk());
        ASSERT_TRUE (bank.getChildFile ("Room").createDirectory().wasOk());
        ASSERT_TRUE (bank.getChildFile ("Hall/Concert Hall.krvp").replaceWithText ("concert"));
        ASSERT_TRUE (bank.getChildFile ("Room/Vocal Booth.krvp").replaceWithText ("booth"));
        // A file in the bank that is not a preset, which the copy is expected to leave out.
        ASSERT_TRUE (bank.getChildFile ("notes.txt").replaceWithText ("not a preset"));
    }
    // Removing root takes the bank and any presets folder a test created with it.
    void TearDown() override { root.deleteRecursively(); }

    // Counts .krvp files at any depth; other files do not count.
    int presetCount() const { return (int) presets.findChildFiles (juce::File::findFiles, true, "*.krvp").size(); }

    juce::File root, bank, presets;
};
} // namespace

// The presets folder does not exist yet: the copy reports true, keeps the Hall and Room
// sub-folders and leaves out notes.txt.
TEST_F (FactoryBankCopy, FillsAMissingFolderWithThePresetsOnly)
{
    EXPECT_TRUE (FactoryBank::copyIntoEmptyPresetFolder (bank, presets));
    EXPECT_EQ (presets.getChildFile ("Hall/Concert Hall.krvp").loadFileAsString(), "concert");
    EXPECT_EQ (presets.getChildFile ("Room/Vocal Booth.krvp").loadFileAsString(), "booth");
    EXPECT_FALSE (presets.getChildFile ("notes.txt").exists());
    EXPECT_EQ (presetCount(), 2);
}

TEST_F (FactoryBankCopy, FillsAnEmptyFolder)
{
    // A folder that exists but holds nothing still counts as empty.
    ASSERT_TRUE (presets.createDirectory().wasOk());
    EXPECT_TRUE (FactoryBank::copyIntoEmptyPresetFolder (bank, presets));
    EXPECT_EQ (presetCount(), 2);
}

TEST_F (FactoryBankCopy, LeavesAFolderWithAnythingInItAlone)
{
    // The user's own preset under a bank name, an emptied sub-folder, a hidden file.
    for (const auto* content : { "Hall/Concert Hall.krvp", "Plate", ".directory" })
    {
        SCOPED_TRACE (content);
        // Each case starts from a deleted folder and puts exactly one entry in it.
        presets.deleteRecursively();
        const auto entry = presets.getChildFile (content);
        ASSERT_TRUE (entry.getParentDirectory().createDirectory().wasOk());
        // A .krvp entry is written as a user preset, a dot file as text, and anything else (Plate)
        // as an empty sub-folder, which still counts as content.
        if (entry.hasFileExtension ("krvp"))
            ASSERT_TRUE (entry.replaceWithText ("mine"));
        else if (entry.getFileName().startsWithChar ('.'))
            ASSERT_TRUE (entry.replaceWithText ("[Desktop Entry]"));
        else
            ASSERT_TRUE (entry.createDirectory().wasOk());

        // In every case the copy reports false and no bank preset appears; a user preset under a
        // bank name keeps its own text.
        EXPECT_FALSE (FactoryBank::copyIntoEmptyPresetFolder (bank, presets));
        EXPECT_FALSE (presets.getChildFile ("Room/Vocal Booth.krvp").exists());
        if (entry.hasFileExtension ("krvp"))
        {
            EXPECT_EQ (entry.loadFileAsString(), "mine");
        }
    }
}

TEST_F (FactoryBankCopy, WithoutABankNothingIsCreated)
{
    // With a bank path that does not exist, the copy reports false and does not create the presets
    // folder.
    EXPECT_FALSE (FactoryBank::copyIntoEmptyPresetFolder (root.getChildFile ("missing"), presets));
    EXPECT_FALSE (presets.exists());
}
