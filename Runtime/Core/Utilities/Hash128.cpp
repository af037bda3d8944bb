#include "Runtime/Core/Utilities/Hash128.h"

#include <cstring>

std::uint64_t Hash128::Low() const
{
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

std::uint64_t Hash128::High() const
{
    std::uint64_t value;
    std::memcpy(&value, bytes + 8, sizeof(value));
    return value;
}

bool Hash128::operator==(const Hash128& other) const
{
    return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0;
}

bool Hash128::operator<(const Hash128& other) const
{
    if (Low() != other.Low())
        return Low() < other.Low();
    return High() < other.High();
}
