// The renderer's preset options: --preset, --save-preset, --print-state.
#include "PluginProcessor.h"
#include "support/RendererProcess.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace testing_support;

namespace
{
// Each test gets an empty temporary folder for the preset files it writes, and the whole folder is
// removed afterwards. SetUp first asserts that the renderer program exists, so a missing build
// fails here and not as a confusing exit code later.
class RenderPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (rendererProgram().existsAsFile());
        // The temporary name is turned into a folder on the next line, so that writePreset can put
        // children in it.
        folder = juce::File::createTempFile ("presets");
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Writes a preset XML whose product ID, presetVersion and reverb text come from the caller,
    // and returns its file. The other values are fixed: onBypass true, reverbType 2, stereoOn
    // true, tone 0.25, wetLevel 0.75 and dryLevel 0.1. Every value goes in as raw text, so tests
    // can store non-numbers such as "abc".
    juce::File writePreset (const juce::String& name, const juce::String& productId, const juce::String& version,
                            const juce::String& reverb)
    {
        const auto file = folder.getChildFile (name);
        // Builds one Value element line. The text is inserted as given, without XML escaping.
        const auto value = [] (const char* id, const char* type, const juce::String& text)
        { return "    <Value property=\"" + juce::String (id) + "\" type=\"" + type + "\">" + text + "</Value>\n"; };
        // The attribute order, productID then deviceVersion then presetVersion, is matched
        // literally by the reordering test below. Changing this layout breaks that replace.
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<halvikPatch version=\"1.0\">\n"
                              "  <DeviceName>Ambrel HX2710</DeviceName>\n"
                              "  <Properties deviceProductID=\""
                              + productId + "\" deviceVersion=\"1.0.0\" presetVersion=\"" + version + "\">\n"
                              + value ("onBypass", "boolean", "true") + value ("reverbType", "number", "2")
                              + value ("stereoOn", "boolean", "true") + value ("reverb", "number", reverb)
                              + value ("tone", "number", "0.25000") + value ("wetLevel", "number", "0.75000")
                              + value ("dryLevel", "number", "0.10000") + "  </Properties>\n</halvikPatch>\n");
        return file;
    }

    juce::File folder;
};

// The renderer's lines, without the banner debug builds of the framework print first.
juce::StringArray lines (const juce::String& text)
{
    juce::StringArray result;
    result.addLines (text.trim());
    // Only the first line is checked for the banner. Empty output gives an empty array, and the
    // isEmpty guard keeps result[0] from being read.
    if (! result.isEmpty() && result[0].startsWith ("JUCE v"))
        result.remove (0);
    return result;
}
} // namespace

