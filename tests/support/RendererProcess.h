// Runs the built ambrel-render program from tests.
#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
inline juce::File rendererProgram()
{
    // The build folder: from CTest, or the parent of the tests folder holding this program.
    const auto buildDir = juce::SystemStats::getEnvironmentVariable ("AMBREL_BUILD_DIR", {});
    const auto folder = buildDir.isNotEmpty()
                            ? juce::File (buildDir)
                            : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    return folder.getChildFile ("ambrel-render");
}

struct RendererRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

inline RendererRun runRenderer (const juce::StringArray& args)
{
    juce::StringArray command { rendererProgram().getFullPathName() };
    command.addArray (args);
    juce::ChildProcess process;
    RendererRun run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}
} // namespace testing_support
