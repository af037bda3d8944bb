#include "Runtime/Core/Utilities/StringComparison.h"

#include <cstring>

namespace
{
int FoldedByte(char c)
{
    return static_cast<unsigned char>(ToLowerAscii(c));
}
} // namespace

char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool BeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    return CompareCaseInsensitiveN(text, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    return length >= suffixLength &&
           std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix,
                             size_t suffixLength)
{
    return length >= suffixLength &&
           CompareCaseInsensitiveN(text + length - suffixLength, suffix, suffixLength) == 0;
}

int CompareCStrings(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    while (*left != 0 && *left == *right)
    {
        ++left;
        ++right;
    }
    return *left - *right;
}

int CompareCaseInsensitive(const char* a, const char* b)
{
    while (*a != 0 && FoldedByte(*a) == FoldedByte(*b))
    {
        ++a;
        ++b;
    }
    return FoldedByte(*a) - FoldedByte(*b);
}

int CompareCaseInsensitiveN(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const int difference = FoldedByte(a[i]) - FoldedByte(b[i]);
        if (difference != 0 || a[i] == 0)
            return difference;
    }
    return 0;
}
