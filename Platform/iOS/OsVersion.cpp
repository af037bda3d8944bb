#include "Platform/iOS/OsVersion.h"

#include <cstdlib>

namespace
{
OsVersionFlags s_Flags;

// The next dotted component of the text, 0 when the text has ended; advances the text.
long NextComponent(const char*& text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    text = end;
    while (*text != '\0' && *text != '.')
        ++text;
    if (*text == '.')
        ++text;
    return value;
}
} // namespace

OsVersionFlags& GetOsVersionFlags()
{
    return s_Flags;
}

int CompareVersionTexts(const char* left, const char* right)
{
    // A version text has few components; eight is far more than any has.
    for (int component = 0; component < 8; ++component)
    {
        const long a = NextComponent(left);
        const long b = NextComponent(right);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

void ComputeOsVersionFlags(const char* systemVersion)
{
    s_Flags = OsVersionFlags();
    if (systemVersion == nullptr)
        return;
    s_Flags.atLeast7 = CompareVersionTexts(systemVersion, "7.0") >= 0;
    s_Flags.atLeast8 = CompareVersionTexts(systemVersion, "8.0") >= 0;
    s_Flags.atLeast9 = CompareVersionTexts(systemVersion, "9.0") >= 0;
    s_Flags.atLeast91 = CompareVersionTexts(systemVersion, "9.1") >= 0;
}
