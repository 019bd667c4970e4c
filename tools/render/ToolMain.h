// The common entry of our command-line tools: the arguments as UTF-8 strings, a
// message manager for the processor's timer and broadcasters while the tool runs, and
// the framework's singletons shut down before the process ends.
#pragma once

#include <juce_events/juce_events.h>

namespace tool_main
{
template <typename Body>
int run (int argc, char** argv, Body&& body)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::MessageManager::getInstance();
    const int result = body (args);
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
} // namespace tool_main
