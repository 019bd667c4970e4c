// A file written beside its target and renamed over it once complete, so that the target
// is either what it was or the whole new file, never part of one.
//
// While a PartialFile is open (one at a time, on one thread):
//  - SIGINT, SIGTERM and SIGHUP remove it, say so on stderr and end the program with
//    status 1; SIGXFSZ is ignored, so that a write past the file-size limit fails as an
//    error that the writer reports (and the file is removed as on any failure);
//  - it holds an exclusive flock, which tells others that it is being written.
// A killed program (SIGKILL, a crash) cannot remove it: opening a PartialFile for a target
// first removes the leftovers of that target, the files of its exact name pattern that
// are regular, ours and not locked.
#pragma once

#include <juce_core/juce_core.h>

class PartialFile
{
public:
    // Removes the target's leftovers, then makes and locks a new partial file. Check error().
    explicit PartialFile (const juce::File& target);
    // Removes the partial file unless it was committed.
    ~PartialFile();
    PartialFile (const PartialFile&) = delete;
    PartialFile& operator= (const PartialFile&) = delete;

    // Why the file could not be made, or an empty string.
    const juce::String& error() const { return problem; }
    // The open file, for writing.
    int descriptor() const { return fd; }
    const juce::File& file() const { return partial; }

    // Renames the partial file over the target. Returns an empty string, or the reason it
    // failed (the target is then unchanged and the partial file is removed).
    juce::String commit();

    // The partial file's name for `targetName` with random part `token`:
    // "." + targetName (cut to fit) + "." + 8 hex digits of a hash of targetName + "-" +
    // `token` as 8 hex digits + ".partial"; at most maxNameBytes bytes for any target.
    static juce::String nameFor (const juce::String& targetName, juce::uint32 token);
    static constexpr size_t maxNameBytes = 255; // the longest file name Linux and macOS take

private:
    juce::File target, partial;
    int fd = -1;
    bool committed = false;
    juce::String problem;
};
