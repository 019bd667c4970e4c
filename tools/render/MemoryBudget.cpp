#include "MemoryBudget.h"
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace memory_budget
{
namespace
{
// Room kept for what a render allocates besides its sample buffers: processing blocks,
// the file libraries' buffers, the plot's analysis.
constexpr juce::int64 headroomBytes = 64 << 20;

#if ! JUCE_WINDOWS
// The value of "key:" in a /proc file whose lines read "Key:   1234 kB", in bytes.
std::optional<juce::int64> procKilobytes (const char* path, const char* key)
{
    std::FILE* file = std::fopen (path, "r");
    if (file == nullptr)
        return std::nullopt;
    std::optional<juce::int64> bytes;
    char line[256];
    const auto keyLength = std::strlen (key);
    while (! bytes && std::fgets (line, sizeof (line), file) != nullptr)
    {
        long long kilobytes = 0;
        if (std::strncmp (line, key, keyLength) == 0 && line[keyLength] == ':'
            && std::sscanf (line + keyLength + 1, "%lld", &kilobytes) == 1)
            bytes = (juce::int64) kilobytes * 1024;
    }
    std::fclose (file);
    return bytes;
}

// What `limit` leaves beyond `used`, when the limit is set.
std::optional<juce::int64> leftUnder (int limit, const std::optional<juce::int64>& used)
{
    rlimit value {};
    if (getrlimit (limit, &value) != 0 || value.rlim_cur == RLIM_INFINITY || ! used)
        return std::nullopt;
    return std::max<juce::int64> (0, (juce::int64) value.rlim_cur - *used);
}
#endif
} // namespace

std::optional<juce::int64> bytesLeft()
{
#if JUCE_WINDOWS
    // The smaller of the process's free address space and the system's available
    // physical memory plus what the page file can still take.
    MEMORYSTATUSEX status {};
    status.dwLength = sizeof (status);
    if (! GlobalMemoryStatusEx (&status))
        return std::nullopt;
    return (juce::int64) std::min<DWORDLONG> (status.ullAvailVirtual, status.ullAvailPageFile);
#else
    std::optional<juce::int64> least;
    const auto consider = [&least] (const std::optional<juce::int64>& bytes)
    {
        if (bytes)
            least = least ? std::min (*least, *bytes) : *bytes;
    };
    consider (leftUnder (RLIMIT_AS, procKilobytes ("/proc/self/status", "VmSize")));
    consider (leftUnder (RLIMIT_DATA, procKilobytes ("/proc/self/status", "VmData")));
    const auto available = procKilobytes ("/proc/meminfo", "MemAvailable");
    if (available)
        consider (*available + procKilobytes ("/proc/meminfo", "SwapFree").value_or (0));
    return least;
#endif
}

juce::String problem (juce::int64 bytes, const juce::String& what)
{
    const auto left = bytesLeft();
    if (! left || bytes + headroomBytes <= *left)
        return {};
    return what + " needs " + juce::File::descriptionOfSizeInBytes (bytes) + " of memory; this process can take "
           + juce::File::descriptionOfSizeInBytes (*left) + " more";
}
} // namespace memory_budget
