#include "ScriptApi/VeltaEngine/Object.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Quaternion.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstring>

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;
using namespace Quenix::Literals;

namespace
{
// The one engine class that cannot be placed in a scene with a position and rotation: script
// data objects live only as assets and have no transform.
bool IsRefusedForPlacement(Object* source)
{
    return Quenix::IsInstanceOf(source, &ScriptableObject::StaticClass());
}

// Objects cross internal calls as their runtime objects; results come back counted.
Quenix::Object* AsRuntimeObject(const Ref<Object>& object)
{
    return object.Get();
}
} // namespace

bool Object::CompareObjects(Object* a, Object* b)
{
    if (a == nullptr && b == nullptr)
        return true;
    if (b == nullptr)
        return !IsNativeObjectAlive(a);
    if (a == nullptr)
        return !IsNativeObjectAlive(b);
    return a == b;
}

void Object::CheckNullArgument(Quenix::Object* argument, const String& message)
{
    if (argument == nullptr)
        Quenix::Throw<System::ArgumentException>(message);
}

bool Object::Equals(Quenix::Object* other)
{
    Object* engineObject =
        Quenix::IsInstanceOf(other, &StaticClass()) ? static_cast<Object*>(other) : nullptr;
    if (IsSameObject(engineObject, nullptr) && other != nullptr && engineObject == nullptr)
        return false;
    return CompareObjects(this, engineObject);
}

std::int32_t Object::GetHashCode()
{
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    const std::uint32_t identity = static_cast<std::uint32_t>((address >> 3) & 0x1FFFFFFFu);
    return static_cast<std::int32_t>(identity * 2654435761u);
}

std::int32_t Object::ReadInstanceId()
{
    if (m_NativeObject == nullptr)
        return 0;
    std::int32_t offset = __atomic_load_n(&instanceIdOffset, __ATOMIC_RELAXED);
    if (offset == -1)
    {
        offset = InternalCall<"VeltaEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()",
                              std::int32_t()>::Invoke();
        __atomic_store_n(&instanceIdOffset, offset, __ATOMIC_RELAXED);
    }
    std::int32_t id;
    std::memcpy(&id, static_cast<const char*>(m_NativeObject) + offset, sizeof(id));
    return id;
}

String Object::ToString()
{
    Ref<Quenix::Object> text = InternalCall<"VeltaEngine.Object::ToString()",
                                            Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this);
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

