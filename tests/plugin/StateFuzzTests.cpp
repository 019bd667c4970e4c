// Mutation test of the state and preset readers: corrupted variants of valid host
// blobs, program blobs and preset files must never crash the processor or leave a
// non-finite or out-of-range value, or an active channel other than A or B.
#include "StateTestSupport.h"
#include <gtest/gtest.h>
#include <iostream>
#include <string>

using namespace state_testing;
using Processor = AmbrelHX2710AudioProcessor;

namespace
{
// Fixed seed: every run draws the same variants, and the test prints and records it so that a
// failure can be replayed.
constexpr juce::int64 fuzzSeed = 0x2710a4b3;

// Stack of the thread that parses the deepest accepted document: what a host thread
// may offer. AddressSanitizer's red zones make every frame several times larger, and
// ThreadSanitizer's instrumentation larger too.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t parserStackBytes = 1024 * 1024;
#else
constexpr size_t parserStackBytes = 256 * 1024;
#endif
// Number of corrupted documents tried; the closing check wants more than a tenth of them, 300, to
// change the processor.
constexpr int numVariants = 3000;

// Texts that replace a Value's contents: non-finite spellings, 1e39 and 1e400 beyond float range,
// 1e-50 below it, integers one past each 32-bit limit, empty and blank text, and malformed
// numbers.
const char* const strangeTexts[] = { "nan",  "-nan", "inf",        "-inf",        "1e39",   "-1e39", "1e400", "abc",
                                     "",     " ",    "0x1p3",      "--1",         "1e-50",  "-5",    "99999", "0.5.5",
                                     "true", "TRUE", "2147483648", "-2147483649", "NaN(1)", "+inf" };
// Names swapped into a tag, including case-changed forms of the same name and one containing a
// colon.
const char* const strangeTags[] = { "halvikPatch", "HALVIKPATCH", "Properties", "properties", "Preset", "Channel",
                                    "Value",       "DeviceName",  "x",          "Value2",     "a:b",    "_" };

// Applies random edits to document text; all randomness comes from the one juce::Random, which the
// test also draws from directly, so any added or removed draw shifts every later variant for the
// same seed.
struct Mutator
{
    explicit Mutator (juce::int64 seed) : random (seed) {}

    // A position in [0, size), so a truncation never keeps the whole string; an empty string gives
    // 0.
    size_t position (const std::string& s) { return s.empty() ? 0 : (size_t) random.nextInt ((int) s.size()); }
    const char* pick (const char* const* list, int n) { return list[random.nextInt (n)]; }

    // Position just after a random occurrence of `what`, or npos.
    size_t after (const std::string& s, const std::string& what)
    {
        // Searching from a random start finds some occurrence at or after it; if there is none,
        // the first occurrence is used, so npos means `what` does not occur at all.
        const auto start = s.find (what, position (s));
        const auto found = start != std::string::npos ? start : s.find (what);
        return found == std::string::npos ? found : found + what.size();
    }

    // n letters and digits: a random 64-character chunk, repeated.
    std::string randomChars (size_t n)
    {
        // Only 64 random characters are drawn and then repeated, which keeps inserts of up to
        // about 200000 characters cheap in draws.
        std::string chunk (64, ' ');
        for (auto& c : chunk)
            c = (char) (random.nextBool() ? 'a' + random.nextInt (26) : '0' + random.nextInt (10));
        std::string out;
        out.reserve (n);
        // Each piece is at most 64 characters and the last is cut short, so the result has exactly
        // n characters.
        while (out.size() < n)
            out += chunk.substr (0, n - out.size());
        return out;
    }

