// Runs the built ambrel-render program from tests.
#pragma once

#include <juce_core/juce_core.h>
#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support
{
inline juce::File rendererProgram()
{
    // The build folder: from CTest, or the parent of the tests folder holding this program.
    const auto buildDir = juce::SystemStats::getEnvironmentVariable ("AMBREL_BUILD_DIR", {});
    const auto folder =
        buildDir.isNotEmpty()
            ? juce::File (buildDir)
            : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    return folder.getChildFile ("ambrel-render");
}

struct RendererRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

// Makes `folder` the working directory (which the renderer inherits) while in scope.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }
    ScopedWorkingDirectory (const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator= (const ScopedWorkingDirectory&) = delete;

private:
    juce::File previous = juce::File::getCurrentWorkingDirectory();
};

// Runs the renderer with exactly these arguments (juce::ChildProcess would drop empty
// ones) and collects stdout and stderr together.
inline RendererRun runRenderer (const juce::StringArray& args)
{
    std::vector<std::string> words { rendererProgram().getFullPathName().toStdString() };
    for (const auto& arg : args)
        words.push_back (arg.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    RendererRun run;
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    close (pipeEnds[1]);

    std::string output;
    char chunk[4096];
    for (ssize_t n; spawned == 0 && (n = read (pipeEnds[0], chunk, sizeof (chunk))) != 0;)
        if (n > 0)
            output.append (chunk, (size_t) n);
        else if (errno != EINTR)
            break;
    close (pipeEnds[0]);

    int status = 0;
    if (spawned == 0 && waitpid (child, &status, 0) == child && WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    run.output = juce::String::fromUTF8 (output.data(), (int) output.size());
    return run;
}
} // namespace testing_support