String Object::get_name()
{
    Ref<Quenix::Object> text = InternalCall<"VeltaEngine.Object::get_name()",
                                            Ref<Quenix::Object>(Quenix::Object*)>::Invoke(this);
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

void Object::set_name(const String& value)
{
    InternalCall<"VeltaEngine.Object::set_name(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

HideFlags Object::get_hideFlags()
{
    return static_cast<HideFlags>(
        InternalCall<"VeltaEngine.Object::get_hideFlags()", std::int32_t(Quenix::Object*)>::Invoke(
            this));
}

void Object::set_hideFlags(HideFlags value)
{
    InternalCall<"VeltaEngine.Object::set_hideFlags(VeltaEngine.HideFlags)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(this,
                                                              static_cast<std::int32_t>(value));
}

Ref<Object> Object::Instantiate(const Ref<Object>& original)
{
    CheckNullArgument(original.Get(), "The Object you want to instantiate is null."_qs);
    return Internal_CloneSingle(original);
}

Ref<Object> Object::Instantiate(const Ref<Object>& original, const Vector3& position,
                                const Quaternion& rotation)
{
    CheckNullArgument(original.Get(), "The Object you want to instantiate is null."_qs);
    if (IsRefusedForPlacement(original.Get()))
        Quenix::Throw<System::ArgumentException>(
            "Cannot place a ScriptableObject in the scene with a position and rotation."_qs);
    return Internal_InstantiateSingle(original, position, rotation);
}

Ref<Object> Object::Instantiate(const Ref<Object>& original, const Vector3& position,
                                const Quaternion& rotation, const Ref<Transform>& parent)
{
    if (IsSameObject(reinterpret_cast<Object*>(parent.Get()), nullptr))
        return Internal_InstantiateSingle(original, position, rotation);
    CheckNullArgument(original.Get(), "The Object you want to instantiate is null."_qs);
    return Internal_InstantiateSingleWithParent(original, parent, position, rotation);
}

Ref<Object> Object::Instantiate(const Ref<Object>& original, const Ref<Transform>& parent)
{
    return Instantiate(original, parent, false);
}

Ref<Object> Object::Instantiate(const Ref<Object>& original, const Ref<Transform>& parent,
                                bool worldPositionStays)
{
    if (IsSameObject(reinterpret_cast<Object*>(parent.Get()), nullptr))
        return Internal_CloneSingle(original);
    CheckNullArgument(original.Get(), "The Object you want to instantiate is null."_qs);
    return Internal_CloneSingleWithParent(original, parent, worldPositionStays);
}

void Object::Destroy(const Ref<Object>& obj, float t)
{
    InternalCall<"VeltaEngine.Object::Destroy(VeltaEngine.Object,System.Single)",
                 void(Quenix::Object*, float)>::Invoke(AsRuntimeObject(obj), t);
}

void Object::DestroyImmediate(const Ref<Object>& obj, bool allowDestroyingAssets)
{
    InternalCall<"VeltaEngine.Object::DestroyImmediate(VeltaEngine.Object,System.Boolean)",
                 void(Quenix::Object*, bool)>::Invoke(AsRuntimeObject(obj), allowDestroyingAssets);
}

void Object::DestroyObject(const Ref<Object>& obj, float t)
{
    InternalCall<"VeltaEngine.Object::DestroyObject(VeltaEngine.Object,System.Single)",
                 void(Quenix::Object*, float)>::Invoke(AsRuntimeObject(obj), t);
}

void Object::DontDestroyOnLoad(const Ref<Object>& target)
{
    InternalCall<"VeltaEngine.Object::DontDestroyOnLoad(VeltaEngine.Object)",
                 void(Quenix::Object*)>::Invoke(AsRuntimeObject(target));
}

bool Object::DoesObjectWithInstanceIDExist(std::int32_t instanceId)
{
    return InternalCall<"VeltaEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)",
                        bool(std::int32_t)>::Invoke(instanceId);
}

void Object::EnsureRunningOnMainThread()
{
    InternalCall<"VeltaEngine.Object::EnsureRunningOnMainThread()", void()>::Invoke();
}

Quenix::Array<Ref<Object>> AsObjectArray(const Ref<Quenix::Object>& result)
{
    Quenix::Object* array = result.Get();
    if (array == nullptr || !array->GetClass()->IsArray())
        return nullptr;
    return Quenix::Array<Ref<Object>>(
        Ref<Quenix::ArrayObject>(static_cast<Quenix::ArrayObject*>(array)));
}

Quenix::Array<Ref<Object>> Object::FindObjectsOfType(Quenix::Object* type)
{
    return AsObjectArray(InternalCall<"VeltaEngine.Object::FindObjectsOfType(System.Type)",
                                      Ref<Quenix::Object>(Quenix::Object*)>::Invoke(type));
}

Quenix::Array<Ref<Object>> Object::FindSceneObjectsOfType(Quenix::Object* type)
{
    return AsObjectArray(InternalCall<"VeltaEngine.Object::FindSceneObjectsOfType(System.Type)",
                                      Ref<Quenix::Object>(Quenix::Object*)>::Invoke(type));
}

Quenix::Array<Ref<Object>> Object::FindObjectsOfTypeIncludingAssets(Quenix::Object* type)
{
    return AsObjectArray(
        InternalCall<"VeltaEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)",
                     Ref<Quenix::Object>(Quenix::Object*)>::Invoke(type));
}

Ref<Object> Object::FindFirstObjectOfType(Quenix::Object* type)
{
    const Quenix::Array<Ref<Object>> found = FindObjectsOfType(type);
    if (found.IsNull())
        Quenix::Throw<System::NullReferenceException>();
    return found.Length() == 0 ? nullptr : found[0];
}

Ref<Object> Object::Internal_CloneSingle(const Ref<Object>& data)
{
    Ref<Quenix::Object> clone =
        InternalCall<"VeltaEngine.Object::Internal_CloneSingle(VeltaEngine.Object)",
                     Ref<Quenix::Object>(Quenix::Object*)>::Invoke(AsRuntimeObject(data));
    return Ref<Object>(static_cast<Object*>(clone.Get()));
}

Ref<Object> Object::Internal_CloneSingleWithParent(const Ref<Object>& data,
                                                   const Ref<Transform>& parent,
                                                   bool worldPositionStays)
{
    Ref<Quenix::Object> clone =
        InternalCall<"VeltaEngine.Object::Internal_CloneSingleWithParent(VeltaEngine.Object,"
                     "VeltaEngine.Transform,"
                     "System.Boolean)",
                     Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*,
                                         bool)>::Invoke(AsRuntimeObject(data),
                                                        reinterpret_cast<Quenix::Object*>(
                                                            parent.Get()),
                                                        worldPositionStays);
    return Ref<Object>(static_cast<Object*>(clone.Get()));
}

Ref<Object> Object::Internal_InstantiateSingle(const Ref<Object>& data, Vector3 position,
                                               Quaternion rotation)
{
    Ref<Quenix::Object> clone =
        InternalCall<"VeltaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(VeltaEngine."
                     "Object,VeltaEngine."
                     "Vector3&,VeltaEngine.Quaternion&)",
                     Ref<Quenix::Object>(Quenix::Object*, Vector3*,
                                         Quaternion*)>::Invoke(AsRuntimeObject(data), &position,
                                                               &rotation);
    return Ref<Object>(static_cast<Object*>(clone.Get()));
}

Ref<Object> Object::Internal_InstantiateSingleWithParent(const Ref<Object>& data,
                                                         const Ref<Transform>& parent,
                                                         Vector3 position, Quaternion rotation)
{
    Ref<Quenix::Object> clone = InternalCall<
        "VeltaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingleWithParent(VeltaEngine.Object,"
        "VeltaEngine.Transform,VeltaEngine.Vector3&,VeltaEngine.Quaternion&)",
        Ref<Quenix::Object>(Quenix::Object*, Quenix::Object*, Vector3*,
                            Quaternion*)>::Invoke(AsRuntimeObject(data),
                                                  reinterpret_cast<Quenix::Object*>(parent.Get()),
                                                  &position, &rotation);
    return Ref<Object>(static_cast<Object*>(clone.Get()));
}

const Quenix::ClassInfo& Object::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&Object::instanceIdOffset, "instanceIdOffset", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Object::GetInstanceID>("GetInstanceID"),
        DescribeMethod<&Object::get_name>("get_name"),
        DescribeMethod<&Object::set_name>("set_name"),
        DescribeMethod<static_cast<void (*)(const Ref<Object>&)>(&Object::Destroy)>("Destroy"),
    };
    static const ClassInfo info = DescribeClass<Object>("VeltaEngine", "Object", fields, methods);
    return info;
}
} // namespace VeltaEngine
