#include "Platform/Quenix/Array.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/ObjectPrefix.h"
#include "Platform/Quenix/Primitives.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace Quenix
{
namespace
{
void TraceArray(Object* object, ReferenceVisitor& visitor)
{
    ArrayObject* array = static_cast<ArrayObject*>(object);
    if (!array->HoldsReferences())
        return;
    Object** elements = static_cast<Object**>(array->Elements());
    for (std::uint32_t i = 0; i < array->Length(); ++i)
        visitor.Visit(&elements[i]);
}

struct ArrayClasses
{
    std::mutex mutex;
    std::map<const ClassInfo*, ClassInfo*> byElement;
    std::deque<ClassInfo> records;
    std::deque<std::string> names;
};

ArrayClasses& Classes()
{
    static ArrayClasses classes;
    return classes;
}
} // namespace

const ClassInfo& ArrayClassOf(const ClassInfo& elementClass)
{
    ArrayClasses& classes = Classes();
    std::lock_guard<std::mutex> lock(classes.mutex);
    ClassInfo*& slot = classes.byElement[&elementClass];
    if (slot == nullptr)
    {
        ClassInfo& info = classes.records.emplace_back();
        std::string& name = classes.names.emplace_back(std::string(elementClass.name) + "[]");
        info.classNamespace = elementClass.classNamespace;
        info.name = name.c_str();
        info.parent = &Corlib::ArrayClass();
        info.flags = kClassArray | kClassSealed | kClassPublic;
        info.instanceSize = ArrayObject::kElementsOffset;
        info.elementClass = &elementClass;
        const std::int32_t size = ClassElementSize(&elementClass);
        info.valueSize = static_cast<std::uint32_t>(size > 0 ? size : 8);
        info.traceExtra = &TraceArray;
        info.image = elementClass.image;
        slot = &info;
    }
    return *slot;
}

Ref<ArrayObject> NewArray(const ClassInfo& elementClass, std::uint32_t length)
{
    const ClassInfo& arrayClass = ArrayClassOf(elementClass);
    const std::size_t size = ArrayObject::kElementsOffset + static_cast<std::size_t>(length) * arrayClass.valueSize;
    void* memory = detail::AllocateObjectMemory(size);
    if (memory == nullptr)
        throw std::bad_alloc();
    detail::SetConstructingClass(&arrayClass);
    ArrayObject* array = new (memory) ArrayObject();
    array->m_Length = length;
    return Ref<ArrayObject>::Adopt(array);
}

ArrayObject::~ArrayObject()
{
    const ClassInfo* element = ElementClass();
    if (element != nullptr && element->destroyValue != nullptr)
    {
        char* values = static_cast<char*>(Elements());
        for (std::uint32_t i = 0; i < m_Length; ++i)
            element->destroyValue(values + std::size_t(i) * element->valueSize);
        return;
    }
    if (!HoldsReferences())
        return;
    Object** elements = static_cast<Object**>(Elements());
    for (std::uint32_t i = 0; i < m_Length; ++i)
    {
        Object* element = elements[i];
        elements[i] = nullptr;
        detail::Release(element);
    }
}

const ClassInfo* ArrayObject::ElementClass() const
{
    return GetClass()->elementClass;
}

std::uint32_t ArrayObject::ElementSize() const
{
    return GetClass()->valueSize;
}

bool ArrayObject::HoldsReferences() const
{
    const ClassInfo* element = ElementClass();
    return element != nullptr && !element->IsValueType();
}

void ThrowIndexOutOfRange()
{
    Throw<System::IndexOutOfRangeException>();
}

void ThrowNegativeArrayLength()
{
    Throw<System::OverflowException>(String::FromUtf8("Arithmetic operation resulted in an overflow."));
}
} // namespace Quenix
