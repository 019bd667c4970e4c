// The replacements forward to glibc's own allocator (__libc_malloc and friends) and,
// for the locks, to the next definition in the link order (the C library's), so the
// program behaves exactly as without them. A call is counted when the calling thread
// is marked; the marker is a plain thread-local flag, readable without allocating.
#include "AudioThreadProbe.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <new>
#include <pthread.h>

// Declared by name so the replacements can forward to glibc's allocator directly; calling malloc
// from inside the replacement malloc would only re-enter the replacement.
extern "C"
{
    void* __libc_malloc (size_t size) noexcept;
    void* __libc_calloc (size_t count, size_t size) noexcept;
    void* __libc_realloc (void* pointer, size_t size) noexcept;
    void __libc_free (void* pointer) noexcept;
    void* __libc_memalign (size_t alignment, size_t size) noexcept;
    void* __libc_valloc (size_t size) noexcept;
    void* __libc_pvalloc (size_t size) noexcept;
}

namespace
{
// A per-thread mark, set only by ScopedAudioCallback, so marking the audio thread never counts
// calls made by other threads. count() reads it first, so an unmarked thread pays only this read.
thread_local bool insideCallback = false;

// Totals across every marked thread. Relaxed increments are enough because only the sums are read,
// after the counted work is done.
std::atomic<int64_t> heapCalls { 0 }, lockCalls { 0 };

// The first counted calls, with their stacks.
constexpr int maxRecorded = 4;
constexpr int maxFrames = 40;
// A fixed-size record kept in static storage. Recording happens inside the allocator and lock
// wrappers, so it must not allocate.
struct RecordedCall
{
    const char* what;
    int depth;
    void* frames[maxFrames];
};
RecordedCall recorded[maxRecorded];
// Keeps rising past maxRecorded. fetch_add gives each concurrent caller its own slot, and
// describeCountedCalls clamps the value with std::min.
std::atomic<int> numRecorded { 0 };

// backtrace loads the unwinder on its first use (which allocates and locks): do that now.
[[maybe_unused]] const bool unwinderLoaded = []
{
    // Two frames are enough, because only the side effect of loading the unwinder matters. This
    // runs during static initialisation, before any thread can be marked, so that loading is never
    // counted.
    void* frames[2];
    return backtrace (frames, 2) > 0;
}();

// Kept out of line, so that a recorded stack starts with it and then the replacement.
__attribute__ ((noinline)) void count (std::atomic<int64_t>& counter, const char* what) noexcept
{
    if (! insideCallback)
        return;
    counter.fetch_add (1, std::memory_order_relaxed);
    // Claims a slot even once the array is full. Only the first maxRecorded calls keep a stack;
    // later ones are still counted.
    const int slot = numRecorded.fetch_add (1, std::memory_order_relaxed);
    if (slot < maxRecorded)
    {
        // The unwinder locks internally: those calls are the probe's, not the caller's.
        insideCallback = false;
        recorded[slot].what = what;
        recorded[slot].depth = backtrace (recorded[slot].frames, maxFrames);
        insideCallback = true;
    }
}

// Follows operator new's rules. A zero size becomes 1 so a distinct pointer comes back. On failure
// it calls the installed new-handler and retries, and throws bad_alloc if there is none. It counts
// once, before the loop, and calls __libc_malloc rather than malloc, so one new is one count.
void* allocate (std::size_t size, std::size_t alignment, const char* what)
{
    count (heapCalls, what);
    for (;;)
    {
        void* p = alignment > 0 ? __libc_memalign (alignment, size == 0 ? 1 : size) : __libc_malloc (size == 0 ? 1 : size);
        if (p != nullptr)
            return p;
        const auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

// For the nothrow forms: a bad_alloc from allocate, or an exception from a new-handler, becomes
// nullptr.
void* allocateOrNull (std::size_t size, std::size_t alignment, const char* what) noexcept
{
    try
    {
        return allocate (size, alignment, what);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Deleting a null pointer is not counted, matching free below.
void release (void* p, const char* what) noexcept
{
    if (p != nullptr)
        count (heapCalls, what);
    __libc_free (p);
}

// Resolves the next definition of the symbol lazily and caches it. Two threads that both see null
// both look up the same name and store the same result.
template <class Function>
Function nextDefinition (std::atomic<Function>& slot, const char* name) noexcept
{
    auto function = slot.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        slot.store (function, std::memory_order_release);
    }
    return function;
}

using MutexFunction = int (*) (pthread_mutex_t*);
using TimedMutexFunction = int (*) (pthread_mutex_t*, const timespec*);
using RwlockFunction = int (*) (pthread_rwlock_t*);
using TimedRwlockFunction = int (*) (pthread_rwlock_t*, const timespec*);
// One cache slot per wrapped entry point, filled on that function's first call.
std::atomic<MutexFunction> realMutexLock { nullptr }, realMutexTrylock { nullptr };
std::atomic<TimedMutexFunction> realMutexTimedlock { nullptr };
std::atomic<RwlockFunction> realRdlock { nullptr }, realWrlock { nullptr }, realTryrdlock { nullptr }, realTrywrlock { nullptr };
std::atomic<TimedRwlockFunction> realTimedrdlock { nullptr }, realTimedwrlock { nullptr };

// Turns one backtrace_symbols line into a demangled function name. For example,
// "prog(_Z3foov+0x1f) [0x4005]" takes the text between '(' and '+', "_Z3foov", and returns
// "foo()". Binary name and offsets are dropped.
std::string demangled (const char* symbol)
{
    // "binary(mangled+0x1f) [0x...]"
    std::string line (symbol);
    const auto open = line.find ('(');
    const auto plus = line.find ('+', open);
    // plus == open + 1 means the frame has no symbol name, as in "prog(+0x1f)". The raw line is
    // returned then.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return line;
    int status = 0;
    // With a null buffer, __cxa_demangle returns a malloc'd string; it is freed below. Status 0
    // means success.
    char* name = abi::__cxa_demangle (line.substr (open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status);
    if (status != 0 || name == nullptr)
        return line;
    std::string result (name);
    std::free (name);
    return result;
}
} // namespace

namespace audio_thread_probe
{
// Saves the thread's previous mark, so a nested scope restores the outer scope's state instead of
// unmarking the thread.
ScopedAudioCallback::ScopedAudioCallback() noexcept : previous (insideCallback) { insideCallback = true; }

ScopedAudioCallback::~ScopedAudioCallback() noexcept { insideCallback = previous; }

// Relaxed loads: the values are exact only once marked threads have left their scopes or been
// joined.
Counts getCounts() noexcept { return { heapCalls.load (std::memory_order_relaxed), lockCalls.load (std::memory_order_relaxed) }; }

void clearCounts() noexcept
{
    heapCalls.store (0, std::memory_order_relaxed);
    lockCalls.store (0, std::memory_order_relaxed);
    // Also restarts stack recording at slot 0, so the next counted calls get recorded again.
    numRecorded.store (0, std::memory_order_relaxed);
}

std::string describeCountedCalls()
{
    // Builds strings and calls backtrace_symbols, both of which allocate. Called on a marked
    // thread, it would count its own work.
    std::string text;
    const int n = std::min (numRecorded.load (std::memory_order_relaxed), maxRecorded);
    for (int i = 0; i < n; ++i)
    {
        text += std::string (recorded[i].what) + " called from\n";
        if (char** symbols = backtrace_symbols (recorded[i].frames, recorded[i].depth))
        {
            // Frame 0 is count() itself. Frame 1 is the replaced function, and the caller follows
            // it.
            for (int f = 1; f < recorded[i].depth; ++f) // frame 0 is count()
                text += "    " + demangled (symbols[f]) + "\n";
            std::free (symbols);
        }
    }
    return text;
}
} // namespace audio_thread_probe

//==============================================================================
extern "C"
{
    void* malloc (size_t size) noexcept
    {
        // new does not pass through here, so a new on a marked thread adds exactly one heap count.
        count (heapCalls, "malloc");
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size) noexcept
    {
        count (heapCalls, "calloc");
        return __libc_calloc (n, size);
    }

    void* realloc (void* pointer, size_t size) noexcept
    {
        count (heapCalls, "realloc");
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer) noexcept
    {
        // free(nullptr) is not counted. A free after a failed allocation that left the pointer
        // null therefore adds nothing.
        if (pointer != nullptr)
            count (heapCalls, "free");
        __libc_free (pointer);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        count (heapCalls, "memalign");
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        count (heapCalls, "aligned_alloc");
        // Forwarded to memalign; this wrapper does no checking of its own.
        return __libc_memalign (alignment, size);
    }

    void* valloc (size_t size) noexcept
    {
        count (heapCalls, "valloc");
        return __libc_valloc (size);
    }

    void* pvalloc (size_t size) noexcept
    {
        count (heapCalls, "pvalloc");
        return __libc_pvalloc (size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        // Counted before validation, so a rejected request still counts.
        count (heapCalls, "posix_memalign");
        // Alignment must be a nonzero power of two and a multiple of sizeof (void*). With 8-byte
        // pointers, 64 passes, while 4 fails 4 % 8. On failure it returns the error code and
        // leaves *result untouched.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
            return EINVAL;
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        // Only acquisitions are wrapped; unlocks pass straight through. A lock_guard therefore
        // counts 1.
        count (lockCalls, "pthread_mutex_lock");
        return nextDefinition (realMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        count (lockCalls, "pthread_mutex_trylock");
        return nextDefinition (realMutexTrylock, "pthread_mutex_trylock") (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* __restrict mutex, const timespec* __restrict timeout) noexcept
    {
        count (lockCalls, "pthread_mutex_timedlock");
        return nextDefinition (realMutexTimedlock, "pthread_mutex_timedlock") (mutex, timeout);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        count (lockCalls, "pthread_rwlock_rdlock");
        return nextDefinition (realRdlock, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        count (lockCalls, "pthread_rwlock_wrlock");
        return nextDefinition (realWrlock, "pthread_rwlock_wrlock") (lock);
    }

    int pthread_rwlock_tryrdlock (pthread_rwlock_t* lock) noexcept
    {
        count (lockCalls, "pthread_rwlock_tryrdlock");
        return nextDefinition (realTryrdlock, "pthread_rwlock_tryrdlock") (lock);
    }

    int pthread_rwlock_trywrlock (pthread_rwlock_t* lock) noexcept
    {
        count (lockCalls, "pthread_rwlock_trywrlock");
        return nextDefinition (realTrywrlock, "pthread_rwlock_trywrlock") (lock);
    }

    int pthread_rwlock_timedrdlock (pthread_rwlock_t* __restrict lock, const timespec* __restrict timeout) noexcept
    {
        count (lockCalls, "pthread_rwlock_timedrdlock");
        return nextDefinition (realTimedrdlock, "pthread_rwlock_timedrdlock") (lock, timeout);
    }

    int pthread_rwlock_timedwrlock (pthread_rwlock_t* __restrict lock, const timespec* __restrict timeout) noexcept
    {
        count (lockCalls, "pthread_rwlock_timedwrlock");
        return nextDefinition (realTimedwrlock, "pthread_rwlock_timedwrlock") (lock, timeout);
    }
} // extern "C"

//==============================================================================
void* operator new (std::size_t size) { return allocate (size, 0, "operator new"); }
void* operator new[] (std::size_t size) { return allocate (size, 0, "operator new[]"); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0, "operator new"); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0, "operator new[]"); }
// The aligned forms pass a nonzero alignment, so allocate takes the __libc_memalign path.
void* operator new (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a, "operator new"); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a, "operator new[]"); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateOrNull (size, (std::size_t) a, "operator new");
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateOrNull (size, (std::size_t) a, "operator new[]");
}

// Every delete form goes to release. Size and alignment arguments are ignored, because __libc_free
// accepts pointers from both __libc_malloc and __libc_memalign.
void operator delete (void* p) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, std::size_t) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, std::size_t) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, std::align_val_t) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, "operator delete[]"); }
