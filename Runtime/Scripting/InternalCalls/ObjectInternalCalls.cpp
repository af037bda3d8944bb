#include "Runtime/Scripting/InternalCalls/ObjectInternalCalls.h"

#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Behaviours/CloneObject.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Platform/Quenix/Reflection.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Storage/PersistentManager.h"

#include <vector>

namespace
{
ScriptingObjectPtr WrapperOf(Object* object)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(object));
}

Transform& UnwrapTransformArgument(ScriptingObject* parent)
{
    Object* native = ManagedObjectNativePointer(parent);
    if (native == nullptr || !native->Is<Transform>())
        ThrowNullReferenceException();
    return static_cast<Transform&>(*native);
}

void PlaceClone(Object* clone, const Vector3f& position, const Quaternionf& rotation)
{
    GameObject* gameObject = nullptr;
    if (clone != nullptr && clone->Is<GameObject>())
        gameObject = static_cast<GameObject*>(clone);
    else if (clone != nullptr && clone->Is<Velta::Component>())
        gameObject = static_cast<Velta::Component*>(clone)->GetGameObject();
    if (gameObject == nullptr)
        return;
    if (Velta::Component* transform = gameObject->QueryTransform())
        static_cast<Transform*>(transform)->SetWorldPositionAndRotation(position, rotation);
}

// Mode 1's test: not loaded from an asset file, and a game object (or a component's game
// object) active in the hierarchy. Script behaviours come with their family.
bool IsSceneObjectInPlay(const Object& object)
{
    if (object.IsPersistent())
        return false;
    if (object.Is<GameObject>())
        return static_cast<const GameObject&>(object).IsActiveInHierarchy();
    if (object.Is<Velta::Component>())
    {
        const GameObject* gameObject = static_cast<const Velta::Component&>(object).GetGameObject();
        return gameObject != nullptr && gameObject->IsActiveInHierarchy();
    }
    return true;
}

void DisableBehavioursOf(GameObject& gameObject)
{
    for (std::size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velta::Component& component = gameObject.GetComponentAt(i);
        if (component.Is<Behaviour>())
            static_cast<Behaviour&>(component).SetEnabled(false);
    }
}

const InternalCallEntry kObjectInternalCalls[] = {
    {"VeltaEngine.Object::Internal_CloneSingle", reinterpret_cast<const void*>(&Object_Internal_CloneSingle)},
    {"VeltaEngine.Object::Internal_CloneSingleWithParent",
     reinterpret_cast<const void*>(&Object_Internal_CloneSingleWithParent)},
    {"VeltaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
     reinterpret_cast<const void*>(&Object_INTERNAL_CALL_Internal_InstantiateSingle)},
    {"VeltaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingleWithParent",
     reinterpret_cast<const void*>(&Object_INTERNAL_CALL_Internal_InstantiateSingleWithParent)},
    {"VeltaEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject",
     reinterpret_cast<const void*>(&Object_GetOffsetOfInstanceIDInCPlusPlusObject)},
    {"VeltaEngine.Object::EnsureRunningOnMainThread", reinterpret_cast<const void*>(&Object_EnsureRunningOnMainThread)},
    {"VeltaEngine.Object::Destroy", reinterpret_cast<const void*>(&Object_Destroy)},
    {"VeltaEngine.Object::DestroyObject", reinterpret_cast<const void*>(&Object_Destroy)},
    {"VeltaEngine.Object::DestroyImmediate", reinterpret_cast<const void*>(&Object_DestroyImmediate)},
    {"VeltaEngine.Object::get_name", reinterpret_cast<const void*>(&Object_get_name)},
    {"VeltaEngine.Object::set_name", reinterpret_cast<const void*>(&Object_set_name)},
    {"VeltaEngine.Object::get_hideFlags", reinterpret_cast<const void*>(&Object_get_hideFlags)},
    {"VeltaEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&Object_set_hideFlags)},
    {"VeltaEngine.Object::DontDestroyOnLoad", reinterpret_cast<const void*>(&Object_DontDestroyOnLoad)},
    {"VeltaEngine.Object::ToString", reinterpret_cast<const void*>(&Object_ToString)},
    {"VeltaEngine.Object::FindObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType)},
    {"VeltaEngine.Object::FindSceneObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType)},
    {"VeltaEngine.Object::FindObjectsOfTypeIncludingAssets",
     reinterpret_cast<const void*>(&Object_FindObjectsOfTypeIncludingAssets)},
    {"VeltaEngine.Object::DoesObjectWithInstanceIDExist",
     reinterpret_cast<const void*>(&Object_DoesObjectWithInstanceIDExist)},
};
} // namespace

Object& UnwrapObjectSelf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr)
        ThrowNullReferenceException();
    return *native;
}

ScriptingObjectPtr Object_Internal_CloneSingle(ScriptingObject* data)
{
    return WrapperOf(CloneObject(UnwrapObjectSelf(data)));
}

ScriptingObjectPtr Object_Internal_CloneSingleWithParent(ScriptingObject* data, ScriptingObject* parent,
                                                         bool worldPositionStays)
{
    Object& source = UnwrapObjectSelf(data);
    Transform& parentTransform = UnwrapTransformArgument(parent);
    return WrapperOf(CloneObject(source, parentTransform, worldPositionStays));
}

ScriptingObjectPtr Object_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObject* data, const Vector3f* position,
                                                                   const Quaternionf* rotation)
{
    Object* clone = CloneObject(UnwrapObjectSelf(data));
    PlaceClone(clone, *position, *rotation);
    return WrapperOf(clone);
}

