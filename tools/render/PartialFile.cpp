#include "PartialFile.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#if JUCE_WINDOWS
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>
#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace
{
constexpr const char* suffix = ".partial";
constexpr size_t hexDigits = 8;

juce::uint32 hashOf (const char* bytes) // FNV-1a, 32 bits
{
    juce::uint32 hash = 2166136261u;
    for (; *bytes != 0; ++bytes)
        hash = (hash ^ (juce::uint8) *bytes) * 16777619u;
    return hash;
}

std::string hex8 (juce::uint32 value)
{
    char text[hexDigits + 1];
    std::snprintf (text, sizeof (text), "%08x", (unsigned) value);
    return text;
}

// "." + the target's name (cut to fit) + "." + its hash + "-": what every partial file of
// that target begins with.
std::string prefixFor (const juce::String& targetName)
{
    const auto* bytes = targetName.toRawUTF8();
    const auto length = std::strlen (bytes);
    constexpr size_t fixedBytes = 1 + 1 + hexDigits + 1 + hexDigits + 8; // ".", ".", hash, "-", token, ".partial"
    auto keep = std::min (length, PartialFile::maxNameBytes - fixedBytes);
    while (keep > 0 && keep < length && (bytes[keep] & 0xc0) == 0x80) // never cut a character in two
        --keep;
    return "." + std::string (bytes, keep) + "." + hex8 (hashOf (bytes)) + "-";
}

bool isPartialName (const std::string& name, const std::string& prefix)
{
    const auto suffixBytes = std::strlen (suffix);
    if (name.size() != prefix.size() + hexDigits + suffixBytes || name.compare (0, prefix.size(), prefix) != 0
        || name.compare (prefix.size() + hexDigits, suffixBytes, suffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + hexDigits; ++i)
        if (std::strchr ("0123456789abcdef", name[i]) == nullptr || name[i] == 0)
            return false;
    return true;
}

juce::String systemError (int error) { return juce::String::fromUTF8 (std::strerror (error)); }
} // namespace

juce::String PartialFile::nameFor (const juce::String& targetName, juce::uint32 token)
{
    return juce::String::fromUTF8 ((prefixFor (targetName) + hex8 (token) + suffix).c_str());
}

namespace
{
#if JUCE_WINDOWS
// Windows: a file that another writer still has open cannot be deleted, which is the
// lock; signals are not caught (an interrupted render's partial file is removed by the
// next render to that output).
void removeLeftovers (const juce::File& folder, const std::string& prefix)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isPartialName (entry.getFile().getFileName().toStdString(), prefix))
            entry.getFile().deleteFile();
}
} // namespace

PartialFile::PartialFile (const juce::File& targetFile) : target (targetFile)
{
    const auto folder = target.getParentDirectory();
    removeLeftovers (folder, prefixFor (target.getFileName()));

    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        const auto candidate = folder.getChildFile (nameFor (target.getFileName(), (juce::uint32) random.nextInt()));
        const int made = _wopen (candidate.getFullPathName().toWideCharPointer(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY,
                                 _S_IREAD | _S_IWRITE);
        if (made < 0)
        {
            if (errno == EEXIST)
                continue;
            problem = systemError (errno);
            return;
        }
        fd = made;
        partial = candidate;
    }
    if (fd < 0)
        problem = "cannot make a partial file beside it";
}

PartialFile::~PartialFile()
{
    if (fd >= 0)
        _close (fd);
    if (partial != juce::File() && ! committed)
        DeleteFileW (partial.getFullPathName().toWideCharPointer());
}

