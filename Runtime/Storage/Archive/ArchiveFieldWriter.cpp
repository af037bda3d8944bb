#include "Runtime/Storage/Archive/ArchiveFieldWriter.h"

#include "Runtime/Storage/FileSystem/FileAccessor.h"

#include <cstring>

namespace
{
bool WriteAll(FileAccessor& file, const void* data, uint64_t size)
{
    uint64_t written = 0;
    return file.Write(size, data, &written) && written == size;
}

template <class Integer>
bool WriteBigEndian(FileAccessor& file, Integer value)
{
    uint8_t bytes[sizeof(Integer)];
    for (size_t i = 0; i < sizeof(Integer); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (sizeof(Integer) - 1 - i)));
    return WriteAll(file, bytes, sizeof(bytes));
}
} // namespace

bool WriteBigEndianU32(FileAccessor& file, uint32_t value)
{
    return WriteBigEndian(file, value);
}

bool WriteBigEndianU64(FileAccessor& file, uint64_t value)
{
    return WriteBigEndian(file, value);
}

bool WriteCString(FileAccessor& file, const char* text)
{
    return WriteAll(file, text, std::strlen(text) + 1);
}
