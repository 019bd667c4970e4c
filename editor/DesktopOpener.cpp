#include "DesktopOpener.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
extern char** environ;
#endif

namespace DesktopOpener
{
namespace
{
juce::String& openerProgram()
{
    static juce::String program { "xdg-open" };
    return program;
}

#if JUCE_LINUX || JUCE_BSD
// The program's full path: as given when it holds a separator, else the first
// executable of that name on the PATH.
juce::String resolveProgram (const juce::String& program)
{
    if (program.containsChar ('/'))
        return access (program.toRawUTF8(), X_OK) == 0 ? program : juce::String();

    const auto* path = getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ":", ""))
    {
        if (folder.isEmpty())
            continue;
        const auto candidate = folder + "/" + program;
        if (juce::File (candidate).existsAsFile() && access (candidate.toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Starts program with one argument in a grandchild process: the child exits at once
// and is reaped here, so the opener (which may wait for the viewer it starts) is
// adopted by the system and never left as a zombie of the host. A pipe that closes on
// exec tells whether the program really started. Between fork and exec only
// async-signal-safe calls are made.
bool startDetached (const juce::String& program, const juce::String& argument)
{
    const std::string programText = program.toStdString(), argumentText = argument.toStdString();
    std::vector<char*> argv { const_cast<char*> (programText.c_str()), const_cast<char*> (argumentText.c_str()), nullptr };

    int execFailed[2];
    if (pipe2 (execFailed, O_CLOEXEC) != 0)
        return false;

    const pid_t child = fork();
    if (child < 0)
    {
        close (execFailed[0]);
        close (execFailed[1]);
        return false;
    }
    if (child == 0)
    {
        close (execFailed[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            execve (programText.c_str(), argv.data(), environ);
            const char failed = 1;
            [[maybe_unused]] const auto written = write (execFailed[1], &failed, 1);
            _exit (127);
        }
        _exit (grandchild < 0 ? 1 : 0);
    }

    close (execFailed[1]);
    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {}
    char failed = 0;
    ssize_t got;
    while ((got = read (execFailed[0], &failed, 1)) < 0 && errno == EINTR)
    {}
    close (execFailed[0]);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0 && got == 0;
}
#endif
} // namespace

void setOpenerProgram (const juce::String& program) { openerProgram() = program; }
juce::String getOpenerProgram() { return openerProgram(); }

bool open (const juce::String& target)
{
    if (target.isEmpty() || target.startsWithChar ('-') || target.containsChar (0))
        return false;

#if JUCE_LINUX || JUCE_BSD
    const auto program = resolveProgram (openerProgram());
    return program.isNotEmpty() && startDetached (program, target);
#else
    if (juce::URL::isProbablyAWebsiteURL (target) || target.startsWithIgnoreCase ("https://"))
        return juce::URL (target).launchInDefaultBrowser();
    // The system's document handler (ShellExecute, NSWorkspace): no shell is involved.
    return juce::File (target).startAsProcess();
#endif
}
} // namespace DesktopOpener
