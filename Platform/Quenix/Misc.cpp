#include "Platform/Quenix/Misc.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <cmath>

namespace System
{
namespace
{
[[noreturn]] void TooLarge()
{
    Quenix::Throw<OverflowException>(Quenix::String::FromUtf8("Value was either too large or too small for a UInt32."));
}

std::uint32_t FromSigned(std::int64_t value)
{
    if (value < 0 || value > 0xFFFFFFFFLL)
        TooLarge();
    return static_cast<std::uint32_t>(value);
}

std::uint32_t FromFloating(double value)
{
    // Rounded half to even first, as the class library does.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= 0.0 && rounded <= 4294967295.0))
        TooLarge();
    return static_cast<std::uint32_t>(rounded);
}
} // namespace

std::uint32_t Convert::ToUInt32(Quenix::Object* value)
{
    if (value == nullptr)
        return 0;
    const Quenix::ClassInfo* type = value->GetClass();
    const void* data = Quenix::BoxedValueAddress(value);
    namespace C = Quenix::Corlib;
    if (type == &C::Boolean())
        return *static_cast<const bool*>(data) ? 1u : 0u;
    if (type == &C::Char())
        return *static_cast<const char16_t*>(data);
    if (type == &C::SByte())
        return FromSigned(*static_cast<const std::int8_t*>(data));
    if (type == &C::Byte())
        return *static_cast<const std::uint8_t*>(data);
    if (type == &C::Int16())
        return FromSigned(*static_cast<const std::int16_t*>(data));
    if (type == &C::UInt16())
        return *static_cast<const std::uint16_t*>(data);
    if (type == &C::Int32())
        return FromSigned(*static_cast<const std::int32_t*>(data));
    if (type == &C::UInt32())
        return *static_cast<const std::uint32_t*>(data);
    if (type == &C::Int64())
        return FromSigned(*static_cast<const std::int64_t*>(data));
    if (type == &C::UInt64())
    {
        const std::uint64_t wide = *static_cast<const std::uint64_t*>(data);
        if (wide > 0xFFFFFFFFull)
            TooLarge();
        return static_cast<std::uint32_t>(wide);
    }
    if (type == &C::Single())
        return FromFloating(*static_cast<const float*>(data));
    if (type == &C::Double())
        return FromFloating(*static_cast<const double*>(data));
    if (type != nullptr && type->IsEnum())
    {
        std::int64_t number = 0;
        switch (type->valueSize)
        {
        case 1:
            number = *static_cast<const std::int8_t*>(data);
            break;
        case 2:
            number = *static_cast<const std::int16_t*>(data);
            break;
        case 4:
            number = *static_cast<const std::int32_t*>(data);
            break;
        default:
            number = *static_cast<const std::int64_t*>(data);
            break;
        }
        return FromSigned(number);
    }
    Quenix::detail::ThrowInvalidCast(type, &C::UInt32());
}
} // namespace System

namespace System::Collections
{
void Stack::Push(const Quenix::Ref<Quenix::Object>& value)
{
    if (m_Array.IsNull() || m_Size == m_Array.Length())
    {
        auto grown = Quenix::Array<Quenix::Ref<Quenix::Object>>::New(m_Size == 0 ? 10 : m_Size * 2);
        for (std::int32_t i = 0; i < m_Size; ++i)
            grown[i] = m_Array[i];
        m_Array = grown;
    }
    m_Array[m_Size++] = value;
}

Quenix::Ref<Quenix::Object> Stack::Pop()
{
    Quenix::Ref<Quenix::Object> top = Peek();
    m_Array[--m_Size] = nullptr;
    return top;
}

Quenix::Ref<Quenix::Object> Stack::Peek()
{
    if (m_Size == 0)
        Quenix::Throw<InvalidOperationException>(Quenix::String::FromUtf8("Stack empty."));
    return m_Array[m_Size - 1];
}

void Stack::Clear()
{
    for (std::int32_t i = 0; i < m_Size; ++i)
        m_Array[i] = nullptr;
    m_Size = 0;
}

const Quenix::ClassInfo& Stack::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Stack::m_Array, "_array", kFieldPrivate),
        DescribeField(&Stack::m_Size, "_size", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Stack::Push>("Push"),
        DescribeMethod<&Stack::Pop>("Pop"),
        DescribeMethod<&Stack::Peek>("Peek"),
        DescribeMethod<&Stack::get_Count>("get_Count"),
    };
    static const ClassInfo info = DescribeClass<Stack>("System.Collections", "Stack", fields, methods);
    return info;
}
} // namespace System::Collections
