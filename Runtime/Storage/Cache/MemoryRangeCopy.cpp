#include "Runtime/Storage/Cache/MemoryRangeCopy.h"

#include <cstring>

void CopyMemoryRange(void* destination, const std::uint8_t* buffer, std::uint64_t bufferSize,
                     std::uint64_t position, std::uint64_t size)
{
    std::uint64_t inside = 0;
    if (position < bufferSize)
        inside = bufferSize - position < size ? bufferSize - position : size;
    if (inside != 0)
        std::memcpy(destination, buffer + position, inside);
    if (inside < size)
        std::memset(static_cast<std::uint8_t*>(destination) + inside, 0, size - inside);
}