ScriptingObjectPtr Object_INTERNAL_CALL_Internal_InstantiateSingleWithParent(ScriptingObject* data,
                                                                             ScriptingObject* parent,
                                                                             const Vector3f* position,
                                                                             const Quaternionf* rotation)
{
    Object& source = UnwrapObjectSelf(data);
    Transform& parentTransform = UnwrapTransformArgument(parent);
    Object* clone = CloneObject(source, parentTransform, true);
    PlaceClone(clone, *position, *rotation);
    return WrapperOf(clone);
}

std::int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return static_cast<std::int32_t>(InstanceIdFieldOffset());
}

void Object_EnsureRunningOnMainThread()
{
    if (!ScriptingIsMainThread())
        RaiseEngineException("EnsureRunningOnMainThread can only be called from the main thread");
}

void Object_Destroy(ScriptingObject* object, float delay)
{
    ScriptingDestroyDelayed(ManagedObjectInstanceId(object), delay);
}

void Object_DestroyImmediate(ScriptingObject* object, bool)
{
    ScriptingDestroyImmediate(ManagedObjectNativePointer(object));
}

ScriptingObjectPtr Object_get_name(ScriptingObject* self)
{
    return ScriptingStringNew(UnwrapObjectSelf(self).GetName());
}

void Object_set_name(ScriptingObject* self, ScriptingObject* value)
{
    Object& native = UnwrapObjectSelf(self);
    native.SetName(ScriptingStringTobasic_string(value).c_str());
}

std::int32_t Object_get_hideFlags(ScriptingObject* self)
{
    return static_cast<std::int32_t>(UnwrapObjectSelf(self).GetHideFlags());
}

void Object_set_hideFlags(ScriptingObject* self, std::int32_t value)
{
    UnwrapObjectSelf(self).SetHideFlags(static_cast<std::uint32_t>(value));
}

void Object_DontDestroyOnLoad(ScriptingObject* object)
{
    if (Object* native = ManagedObjectNativePointer(object))
        MoveToDontDestroyOnLoadScene(*native);
}

ScriptingObjectPtr Object_ToString(ScriptingObject* self)
{
    return ScriptingStringNew(ObjectToDisplayString(ManagedObjectNativePointer(self)).c_str());
}

bool Object_DoesObjectWithInstanceIDExist(std::int32_t instanceId)
{
    if (instanceId == 0)
        return false;
    LockObjectMap();
    const InstanceIdMap* map = GetInstanceIdMap();
    const bool inMap = map != nullptr && map->Find(instanceId) != nullptr;
    UnlockObjectMap();
    if (inMap)
        return true;
    PersistentManager* persistent = PersistentManagerInstance();
    return persistent != nullptr && persistent->IsObjectAvailableOnDisk(instanceId);
}

ScriptingObjectPtr Object_FindObjectsOfType(ScriptingObject* type)
{
    return FindAllObjectsOfType(type, 1);
}

ScriptingObjectPtr Object_FindObjectsOfTypeIncludingAssets(ScriptingObject* type)
{
    return FindAllObjectsOfType(type, 0);
}

ScriptingObjectPtr FindAllObjectsOfType(ScriptingObject* type, int mode)
{
    const ScriptingClass* scriptClass = Quenix::ClassFromType(type);
    if (scriptClass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const TypeRecord* nativeType = FindNativeTypeForScriptClass(scriptClass);
    if (nativeType == nullptr)
    {
        ErrorString(FormatString("FindAllObjectsOfType: The type has to be derived from VeltaEngine.Object. Type is %s.",
                                 ScriptingClassName(scriptClass)));
        return nullptr;
    }
    std::vector<Object*> objects;
    CollectObjectsOfTypeRecord(*nativeType, objects, true);
    std::vector<ScriptingObject*> kept;
    for (Object* object : objects)
    {
        if (mode != 2 && (object->GetHideFlags() & 4u) != 0)
            continue;
        if (mode == 1 && !IsSceneObjectInPlay(*object))
            continue;
        ScriptingObject* wrapper = GetOrCreateManagedWrapper(object);
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingClassOfObject(wrapper), scriptClass))
            kept.push_back(wrapper);
    }
    return ScriptingArrayFromObjects(kept.data(), static_cast<std::int32_t>(kept.size()), scriptClass);
}

void ScriptingDestroyDelayed(std::int32_t instanceId, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if "
                    "you really want to destroy something in edit mode. Since this will destroy objects "
                    "permanently.");
        return;
    }
    Object* object = InstanceIdToObject(instanceId);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->Is<Behaviour>())
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->Is<GameObject>())
        {
            auto* gameObject = static_cast<GameObject*>(object);
            DisableBehavioursOf(*gameObject);
            if (Velta::Component* transform = gameObject->QueryTransform())
            {
                auto* parent = static_cast<Transform*>(transform);
                for (std::size_t i = 0; i < parent->GetChildCount(); ++i)
                    if (GameObject* child = parent->GetChild(i)->GetGameObject())
                        DisableBehavioursOf(*child);
            }
        }
    }
    if (!CheckDestroyAllowed(object))
        return;
    DestroyObjectDelayed(object, delay);
}

void ScriptingDestroyImmediate(Object* object)
{
    if (object == nullptr || !CheckDestroyAllowed(object))
        return;
    DestroyObjectChecked(object, false);
}

void RegisterObjectInternalCalls()
{
    ScriptingAddInternalCalls(kObjectInternalCalls);
}
