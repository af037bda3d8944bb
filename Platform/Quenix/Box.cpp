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
};
} // namespace

namespace detail
{
Ref<Object> BoxBytes(const ClassInfo& valueClass, const void* value, std::size_t size)
{
    void* memory = AllocateObjectMemory(16 + size);
    if (memory == nullptr)
        throw std::bad_alloc();
    SetConstructingClass(&valueClass);
    Object* box = new (memory) BoxedValue();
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

void ThrowNullTarget()
{
    Throw<System::NullReferenceException>();
}
} // namespace detail
} // namespace Quenix
