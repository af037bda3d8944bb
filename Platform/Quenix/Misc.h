#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace System
{
// System.Convert: the general conversion of a boxed value to an unsigned 32-bit integer. Null
// gives 0; a value out of range raises OverflowException, an object that is no number
// InvalidCastException.
struct Convert
{
    static std::uint32_t ToUInt32(Quenix::Object* value);
};
} // namespace System

namespace System::Collections
{
// System.Collections.Stack of objects.
class Stack : public Quenix::Object
{
    QUENIX_CLASS(Stack, Quenix::Object);

public:
    Stack() = default;
    std::int32_t get_Count() const { return m_Size; }
    void Push(const Quenix::Ref<Quenix::Object>& value);
    // An empty stack raises InvalidOperationException.
    Quenix::Ref<Quenix::Object> Pop();
    Quenix::Ref<Quenix::Object> Peek();
    void Clear();

private:
    Quenix::Array<Quenix::Ref<Quenix::Object>> m_Array;
    std::int32_t m_Size = 0;
};
} // namespace System::Collections
