#include "Runtime/Core/Utilities/FormatString.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr size_t kFormatBufferSize = 10240;
}

basic_string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    basic_string result = VFormatString(format, arguments);
    va_end(arguments);
    return result;
}

basic_string VFormatString(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    // A format error gives the empty text; a longer result keeps what fitted in the buffer.
    const size_t kept = length < 0 ? 0 : std::min<size_t>(length, kFormatBufferSize - 1);
    return basic_string(buffer, kept, kMemString);
}

int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = VFormatToBuffer(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments)
{
    return std::vsnprintf(buffer, size, format, arguments);
}
