#include "ScriptApi/VeltaEngine/GameObject.h"

#include "Runtime/Scripting/InternalCalls/GameObjectInternalCalls.h"

#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Transform.h"

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;

namespace
{
using ObjectResult = Ref<Quenix::Object>;

Ref<Component> AsComponentResult(const ObjectResult& result)
{
    return Ref<Component>(static_cast<Component*>(result.Get()));
}
} // namespace

GameObject::GameObject(const String& name)
{
    Internal_CreateGameObject(this, name);
}

GameObject::GameObject(const String& name, const Quenix::Array<Ref<Quenix::Object>>& components)
{
    Internal_CreateGameObject(this, name);
    if (components.IsNull())
    {
        // This object's storage goes with the failed construction; the engine object stays.
        UnbindFailedWrapper(this);
        Quenix::Throw<System::NullReferenceException>();
    }
    for (const Ref<Quenix::Object>& type : components)
        Internal_AddComponentWithType(type.Get());
}

void GameObject::Internal_CreateGameObject(GameObject* self, const String& name)
{
    InternalCall<
        "VeltaEngine.GameObject::Internal_CreateGameObject(VeltaEngine.GameObject,System.String)",
        void(Quenix::Object*, Quenix::Object*)>::Invoke(self, name.Get());
}

Ref<Component> GameObject::Internal_AddComponentWithType(Quenix::Object* type)
{
    return AsComponentResult(
        InternalCall<"VeltaEngine.GameObject::Internal_AddComponentWithType(System.Type)",
                     ObjectResult(Quenix::Object*, Quenix::Object*)>::Invoke(this, type));
}

Ref<Component> GameObject::GetComponent(Quenix::Object* type)
{
    return AsComponentResult(
        InternalCall<"VeltaEngine.GameObject::GetComponent(System.Type)",
                     ObjectResult(Quenix::Object*, Quenix::Object*)>::Invoke(this, type));
}

Ref<Component> GameObject::GetComponentByName(const String& type)
{
    return AsComponentResult(
        InternalCall<"VeltaEngine.GameObject::GetComponentByName(System.String)",
                     ObjectResult(Quenix::Object*, Quenix::Object*)>::Invoke(this, type.Get()));
}

Ref<Component> GameObject::GetComponentInChildren(Quenix::Object* type, bool includeInactive)
{
    return AsComponentResult(
        InternalCall<"VeltaEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)",
                     ObjectResult(Quenix::Object*, Quenix::Object*,
                                  bool)>::Invoke(this, type, includeInactive));
}

Ref<Component> GameObject::GetComponentInParent(Quenix::Object* type)
{
    return AsComponentResult(
        InternalCall<"VeltaEngine.GameObject::GetComponentInParent(System.Type)",
                     ObjectResult(Quenix::Object*, Quenix::Object*)>::Invoke(this, type));
}

ComponentArray GameObject::GetComponents(Quenix::Object* type)
{
    return CastComponentArray<Component>(
        GetComponentsInternal(type, false, false, true, false, nullptr));
}

ComponentArray GameObject::GetComponentsInChildren(Quenix::Object* type, bool includeInactive)
{
    return CastComponentArray<Component>(
        GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

ComponentArray GameObject::GetComponentsInParent(Quenix::Object* type, bool includeInactive)
{
    return CastComponentArray<Component>(
        GetComponentsInternal(type, false, true, includeInactive, true, nullptr));
}

Ref<Quenix::Object> GameObject::GetComponentsInternal(Quenix::Object* type,
                                                      bool arrayOfRequestedType, bool recursive,
                                                      bool includeInactive, bool parents,
                                                      Quenix::Object* resultList)
{
    return InternalCall<
        "VeltaEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,"
        "System.Boolean,System.Boolean,System.Object)",
        ObjectResult(Quenix::Object*, Quenix::Object*, bool, bool, bool, bool,
                     Quenix::Object*)>::Invoke(this, type, arrayOfRequestedType, recursive,
                                               includeInactive, parents, resultList);
}

Ref<Transform> GameObject::get_transform()
{
    ObjectResult result = InternalCall<"VeltaEngine.GameObject::get_transform()",
                                       ObjectResult(Quenix::Object*)>::Invoke(this);
    return Ref<Transform>(static_cast<Transform*>(result.Get()));
}

std::int32_t GameObject::get_layer()
{
    return InternalCall<"VeltaEngine.GameObject::get_layer()",
                        std::int32_t(Quenix::Object*)>::Invoke(this);
}

void GameObject::set_layer(std::int32_t value)
{
    InternalCall<"VeltaEngine.GameObject::set_layer(System.Int32)",
                 void(Quenix::Object*, std::int32_t)>::Invoke(this, value);
}

void GameObject::SetActive(bool value)
{
    InternalCall<"VeltaEngine.GameObject::SetActive(System.Boolean)",
                 void(Quenix::Object*, bool)>::Invoke(this, value);
}

bool GameObject::get_activeSelf()
{
    return InternalCall<"VeltaEngine.GameObject::get_activeSelf()", bool(Quenix::Object*)>::Invoke(
        this);
}

bool GameObject::get_activeInHierarchy()
{
    return InternalCall<"VeltaEngine.GameObject::get_activeInHierarchy()",
                        bool(Quenix::Object*)>::Invoke(this);
}

String GameObject::get_tag()
{
    ObjectResult text =
        InternalCall<"VeltaEngine.GameObject::get_tag()", ObjectResult(Quenix::Object*)>::Invoke(
            this);
    return String(static_cast<Quenix::StringObject*>(text.Get()));
}

void GameObject::set_tag(const String& value)
{
    InternalCall<"VeltaEngine.GameObject::set_tag(System.String)",
                 void(Quenix::Object*, Quenix::Object*)>::Invoke(this, value.Get());
}

void GameObject::SendMessage(const String& methodName, Quenix::Object* value,
                             SendMessageOptions options)
{
    InternalCall<"VeltaEngine.GameObject::SendMessage(System.String,System.Object,VeltaEngine."
                 "SendMessageOptions)",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*,
                      std::int32_t)>::Invoke(this, methodName.Get(), value,
                                             static_cast<std::int32_t>(options));
}

void GameObject::BroadcastMessage(const String& methodName, Quenix::Object* parameter,
                                  SendMessageOptions options)
{
    InternalCall<"VeltaEngine.GameObject::BroadcastMessage(System.String,System.Object,VeltaEngine."
                 "SendMessageOptions)",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*,
                      std::int32_t)>::Invoke(this, methodName.Get(), parameter,
                                             static_cast<std::int32_t>(options));
}

Ref<GameObject> GameObject::Find(const String& name)
{
    ObjectResult result = InternalCall<"VeltaEngine.GameObject::Find(System.String)",
                                       ObjectResult(Quenix::Object*)>::Invoke(name.Get());
    return Ref<GameObject>(static_cast<GameObject*>(result.Get()));
}

const Quenix::ClassInfo& GameObject::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&GameObject::get_transform>("get_transform"),
        DescribeMethod<&GameObject::get_layer>("get_layer"),
        DescribeMethod<&GameObject::set_layer>("set_layer"),
        DescribeMethod<&GameObject::SetActive>("SetActive"),
        DescribeMethod<&GameObject::get_activeSelf>("get_activeSelf"),
        DescribeMethod<&GameObject::Find>("Find"),
    };
    static const ClassInfo info = DescribeClass<GameObject>("VeltaEngine", "GameObject", methods);
    return info;
}
} // namespace VeltaEngine
