#include "Runtime/Scripting/ScriptingObject.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Object.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/ScriptingNativePointer.h"

#include <new>

namespace
{
// The storage of a wrapper class that has no constructor of its own: a bound object whose
// header names the requested class, followed by zeroed fields up to the class's size.
class UnconstructedWrapper final : public Quenix::BoundObject
{
};
} // namespace

ScriptingObjectPtr ScriptingObjectNew(const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr || scriptClass->IsInterface() || scriptClass->IsAbstract() ||
        scriptClass->IsValueType())
        return nullptr;
    if (scriptClass->create != nullptr)
        return scriptClass->create();
    std::size_t size = scriptClass->instanceSize;
    if (size < sizeof(UnconstructedWrapper))
        size = sizeof(UnconstructedWrapper);
    void* memory = Quenix::detail::AllocateObjectMemory(size);
    if (memory == nullptr)
        return nullptr;
    Quenix::detail::SetConstructingClass(scriptClass);
    auto* object = new (memory) UnconstructedWrapper();
    return ScriptingObjectPtr::Adopt(object);
}

const ScriptingClass* ScriptingClassOfObject(const ScriptingObject* object)
{
    return Quenix::ClassOfObject(object);
}

bool ScriptingObjectIsWrapper(const ScriptingObject* object)
{
    const ScriptingClass* scriptClass = Quenix::ClassOfObject(object);
    return scriptClass != nullptr && (scriptClass->flags & Quenix::kClassBound) != 0;
}

Object* ManagedObjectNativePointer(const ScriptingObject* object)
{
    return ReadWrapperNativePointer(object);
}

void SetManagedObjectNativePointer(ScriptingObject* object, Object* nativeObject)
{
    if (ScriptingObjectIsWrapper(object))
        static_cast<Quenix::BoundObject*>(object)->m_NativeObject = nativeObject;
}

void ClearNativePointer(ScriptingObject* object)
{
    SetManagedObjectNativePointer(object, nullptr);
}

std::int32_t ManagedObjectInstanceId(const ScriptingObject* object)
{
    const Object* nativeObject = ManagedObjectNativePointer(object);
    return nativeObject != nullptr ? nativeObject->GetInstanceID() : 0;
}

ScriptingObjectPtr ScriptingBoxValue(const ScriptingClass* valueClass, const void* value)
{
    if (valueClass == nullptr || value == nullptr || !valueClass->IsValueType())
        return nullptr;
    return Quenix::detail::BoxBytes(*valueClass, value, valueClass->valueSize);
}

void* ScriptingUnboxValue(ScriptingObject* box, const ScriptingClass* valueClass)
{
    if (box == nullptr || box->GetClass() != valueClass)
        return nullptr;
    return Quenix::BoxedValueAddress(box);
}