    void mutate (std::string& s, std::string& log)
    {
        // Ten outcomes: cases 5 and 6 share the text replacement, making it twice as likely as
        // each other edit, and 9 falls to the erase; each edit that applies appends a token to the
        // log.
        switch (random.nextInt (10))
        {
            case 0:
            {
                const auto cut = position (s);
                s.resize (cut);
                log += " truncate@" + std::to_string (cut);
                break;
            }
            case 1:
            {
                // One to four single-bit flips at random positions; the loop stops early only on
                // an empty string.
                for (int n = 1 + random.nextInt (4); --n >= 0 && ! s.empty();)
                    s[position (s)] ^= (char) (1 << random.nextInt (8));
                log += " flip";
                break;
            }
            case 2:
            {
                const auto at = after (s, "=\"");
                if (at == std::string::npos)
                    break;
                const auto n = (size_t) (1000 + random.nextInt (200000));
                // The insert lands just after an opening quote, so an attribute value grows by
                // 1000 to 200999 letters and digits or nines.
                s.insert (at, random.nextBool() ? randomChars (n) : std::string (n, '9'));
                log += " hugeAttribute" + std::to_string (n);
                break;
            }
            case 3:
            {
                const auto at = after (s, ">");
                if (at == std::string::npos)
                    break;
                // Half the time up to 600 levels, otherwise up to 20000, mixing shallow with very
                // deep nesting.
                const int depth = random.nextBool() ? 1 + random.nextInt (600) : 1 + random.nextInt (20000);
                std::string nest;
                for (int i = 0; i < depth; ++i)
                    nest += random.nextBool() ? "<a>" : "<Value property=\"reverb\">";
                // Closing tags are all </a> even where <Value> was opened, and half the time none
                // are added, so the nest is often mismatched or left open.
                if (random.nextBool())
                    for (int i = 0; i < depth; ++i)
                        nest += "</a>";
                s.insert (at, nest);
                log += " nest" + std::to_string (depth);
                break;
            }
            case 4:
            {
                const auto at = after (s, "<");
                if (at == std::string::npos)
                    break;
                auto end = at;
                // After a '<' followed by '/' or '?', the run is empty and the new name is
                // inserted before that character rather than replacing one.
                while (end < s.size() && std::isalnum ((unsigned char) s[end]))
                    ++end;
                s.replace (at, end - at, pick (strangeTags, (int) std::size (strangeTags)));
                log += " tag";
                break;
            }
            case 5:
            case 6:
            {
                // Replace the text of a Value.
                const auto open = after (s, "\">");
                if (open == std::string::npos)
                    break;
                const auto close = s.find ('<', open);
                if (close == std::string::npos)
                    break;
                const char* text = pick (strangeTexts, (int) std::size (strangeTexts));
                s.replace (open, close - open, text);
                log += std::string (" text=") + text;
                break;
            }
            case 7:
            {
                // Replace an attribute value.
                const auto open = after (s, "=\"");
                if (open == std::string::npos)
                    break;
                const auto close = s.find ('"', open);
                if (close == std::string::npos)
                    break;
                // Candidate attribute values: integers from -1 to 12, a very large one, the 32-bit
                // minimum, non-numbers, fractional and exponent forms, an identifier-like string
                // and a path climbing out of its folder.
                const char* values[] = { "-1",
                                         "2",
                                         "7",
                                         "12",
                                         "99999999999",
                                         "abc",
                                         "",
                                         "-2147483648",
                                         "nan",
                                         "1",
                                         "com.halvik.AmbrelHX2710",
                                         "../../x.krvp",
                                         "2.5",
                                         "1e39" };
                const char* value = pick (values, (int) std::size (values));
                s.replace (open, close - open, value);
                log += std::string (" attribute=") + value;
                break;
            }
            case 8:
            {
                // Duplicate a segment (extra programs, channels, values).
                const auto a = position (s), b = position (s);
                const auto from = std::min (a, b), to = std::max (a, b);
                // The copied segment is empty when both positions agree, and it lands at a third
                // random position.
                s.insert (position (s), s.substr (from, to - from));
                log += " duplicate";
                break;
            }
            default:
            {
                const auto a = position (s), b = position (s);
                // The signed difference avoids the wrap that subtracting two size_t values would
                // give when a is below b.
                s.erase (std::min (a, b), (size_t) std::abs ((long) a - (long) b));
                log += " erase";
                break;
            }
        }
    }

