#include "Runtime/Scripting/ManagedWrappers.h"

#include "Platform/Quenix/Object.h"
#include <cstring>
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectFields.h"
#include "Runtime/Scripting/ScriptingObjectHandle.h"

namespace
{
class ObjectMapLock
{
public:
    ObjectMapLock() { LockObjectMap(); }
    ~ObjectMapLock() { UnlockObjectMap(); }
    ObjectMapLock(const ObjectMapLock&) = delete;
    ObjectMapLock& operator=(const ObjectMapLock&) = delete;
};

bool IsExactlyBehaviour(const Object& object)
{
    const TypeRecord* record = object.GetTypeRecord();
    return record != nullptr && record->className != nullptr &&
           std::strcmp(record->className, "QuenixBehaviour") == 0;
}
} // namespace

ScriptingObject* GetOrCreateManagedWrapper(Object* nativeObject)
{
    if (nativeObject == nullptr)
        return nullptr;
    if (ScriptingObject* wrapper = nativeObject->GetScriptHandle().Resolve())
        return wrapper;
    if (IsExactlyBehaviour(*nativeObject))
        return nullptr;
    constexpr int kMaxDepth = 256;
    int depth = 0;
    for (const TypeRecord* record = nativeObject->GetTypeRecord();
         record != nullptr && record != &Object::s_TypeRecord && depth < kMaxDepth; record = record->base, ++depth)
        if (const ScriptingClass* scriptClass = ScriptClassForNativeType(record))
            return ScriptingObjectNewBound(scriptClass, nativeObject);
    return nullptr;
}

ScriptingObject* BindManagedWrapper(ScriptingObject* scriptObject, Object* nativeObject)
{
    if (scriptObject == nullptr || nativeObject == nullptr)
        return nullptr;
    ObjectMapLock lock;
    if (ScriptingObject* existing = nativeObject->GetScriptHandle().Resolve())
        return existing;
    SetManagedObjectNativePointer(scriptObject, nativeObject);
    nativeObject->SetManagedWrapper(scriptObject);
    return scriptObject;
}

ScriptingObject* ScriptingObjectNewBound(const ScriptingClass* scriptClass, Object* nativeObject)
{
    ScriptingObjectPtr created = ScriptingObjectNew(scriptClass);
    // The strong handle that binding takes keeps the wrapper once `created` goes.
    return BindManagedWrapper(created.Get(), nativeObject);
}

ScriptingObject* ScriptingWrapperForInstanceId(std::int32_t instanceId)
{
    return GetOrCreateManagedWrapper(InstanceIdToObject(instanceId));
}

ScriptingObjectPtr ScriptingArrayFromObjects(ScriptingObject* const* objects, std::int32_t count,
                                             const ScriptingClass* elementClass)
{
    ScriptingObjectPtr array = ScriptingArrayNew(elementClass, count < 0 ? 0 : count);
    for (std::int32_t i = 0; objects != nullptr && i < count; ++i)
        ScriptingArraySetReference(array.Get(), i, objects[i]);
    return array;
}

ScriptingObject* ManagedWrapperForHandle(ScriptingObjectHandle* holder, const ScriptingClass* scriptClass)
{
    if (holder == nullptr)
        return nullptr;
    if (ScriptingObject* live = holder->Resolve())
        return live;
    ScriptingObjectPtr created = ScriptingObjectNew(scriptClass);
    if (created.Get() == nullptr)
        return nullptr;
    // Engine wrappers and tracked references alike keep the record in their first field.
    SetScriptingObjectFirstField<void*>(created.Get(), holder);
    holder->SetStrong(created.Get());
    return created.Get();
}

void ReleaseHandleWrapper(ScriptingObjectHandle& holder)
{
    if (ScriptingObject* wrapper = holder.Resolve())
        SetScriptingObjectFirstField<void*>(wrapper, nullptr);
    holder.Release();
}