juce::String PartialFile::commit()
{
    jassert (fd >= 0 && ! committed);
    _close (fd); // an open file cannot be renamed
    fd = -1;
    if (! MoveFileExW (partial.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return "cannot rename the finished file over it (Windows error " + juce::String ((int) GetLastError()) + ")";
    committed = true;
    return {};
}
#else
// Removes the partial files of `prefix` in `folder` that a killed writer left: regular
// files of this user that nobody holds locked, still under the name they were opened by.
void removeLeftovers (const juce::File& folder, const std::string& prefix)
{
    DIR* dir = opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return;
    std::vector<std::string> names;
    while (const auto* entry = readdir (dir))
        if (isPartialName (entry->d_name, prefix))
            names.emplace_back (entry->d_name);

    const int folderFd = dirfd (dir);
    for (const auto& name : names)
    {
        const int leftover = openat (folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (leftover < 0)
            continue;
        struct stat opened = {};
        struct stat named = {};
        if (fstat (leftover, &opened) == 0 && S_ISREG (opened.st_mode) && opened.st_uid == geteuid()
            && flock (leftover, LOCK_EX | LOCK_NB) == 0 && fstatat (folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            unlinkat (folderFd, name.c_str(), 0);
        close (leftover);
    }
    closedir (dir);
}

// What the signal handler uses, set before it is installed: it may only call
// async-signal-safe functions, so the path and the message are made in advance.
struct HandlerState
{
    std::string path;
    std::string messageHead = "ambrel-render: error: interrupted (";
    std::string messageTail;
};
HandlerState handlerState;

constexpr int removingSignals[] = { SIGINT, SIGTERM, SIGHUP };
struct sigaction previousActions[3], previousFileSizeAction;

void writeAll (const char* text, size_t length)
{
    while (length > 0)
    {
        const auto written = write (STDERR_FILENO, text, length);
        if (written <= 0 && errno != EINTR)
            return;
        if (written > 0)
        {
            text += written;
            length -= (size_t) written;
        }
    }
}

extern "C" void removePartialAndExit (int signal)
{
    unlink (handlerState.path.c_str());
    const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
    writeAll (handlerState.messageHead.data(), handlerState.messageHead.size());
    writeAll (name, std::strlen (name));
    writeAll (handlerState.messageTail.data(), handlerState.messageTail.size());
    _exit (1);
}

sigset_t handledSignals()
{
    sigset_t set;
    sigemptyset (&set);
    for (const int signal : removingSignals)
        sigaddset (&set, signal);
    return set;
}

void installHandlers (const juce::File& partial, const juce::File& target)
{
    handlerState.path = partial.getFullPathName().toStdString();
    handlerState.messageTail = ") while writing " + target.getFullPathName().toStdString() + "; it is left as it was\n";

    struct sigaction action = {};
    action.sa_handler = removePartialAndExit;
    sigfillset (&action.sa_mask);
    for (size_t i = 0; i < std::size (removingSignals); ++i)
    {
        sigaction (removingSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN) // a signal the caller ignores stays ignored
            sigaction (removingSignals[i], &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction (SIGXFSZ, &ignore, &previousFileSizeAction);
}

void restoreHandlers()
{
    for (size_t i = 0; i < std::size (removingSignals); ++i)
        sigaction (removingSignals[i], &previousActions[i], nullptr);
    sigaction (SIGXFSZ, &previousFileSizeAction, nullptr);
}

// Holds off the handled signals while the partial file changes hands: one that arrives
// meanwhile acts (as it would have without us) once the handlers are restored.
class ScopedSignalBlock
{
public:
    ScopedSignalBlock()
    {
        const auto set = handledSignals();
        sigprocmask (SIG_BLOCK, &set, &previous);
    }
    ~ScopedSignalBlock() { sigprocmask (SIG_SETMASK, &previous, nullptr); }
    ScopedSignalBlock (const ScopedSignalBlock&) = delete;
    ScopedSignalBlock& operator= (const ScopedSignalBlock&) = delete;

private:
    sigset_t previous;
};

} // namespace

PartialFile::PartialFile (const juce::File& targetFile) : target (targetFile)
{
    const auto folder = target.getParentDirectory();
    removeLeftovers (folder, prefixFor (target.getFileName()));

    // Signals wait until the new file is ours and the handlers that remove it are in place.
    const ScopedSignalBlock block;
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        const auto candidate = folder.getChildFile (nameFor (target.getFileName(), (juce::uint32) random.nextInt()));
        const auto path = candidate.getFullPathName();
        const int made = open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (made < 0)
        {
            if (errno == EEXIST)
                continue;
            problem = systemError (errno);
            return;
        }
        // Another writer's leftover sweep may have taken the new file between open and
        // flock: keep it only if its name still leads to it.
        struct stat opened = {};
        struct stat named = {};
        if (flock (made, LOCK_EX) == 0 && fstat (made, &opened) == 0 && lstat (path.toRawUTF8(), &named) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        {
            fd = made;
            partial = candidate;
            installHandlers (partial, target);
        }
        else
            close (made);
    }
    if (fd < 0)
        problem = "cannot make a partial file beside it";
}

PartialFile::~PartialFile()
{
    if (fd < 0)
        return;
    const ScopedSignalBlock block;
    if (! committed)
        unlink (partial.getFullPathName().toRawUTF8());
    close (fd);
    restoreHandlers();
}

juce::String PartialFile::commit()
{
    jassert (fd >= 0 && ! committed);
    const ScopedSignalBlock block;
    if (rename (partial.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return systemError (errno);
    committed = true;
    return {};
}
#endif
