// Cycles and instructions spent by the calling thread between start and stop, summed
// over all runs. They come from the kernel's hardware counters where it offers them
// (Linux perf events); elsewhere, in virtual machines for instance, cycles fall back
// to the time-stamp counter (reference cycles at its fixed rate) and instructions are
// unknown: count them with tools/bench/instructions.sh, which runs callgrind.
#pragma once

#include <cstdint>
#include <cstring>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <x86intrin.h>

class CpuCounters
{
public:
    CpuCounters()
    {
        cyclesFd = open (PERF_COUNT_HW_CPU_CYCLES);
        instructionsFd = open (PERF_COUNT_HW_INSTRUCTIONS);
    }

    ~CpuCounters()
    {
        for (int fd : { cyclesFd, instructionsFd })
            if (fd >= 0)
                close (fd);
    }

    CpuCounters (const CpuCounters&) = delete;
    CpuCounters& operator= (const CpuCounters&) = delete;

    bool hasHardwareCycles() const noexcept { return cyclesFd >= 0; }
    bool hasInstructions() const noexcept { return instructionsFd >= 0; }

    void start() noexcept
    {
        cyclesAtStart = read (cyclesFd);
        instructionsAtStart = read (instructionsFd);
        tscAtStart = __rdtsc();
    }

    void stop() noexcept
    {
        tsc += __rdtsc() - tscAtStart;
        cycles += read (cyclesFd) - cyclesAtStart;
        instructions += read (instructionsFd) - instructionsAtStart;
    }

    // Hardware cycles where counted, otherwise time-stamp counter ticks.
    uint64_t cyclesOrTicks() const noexcept { return hasHardwareCycles() ? cycles : tsc; }

    uint64_t cycles = 0, instructions = 0, tsc = 0;

private:
    static int open (uint64_t config) noexcept
    {
        perf_event_attr attributes;
        std::memset (&attributes, 0, sizeof attributes);
        attributes.type = PERF_TYPE_HARDWARE;
        attributes.size = sizeof attributes;
        attributes.config = config;
        attributes.exclude_kernel = 1;
        attributes.exclude_hv = 1;
        const long fd = syscall (SYS_perf_event_open, &attributes, 0, -1, -1, 0);
        return (int) fd;
    }

    static uint64_t read (int fd) noexcept
    {
        uint64_t value = 0;
        if (fd >= 0 && ::read (fd, &value, sizeof value) != (ssize_t) sizeof value)
            value = 0;
        return value;
    }

    int cyclesFd = -1, instructionsFd = -1;
    uint64_t cyclesAtStart = 0, instructionsAtStart = 0, tscAtStart = 0;
};
