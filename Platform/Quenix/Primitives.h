#pragma once

#include "Platform/Quenix/ClassInfo.h"

#include <cstdint>
#include <type_traits>

namespace Quenix
{
class Object;
class String;

// The class library's records of the primitive types and the root classes.
namespace Corlib
{
const ClassInfo& Void();
const ClassInfo& Boolean();
const ClassInfo& Char();
const ClassInfo& SByte();
const ClassInfo& Byte();
const ClassInfo& Int16();
const ClassInfo& UInt16();
const ClassInfo& Int32();
const ClassInfo& UInt32();
const ClassInfo& Int64();
const ClassInfo& UInt64();
const ClassInfo& Single();
const ClassInfo& Double();
const ClassInfo& IntPtr();
const ClassInfo& ObjectClass();
const ClassInfo& ValueType();
const ClassInfo& Enum();
const ClassInfo& StringClass();
const ClassInfo& ArrayClass();
const ClassInfo& Delegate();
const ClassInfo& MulticastDelegate();
const ClassInfo& Attribute();
} // namespace Corlib

// An enumeration declares its record with QUENIX_ENUM(E) next to it and defines it in a .cpp
// with DescribeEnum (Describe.h).
#define QUENIX_ENUM(EnumType) const ::Quenix::ClassInfo& QuenixDescribeEnum(EnumType)

template <class T>
    requires std::is_enum_v<T>
struct ClassOfType<T>
{
    static const ClassInfo& Get() { return QuenixDescribeEnum(T{}); }
};

#define QUENIX_PRIMITIVE_CLASS(CppType, Record)                                                  \
    template <>                                                                                  \
    struct ClassOfType<CppType>                                                                  \
    {                                                                                            \
        static const ClassInfo& Get() { return Corlib::Record(); }                               \
    };

QUENIX_PRIMITIVE_CLASS(void, Void)
QUENIX_PRIMITIVE_CLASS(bool, Boolean)
QUENIX_PRIMITIVE_CLASS(char16_t, Char)
QUENIX_PRIMITIVE_CLASS(std::int8_t, SByte)
QUENIX_PRIMITIVE_CLASS(std::uint8_t, Byte)
QUENIX_PRIMITIVE_CLASS(std::int16_t, Int16)
QUENIX_PRIMITIVE_CLASS(std::uint16_t, UInt16)
QUENIX_PRIMITIVE_CLASS(std::int32_t, Int32)
QUENIX_PRIMITIVE_CLASS(std::uint32_t, UInt32)
QUENIX_PRIMITIVE_CLASS(std::int64_t, Int64)
QUENIX_PRIMITIVE_CLASS(std::uint64_t, UInt64)
QUENIX_PRIMITIVE_CLASS(float, Single)
QUENIX_PRIMITIVE_CLASS(double, Double)
QUENIX_PRIMITIVE_CLASS(void*, IntPtr)
QUENIX_PRIMITIVE_CLASS(Object, ObjectClass)
QUENIX_PRIMITIVE_CLASS(String, StringClass)
#undef QUENIX_PRIMITIVE_CLASS

template <class T>
struct ClassOfType<Ref<T>>
{
    static const ClassInfo& Get() { return ClassOf<T>(); }
};
} // namespace Quenix
