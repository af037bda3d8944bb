#include "Runtime/Core/Utilities/StringUtilities.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
constexpr size_t kFormatBufferSize = 10240;

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Value>
basic_string FormatWithLabel(MemLabelIdentifier label, const char* format, Value value)
{
    char buffer[kFormatBufferSize];
    const int length = std::snprintf(buffer, sizeof(buffer), format, value);
    return basic_string(buffer, length > 0 ? static_cast<size_t>(length) : 0, label);
}
} // namespace

basic_string FormatBytes(int64_t n)
{
    if (n < 0)
        return basic_string::FromCStringWithLabel("Unknown", kMemTempAlloc);
    if (n < 512)
        return FormatWithLabel(kMemTempAlloc, "%lld B", static_cast<long long>(n));
    if (n < 524288)
        return FormatWithLabel(kMemTempAlloc, "%01.1f KB", n / 1024.0);
    if (n < 536870912)
        return FormatWithLabel(kMemTempAlloc, "%01.1f MB", (n / 1024) / 1024.0);
    return FormatWithLabel(kMemTempAlloc, "%01.2f GB", (n / 1048576) / 1024.0);
}

basic_string ConcatCStrings(const char* a, const char* b)
{
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    basic_string result(kMemString);
    result.Reserve(lengthA + lengthB);
    result.Append(a, lengthA);
    result.Append(b, lengthB);
    return result;
}

basic_string ConcatStringAndCString(const basic_string& a, const char* b)
{
    const size_t lengthB = std::strlen(b);
    basic_string result(kMemString);
    result.Reserve(a.size() + lengthB);
    result.Append(a.c_str(), a.size());
    result.Append(b, lengthB);
    return result;
}

basic_string JoinWithSeparator(const basic_string& a, const char* separator, const basic_string& b)
{
    basic_string result = basic_string::CopyConstructWithLabel(a, a.GetLabel());
    if (!a.empty() && !b.empty())
        result += separator;
    result += b;
    return result;
}

basic_string TrimChars(const basic_string& text, const char* characters)
{
    const std::string_view view(text.c_str(), text.size());
    const size_t first = view.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return basic_string(kMemString);
    const size_t last = view.find_last_not_of(characters);
    return basic_string::Substring(text, first, last - first + 1);
}

void SplitByChar(const basic_string& text, char separator, dynamic_array<basic_string>& parts,
                 int maximumParts)
{
    size_t position = 0;
    while (maximumParts != 1)
    {
        const size_t found = text.Find(separator, position);
        if (found == basic_string::npos)
            break;
        if (found > position)
        {
            parts.PushBack(basic_string::Substring(text, position, found - position));
            if (maximumParts == 2)
            {
                position = found + 1;
                break;
            }
            --maximumParts;
        }
        position = found + 1;
    }
    if (position < text.size())
        parts.PushBack(basic_string::Substring(text, position));
}

bool HasUrlScheme(const char* text)
{
    const char* cursor = text;
    while (IsAsciiLetter(*cursor))
        ++cursor;
    return cursor != text && std::strncmp(cursor, "://", 3) == 0;
}
