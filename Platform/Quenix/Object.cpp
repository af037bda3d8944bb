#include "Platform/Quenix/Object.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/StringUtf8.h"

#include <cstdint>

namespace Quenix
{
String Object::ToString()
{
    return StringFromUtf8(ClassFullName(GetClass()));
}

std::int32_t Object::GetHashCode()
{
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(address >> 4) ^ static_cast<std::uint32_t>(address >> 36));
}
} // namespace Quenix
