#pragma once

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Quenix
{
// EqualityComparer<T>.Default: references by their virtual Equals and GetHashCode, strings
// ordinally, floats by the class library's float equality, other values by their bytes.
template <class T>
struct DefaultEquality
{
    static bool Equals(const T& a, const T& b)
    {
        if constexpr (std::is_same_v<T, float>)
            return SingleEquals(a, b);
        else if constexpr (std::is_same_v<T, double>)
            return DoubleEquals(a, b);
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
            return a == b;
        else
            return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    static std::int32_t HashCode(const T& value)
    {
        if constexpr (std::is_same_v<T, float>)
            return SingleHashCode(value);
        else if constexpr (sizeof(T) <= 4 && (std::is_integral_v<T> || std::is_enum_v<T>))
            return static_cast<std::int32_t>(value);
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return static_cast<std::int32_t>(static_cast<std::int64_t>(value)) ^
                   static_cast<std::int32_t>(static_cast<std::int64_t>(value) >> 32);
        else
        {
            std::uint32_t hash = 2166136261u;
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
            for (std::size_t i = 0; i < sizeof(T); ++i)
                hash = (hash ^ bytes[i]) * 16777619u;
            return static_cast<std::int32_t>(hash);
        }
    }
};

template <class T>
struct DefaultEquality<Ref<T>>
{
    static bool Equals(const Ref<T>& a, const Ref<T>& b)
    {
        if (a.Get() == b.Get())
            return true;
        if (a.Get() == nullptr || b.Get() == nullptr)
            return false;
        return static_cast<Object*>(a.Get())->Equals(b.Get());
    }
    static std::int32_t HashCode(const Ref<T>& value)
    {
        return value.Get() == nullptr ? 0 : static_cast<Object*>(value.Get())->GetHashCode();
    }
};

template <>
struct DefaultEquality<String>
{
    static bool Equals(const String& a, const String& b) { return a == b; }
    static std::int32_t HashCode(const String& value) { return value.IsNull() ? 0 : value.GetHashCode(); }
};
} // namespace Quenix
