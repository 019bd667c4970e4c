// Command-line text as the tools take it: arguments arrive as bytes, and only
// well-formed UTF-8 becomes a juce::String (whose iterators trust the encoding and step
// past the end of a truncated sequence).
#pragma once

#include <cstddef>
#include <string>

namespace utf8_text
{
// True when the `length` bytes at `text` are well-formed UTF-8 (RFC 3629): no stray
// continuation bytes, no truncated or overlong sequences, no surrogates, nothing past
// U+10FFFF, no NUL.
inline bool isWellFormed (const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* const end = p + length;
    while (p < end)
    {
        const unsigned char lead = *p++;
        if (lead == 0)
            return false;
        if (lead < 0x80)
            continue;
        // The lead byte sets how many continuation bytes follow and, for the first of
        // them, a narrower range that excludes overlong forms, surrogates and values
        // past U+10FFFF.
        int following = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            following = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            following = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            following = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        for (int i = 0; i < following; ++i, ++p)
        {
            if (p == end || *p < low || *p > high)
                return false;
            low = 0x80;
            high = 0xbf;
        }
    }
    return true;
}

// The bytes as they may be shown on a terminal whatever they hold: printable ASCII as
// it is, every other byte as \xNN.
inline std::string shownBytes (const char* text, size_t length)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    for (size_t i = 0; i < length; ++i)
    {
        const auto byte = (unsigned char) text[i];
        if (byte >= 0x20 && byte < 0x7f)
            shown += (char) byte;
        else
            shown += std::string ("\\x") + hex[byte >> 4] + hex[byte & 15];
    }
    return shown;
}
} // namespace utf8_text
