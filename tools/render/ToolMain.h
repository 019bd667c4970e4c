// The common entry of our command-line tools: the arguments as UTF-8 strings, a
// message manager for the processor's timer and broadcasters while the tool runs, and
// the framework's singletons shut down before the process ends. An argument that is not
// UTF-8 text is refused before the tool sees any (status 2, the tools' usage error).
#pragma once

#include "Utf8Text.h"
#include <cstdio>
#include <cstring>
#include <juce_events/juce_events.h>

namespace tool_main
{
inline constexpr int exitBadArgument = 2;

// Why argument `index` of `argv` cannot be taken, or an empty string.
inline std::string argumentProblem (int index, char** argv)
{
    const auto length = std::strlen (argv[index]);
    if (utf8_text::isWellFormed (argv[index], length))
        return {};
    auto problem = "argument '" + utf8_text::shownBytes (argv[index], length) + "'";
    if (index > 1 && std::strncmp (argv[index - 1], "--", 2) == 0)
        problem += " (after " + utf8_text::shownBytes (argv[index - 1], std::strlen (argv[index - 1])) + ")";
    return problem + " is not UTF-8 text; names, paths and values must be UTF-8";
}

template <typename Body>
int run (int argc, char** argv, Body&& body)
{
    const auto* slash = argc > 0 ? std::strrchr (argv[0], '/') : nullptr;
    const auto* program = argc == 0 ? "tool" : slash != nullptr ? slash + 1 : argv[0];
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        if (const auto problem = argumentProblem (i, argv); ! problem.empty())
        {
            std::fprintf (stderr, "%s: error: %s\n", utf8_text::shownBytes (program, std::strlen (program)).c_str(),
                          problem.c_str());
            return exitBadArgument;
        }
        args.add (juce::String::fromUTF8 (argv[i]));
    }

    juce::MessageManager::getInstance();
    const int result = body (args);
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
} // namespace tool_main
