#include "Platform/Quenix/Box.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <cstring>
#include <new>
#include <string>

namespace Quenix
{
namespace
{
// A boxed value: the header, then the value's bytes from offset 16.
class BoxedValue final : public Object
{
public:
    BoxedValue() = default;
    ~BoxedValue() override
    {
        if (const ClassInfo* valueClass = GetClass(); valueClass != nullptr && valueClass->destroyValue != nullptr)
            valueClass->destroyValue(BoxedValueAddress(this));
    }
    String ToString() override;
    bool Equals(Object* other) override;
    std::int32_t GetHashCode() override;
};
} // namespace

String FormatBoxedValue(Object* box, const char16_t* format, std::int32_t formatLength);

namespace
{
String BoxedValue::ToString()
{
    String text = FormatBoxedValue(this, nullptr, 0);
    return text.IsNull() ? Object::ToString() : text;
}

bool BoxedValue::Equals(Object* other)
{
    if (other == nullptr || other->GetClass() != GetClass())
        return false;
    const ClassInfo* valueClass = GetClass();
    const void* a = BoxedValueAddress(this);
    const void* b = BoxedValueAddress(other);
    if (valueClass == &Corlib::Single())
        return SingleEquals(*static_cast<const float*>(a), *static_cast<const float*>(b));
    if (valueClass == &Corlib::Double())
        return DoubleEquals(*static_cast<const double*>(a), *static_cast<const double*>(b));
    return std::memcmp(a, b, valueClass->valueSize) == 0;
}

std::int32_t BoxedValue::GetHashCode()
{
    const ClassInfo* valueClass = GetClass();
    const void* value = BoxedValueAddress(this);
    if (valueClass == &Corlib::Single())
        return SingleHashCode(*static_cast<const float*>(value));
    if (valueClass == &Corlib::IntPtr())
        return IntPtrHashCode(*static_cast<const std::int64_t*>(value));
    if (valueClass->valueSize == 8)
    {
        std::int64_t word = 0;
        std::memcpy(&word, value, 8);
        return static_cast<std::int32_t>(word) ^ static_cast<std::int32_t>(word >> 32);
    }
    std::uint32_t hash = 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(value);
    for (std::uint32_t i = 0; i < valueClass->valueSize; ++i)
        hash = hash * 31u + bytes[i];
    if (valueClass->valueSize <= 4)
    {
        std::int32_t word = 0;
        std::memcpy(&word, value, valueClass->valueSize);
        return word;
    }
    return static_cast<std::int32_t>(hash);
}
} // namespace

bool SingleEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}

bool DoubleEquals(double a, double b)
{
    return a == b || (a != a && b != b);
}

std::int32_t SingleHashCode(float value)
{
    if (value == 0.0f)
        return 0;
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

std::int32_t IntPtrHashCode(std::int64_t value)
{
    return static_cast<std::int32_t>(value);
}

namespace detail
{
Ref<Object> BoxBytes(const ClassInfo& valueClass, const void* value, std::size_t size)
{
    void* memory = AllocateObjectMemory(16 + size);
    if (memory == nullptr)
        throw std::bad_alloc();
    SetConstructingClass(&valueClass);
    Object* box = new (memory) BoxedValue();
    if (valueClass.copyValue != nullptr)
    {
        std::memset(BoxedValueAddress(box), 0, size);
        valueClass.copyValue(BoxedValueAddress(box), value);
    }
    else
        std::memcpy(BoxedValueAddress(box), value, size);
    return Ref<Object>::Adopt(box);
}

void ThrowInvalidCast(const ClassInfo* sourceClass, const ClassInfo* targetClass)
{
    const std::string message = "Unable to cast object of type '" + ClassFullName(sourceClass) + "' to type '" +
                                ClassFullName(targetClass) + "'.";
    Throw<System::InvalidCastException>(StringFromUtf8(message));
}

void ThrowNullReference()
{
    Throw<System::NullReferenceException>();
}

void ThrowNotImplementing(Object* target, const ClassInfo* interfaceClass)
{
    ThrowInvalidCast(target->GetClass(), interfaceClass);
}

void ThrowNullTarget()
{
    Throw<System::NullReferenceException>();
}
} // namespace detail
} // namespace Quenix
