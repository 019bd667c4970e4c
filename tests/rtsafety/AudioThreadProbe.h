// Counts the heap and lock calls a thread makes while it is marked as running the
// audio callback. Linking AudioThreadProbe.cpp into a program replaces the C
// allocator, C++'s operator new and delete and the pthread mutex and rwlock entry
// points for the whole program (forwarding to the real ones), so it belongs in the
// real-time safety test program only.
#pragma once

#include <cstdint>
#include <string>

namespace audio_thread_probe
{
struct Counts
{
    int64_t heap = 0;  // malloc, calloc, realloc, free, memalign family, new, delete
    int64_t locks = 0; // pthread mutex lock/trylock/timedlock, rwlock read/write locks
};

// Marks the calling thread as inside the audio callback while in scope.
class ScopedAudioCallback
{
public:
    ScopedAudioCallback() noexcept;
    ~ScopedAudioCallback() noexcept;
    ScopedAudioCallback (const ScopedAudioCallback&) = delete;
    ScopedAudioCallback& operator= (const ScopedAudioCallback&) = delete;

private:
    bool previous;
};

// Calls counted since the last clearCounts, on any thread while it was marked.
Counts getCounts() noexcept;
void clearCounts() noexcept;

// The first few counted calls since clearCounts: what was called and the symbolised
// call stack, for failure messages. Not for use while marked.
std::string describeCountedCalls();
} // namespace audio_thread_probe