// With no preset, --print-state prints one "name value" line per parameter in a fixed order,
// starting from the defaults and applying the options given before it. In this run, --algorithm
// spring shows up as reverbType 0.75 and --tone 0.2 as tone 0.2.
TEST_F (RenderPresets, PrintStateShowsDefaultsAndOptions)
{
    const auto run = runRenderer ({ "--tone", "0.2", "--algorithm", "spring", "--print-state" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (lines (run.output), juce::StringArray ({ "onBypass 1", "reverbType 0.75", "stereoOn 0", "reverb 0.5", "tone 0.2",
                                                        "wetLevel 0.5", "dryLevel 0.5" }));
}

// Loading a preset replaces the current state, and --print-state shows what was loaded. Options
// are applied strictly from left to right around --preset.
TEST_F (RenderPresets, PresetThenOptionsThenPrint)
{
    const auto preset = writePreset ("Plate.krvp", "com.halvik.AmbrelHX2710", "1.0", "0.90000");
    ASSERT_TRUE (preset.existsAsFile());

    auto run = runRenderer ({ "--preset", preset.getFullPathName(), "--print-state" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto state = lines (run.output);
    // There is one line per parameter, seven in all, so a missing or extra parameter fails here
    // before any indexing.
    ASSERT_EQ (state.size(), 7);
    EXPECT_EQ (state[0], "onBypass 1");
    // The stored reverbType of 2 comes out normalised. The message shows it as 2 / 4.000001, about
    // 0.4999995, so only the prefix is compared, to stay independent of float printing.
    EXPECT_TRUE (state[1].startsWith ("reverbType 0.49999")) << state[1] << " (2 / 4.000001)";
    EXPECT_EQ (state[2], "stereoOn 1");
    EXPECT_EQ (state[3], "reverb 0.9");
    EXPECT_EQ (state[6], "dryLevel 0.1");

    // Options before --preset are overridden by it; options after it override the preset.
    run = runRenderer (
        { "--reverb", "0.1", "--preset", preset.getFullPathName(), "--tone", "0.6", "--stereo", "off", "--print-state" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto overridden = lines (run.output);
    EXPECT_EQ (overridden[3], "reverb 0.9");
    EXPECT_EQ (overridden[4], "tone 0.6");
    EXPECT_EQ (overridden[2], "stereoOn 0");
}

// Saving by bare name writes NAME.krvp into the processor's preset folder and prints its full
// path. Loading by bare file name then finds it there again.
TEST_F (RenderPresets, SavedPresetGoesToThePresetFolderAndRoundTrips)
{
    // The renderer runs with this test's temporary home, so the preset folder is ours.
    const auto presetFolder = AmbrelHX2710AudioProcessor::getPresetFolder();
    const auto saved = presetFolder.getChildFile ("Mine.krvp");
    // Any file left by an earlier run is removed first, because saving over an existing preset
    // without --force is refused.
    saved.deleteFile();
    auto run = runRenderer (
        { "--algorithm", "hall", "--reverb", "0.33", "--wet", "0.8", "--stereo", "on", "--off", "--save-preset", "Mine" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The whole output must be exactly this one line.
    EXPECT_EQ (lines (run.output), juce::StringArray ("saved preset " + saved.getFullPathName()));
    ASSERT_TRUE (saved.existsAsFile()) << saved.getFullPathName();
    EXPECT_TRUE (saved.loadFileAsString().contains ("halvikPatch"));

    run = runRenderer ({ "--preset", "Mine.krvp", "--print-state" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto state = lines (run.output);
    ASSERT_EQ (state.size(), 7);
    // The --off option is saved as onBypass 0, and "hall" comes back as a reverbType just under
    // 0.25.
    EXPECT_EQ (state[0], "onBypass 0");
    EXPECT_TRUE (state[1].startsWith ("reverbType 0.2499")) << state[1];
    EXPECT_EQ (state[2], "stereoOn 1");
    EXPECT_EQ (state[3], "reverb 0.33");
    EXPECT_EQ (state[5], "wetLevel 0.8");
    saved.deleteFile();
}

// An absolute path outside the preset folder and a relative path climbing out with ".." are both
// refused with usage status 2, and neither file appears.
TEST_F (RenderPresets, SavesOutsideThePresetFolderAreRefused)
{
    for (const juce::String& target :
         { folder.getChildFile ("outside.krvp").getFullPathName(), juce::String ("../../escape.krvp") })
    {
        const auto run = runRenderer ({ "--save-preset", target });
        EXPECT_EQ (run.exitCode, 2) << target << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("presets are saved inside")) << run.output;
    }
    // "../../escape.krvp" would land two levels above the preset folder, so that is where the test
    // checks that nothing was written.
    EXPECT_FALSE (folder.getChildFile ("outside.krvp").exists());
    EXPECT_FALSE (AmbrelHX2710AudioProcessor::getPresetFolder()
                      .getParentDirectory()
                      .getParentDirectory()
                      .getChildFile ("escape.krvp")
                      .exists());
}

// Each broken preset is named together with --save-preset. The preset is read first, so its own
// status decides the exit code: 4 for a product ID that differs only in letter case, 3 for
// truncated XML, a foreign root element or a missing file. The save target must never be created.
TEST_F (RenderPresets, BadPresetsExitWithTheirStatusAndWriteNothing)
{
    const auto other = writePreset ("Other.krvp", "com.halvik.ambrelhx2710", "1.0", "0.9");
    const auto garbage = folder.getChildFile ("Garbage.krvp");
    garbage.replaceWithText ("<halvikPatch><Properties");
    const auto notOurs = folder.getChildFile ("NotOurs.krvp");
    notOurs.replaceWithText ("<somethingElse/>");
    const auto out = folder.getChildFile ("out.krvp");

    struct Case
    {
        juce::File preset;
        int exitCode;
    };
    for (const auto& c :
         { Case { other, 4 }, Case { garbage, 3 }, Case { notOurs, 3 }, Case { folder.getChildFile ("missing.krvp"), 3 } })
    {
        const auto run = runRenderer ({ "--preset", c.preset.getFullPathName(), "--save-preset", out.getFullPathName() });
        EXPECT_EQ (run.exitCode, c.exitCode) << c.preset.getFileName() << "\n" << run.output;
        EXPECT_TRUE (run.output.contains ("error")) << run.output;
        EXPECT_FALSE (out.exists()) << c.preset.getFileName();
    }
}

// A presetVersion of 1.5 is higher than the renderer's, and the preset is still applied: the exit
// code is 0, a warning is printed and reverb becomes 0.7.
TEST_F (RenderPresets, NewerPresetIsAppliedWithAWarning)
{
    const auto newer = writePreset ("Newer.krvp", "com.halvik.AmbrelHX2710", "1.5", "0.70000");
    const auto run = runRenderer ({ "--preset", newer.getFullPathName(), "--print-state" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("was made using a newer version of Ambrel HX2710")) << run.output;
    EXPECT_TRUE (run.output.contains ("reverb 0.7")) << run.output;
}

// A preset path that is not a regular file is refused with status 3. This covers a character
// device, a named pipe and a symbolic link to the device. A preset with no product ID is refused
// with 4. Reordered attributes, and a value that is not a number, still load.
TEST_F (RenderPresets, HostilePresetsAreRefusedOrReadSayingWhatIsWrong)
{
    const auto fifo = folder.getChildFile ("Pipe.krvp");
    // mkfifo creates a named pipe that no process writes to, so a reader that opened it without
    // checking the file type would wait on it.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zeroLink = folder.getChildFile ("Zero.krvp");
    // The link has a .krvp name, so the check must follow the link to what it points at.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeroLink, true));
    const auto noId = writePreset ("NoId.krvp", "x", "1.0", "0.70000");
    // Removing the attribute together with its trailing space leaves a Properties element with no
    // deviceProductID at all.
    noId.replaceWithText (noId.loadFileAsString().replace ("deviceProductID=\"x\" ", ""));
    const auto reordered = writePreset ("Reordered.krvp", "com.halvik.AmbrelHX2710", "1.0", "0.70000");
    reordered.replaceWithText (reordered.loadFileAsString().replace (
        "deviceProductID=\"com.halvik.AmbrelHX2710\" deviceVersion=\"1.0.0\" presetVersion=\"1.0\"",
        "presetVersion=\"1.0\" deviceVersion=\"1.0.0\" deviceProductID=\"com.halvik.AmbrelHX2710\""));
    // The reverb is stored as the text "abc". The load succeeds but names the bad value, and
    // reverb stays at its default of 0.5.
    const auto notANumber = writePreset ("Abc.krvp", "com.halvik.AmbrelHX2710", "1.0", "abc");

    struct Case
    {
        juce::String preset;
        int exitCode;
        const char* says;
    };
    for (const auto& c :
         { Case { "/dev/zero", 3, "is not a preset file" }, Case { fifo.getFullPathName(), 3, "is not a preset file" },
           Case { zeroLink.getFullPathName(), 3, "is not a preset file" }, Case { noId.getFullPathName(), 4, "names no product" },
           Case { reordered.getFullPathName(), 0, "reverb 0.7" },
           Case { notANumber.getFullPathName(), 0, "the value of reverb is not a number" } })
    {
        const auto run = runRenderer ({ "--preset", c.preset, "--print-state" });
        EXPECT_EQ (run.exitCode, c.exitCode) << c.preset << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.says)) << c.preset << "\n" << run.output;
        // Only the not-a-number case also checks that the default was kept. In the reordered case,
        // says already holds the expected reverb line.
        if (c.exitCode == 0 && juce::String (c.says).contains ("not a number"))
        {
            EXPECT_TRUE (run.output.contains ("reverb 0.5")) << "the default applies\n" << run.output;
        }
    }
}