    juce::Random random;
};

std::string toStd (const juce::String& s) { return s.toStdString(); }

juce::MemoryBlock blobFromBytes (const std::string& text)
{
    // Mutated bytes are decoded as UTF-8 and wrapped by blobFromText, the same wrapping the
    // nesting test uses for its unclosed document.
    return blobFromText (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
} // namespace

TEST (StateFuzz, CorruptedStateBlobsAndPresetFilesKeepEveryValueSane)
{
    std::cout << "[ fuzz seed ] 0x" << std::hex << fuzzSeed << std::dec << " (" << numVariants << " variants)" << std::endl;
    RecordProperty ("seed", (int) fuzzSeed);

    Processor source;
    fillDistinctly (source);
    const auto fullBlob = stateBlob (source);
    juce::MemoryBlock programBlob;
    source.getCurrentProgramStateInformation (programBlob);
    // The first two bases drop the first 8 bytes and the last byte of each blob, leaving the text;
    // the header damage below works within those 8 bytes.
    const std::string bases[] = {
        std::string (static_cast<const char*> (fullBlob.getData()) + 8, fullBlob.getSize() - 9),
        std::string (static_cast<const char*> (programBlob.getData()) + 8, programBlob.getSize() - 9),
        toStd (source.createPatch (true)->toString()), // a preset file: declaration, indentation
    };

    Mutator mutator (fuzzSeed);
    // One processor takes every variant in turn, so each load starts from whatever the previous
    // variants left behind.
    Processor p;
    fillDistinctly (p);
    int loadedSomething = 0;

    for (int variant = 0; variant < numVariants; ++variant)
    {
        const int which = mutator.random.nextInt (3);
        auto text = bases[which];
        std::string log = "base " + std::to_string (which) + ":";
        for (int n = 1 + mutator.random.nextInt (3); --n >= 0;)
            mutator.mutate (text, log);

        auto blob = blobFromBytes (text);
        if (mutator.random.nextInt (8) == 0 && blob.getSize() > 8)
        {
            // Damage the container itself.
            auto* bytes = static_cast<unsigned char*> (blob.getData());
            bytes[mutator.random.nextInt (8)] ^= (unsigned char) (1 << mutator.random.nextInt (8));
            log += " header";
        }

        // Comparing snapshots counts the variants that changed something, which feeds the closing
        // check.
        const Snapshot before (p);
        // The same bytes go to all three readers: the full state, the current program state, and,
        // when they parse, the preset loader, with differsFromPatch given a copy before loadPatch
        // takes the document.
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        p.setCurrentProgramStateInformation (blob.getData(), (int) blob.getSize());
        if (auto doc = PatchDocument::parseText (juce::String::fromUTF8 (text.data(), (int) text.size())))
        {
            p.differsFromPatch (std::make_unique<juce::XmlElement> (*doc));
            p.loadPatch (std::move (doc), true);
        }
        if (! (Snapshot (p) == before))
            ++loadedSomething;

        juce::String problem;
        // ASSERT stops at the first failing variant and reports its number and mutation log, which
        // together with the seed reproduce it.
        ASSERT_TRUE (allValuesSane (p, problem)) << "variant " << variant << " (" << log << "): " << problem;

        // Every so often start again from known contents, so that later variants
        // meet programs with values other than the defaults.
        if (variant % 100 == 99)
            fillDistinctly (p);
    }

    // The mutations must leave many documents loadable, or the readers are not exercised.
    EXPECT_GT (loadedSomething, numVariants / 10);
}

TEST (StateFuzz, DeepestAcceptedNestingParsesOnASmallThreadStack)
{
    // Opening tags only: the parser recurses once per element before it finds the end.
    // Closing tags do not count towards the limit.
    const auto unclosed = juce::String::repeatedString ("<a>", PatchDocument::maxElementStarts);
    // Balanced nesting uses only half the limit in element starts, so it must be accepted and must
    // also parse.
    const auto balanced = juce::String::repeatedString ("<a>", PatchDocument::maxElementStarts / 2)
                          + juce::String::repeatedString ("</a>", PatchDocument::maxElementStarts / 2);
    ASSERT_TRUE (PatchDocument::isSafeToParse (unclosed));
    ASSERT_TRUE (PatchDocument::isSafeToParse (balanced));
    ASSERT_FALSE (PatchDocument::isSafeToParse (unclosed + "<a>"));

    struct Parser final : juce::Thread
    {
        Parser (juce::String u, juce::String b) : juce::Thread ("deep parse", parserStackBytes), unclosed (u), balanced (b) {}
        void run() override
        {
            // The unclosed document reaches the full limit of nested starts but must return null,
            // and parsing it must finish on this small stack.
            unclosedResult = PatchDocument::parseText (unclosed) != nullptr;
            balancedResult = PatchDocument::parseText (balanced) != nullptr;
            const auto blob = blobFromText (unclosed);
            blobResult = PatchDocument::parseStateBlob (blob.getData(), (int) blob.getSize()) != nullptr;
            finished = true;
        }
        juce::String unclosed, balanced;
        // Each result starts at the opposite of its expected value, so a thread that never ran to
        // the end fails the checks.
        bool unclosedResult = true, balancedResult = false, blobResult = true;
        std::atomic<bool> finished { false };
    };

    Parser parser (unclosed, balanced);
    ASSERT_TRUE (parser.startThread());
    ASSERT_TRUE (parser.waitForThreadToExit (-1));
    EXPECT_TRUE (parser.finished);
    EXPECT_FALSE (parser.unclosedResult);
    EXPECT_TRUE (parser.balancedResult);
    EXPECT_FALSE (parser.blobResult);
}
