// Runs the built ambrel-render program from tests.
#pragma once

#include <juce_core/juce_core.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support
{
inline juce::File rendererProgram()
{
    // The build folder: from CTest, or the parent of the tests folder holding this program
    // (found through /proc: the framework resolves a relative program path against the
    // current folder, which tests change).
    const auto buildDir = juce::SystemStats::getEnvironmentVariable ("AMBREL_BUILD_DIR", {});
    const auto folder = buildDir.isNotEmpty()
                            ? juce::File (buildDir)
                            : juce::File ("/proc/self/exe").getLinkedTarget().getParentDirectory().getParentDirectory();
    return folder.getChildFile ("ambrel-render");
}

struct RendererRun
{
    int exitCode = -1;
    int signal = 0;      // the signal that ended it, or 0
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

// Limits the renderer runs under (ulimit -f and -v); RLIM_INFINITY: none.
struct RendererLimits
{
    rlim_t fileSizeBytes = RLIM_INFINITY;
    rlim_t addressSpaceBytes = RLIM_INFINITY;
};

// The renderer running with exactly these arguments, bytes as given (juce::ChildProcess
// would drop empty ones, and a juce::String holds only UTF-8), stdout and stderr together
// into one pipe. finish() waits for it.
class RendererChild
{
public:
    explicit RendererChild (const std::vector<std::string>& args, RendererLimits limits = {})
    {
        std::vector<std::string> words { rendererProgram().getFullPathName().toStdString() };
        words.insert (words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back (word.data());
        argv.push_back (nullptr);

        int pipeEnds[2];
        if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
            return;
        // Between fork and exec only async-signal-safe calls: the test program has threads.
        pid = fork();
        if (pid == 0)
        {
            dup2 (pipeEnds[1], STDOUT_FILENO);
            dup2 (pipeEnds[1], STDERR_FILENO);
            // The renderer starts as from a terminal, whatever the test program inherited
            // (a background job ignores SIGINT, and an ignored signal stays so across exec).
            struct sigaction byDefault = {};
            byDefault.sa_handler = SIG_DFL;
            for (const int signal : { SIGINT, SIGTERM, SIGHUP, SIGXFSZ })
                sigaction (signal, &byDefault, nullptr);
            sigset_t none;
            sigemptyset (&none);
            sigprocmask (SIG_SETMASK, &none, nullptr);
            const rlimit fileSize { limits.fileSizeBytes, limits.fileSizeBytes };
            const rlimit addressSpace { limits.addressSpaceBytes, limits.addressSpaceBytes };
            if (setrlimit (RLIMIT_FSIZE, &fileSize) == 0 && setrlimit (RLIMIT_AS, &addressSpace) == 0)
                execve (argv[0], argv.data(), environ);
            _exit (127);
        }
        close (pipeEnds[1]);
        output = pipeEnds[0];
        if (pid < 0)
            close (output);
    }
    RendererChild (const RendererChild&) = delete;
    RendererChild& operator= (const RendererChild&) = delete;
    ~RendererChild() { finish(); }

    pid_t id() const { return pid; }
    // True until the renderer ends (finish() then collects it).
    bool running() const { return pid > 0 && ! ended(); }

    // Waits for the renderer; exitCode is -1 when it ended by a signal (see signal).
    RendererRun finish()
    {
        if (pid <= 0)
            return result;
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = read (output, chunk, sizeof (chunk))) != 0;)
            if (n > 0)
                text.append (chunk, (size_t) n);
            else if (errno != EINTR)
                break;
        close (output);
        int status = 0;
        while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {}
        pid = 0;
        result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        result.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
        result.output = juce::String::fromUTF8 (text.data(), (int) text.size());
        return result;
    }

private:
    bool ended() const
    {
        siginfo_t info {};
        return waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }

    pid_t pid = -1;
    int output = -1;
    RendererRun result;
};

// The renderer on arguments given as bytes, under `limits`.
inline RendererRun runRendererRaw (const std::vector<std::string>& args, RendererLimits limits = {})
{
    return RendererChild (args, limits).finish();
}

inline RendererRun runRenderer (const juce::StringArray& args)
{
    std::vector<std::string> words;
    for (const auto& arg : args)
        words.push_back (arg.toStdString());
    return runRendererRaw (words);
}
} // namespace testing_support
