#include "ScriptApi/VeltaEngine/Component.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Transform.h"

namespace VeltaEngine
{
using Quenix::Ref;
using Quenix::String;

namespace
{
using ObjectResult = Ref<Quenix::Object>;
} // namespace

Ref<GameObject> Component::RequireGameObject()
{
    Ref<GameObject> gameObject = get_gameObject();
    if (gameObject.Get() == nullptr)
        Quenix::Throw<System::NullReferenceException>();
    return gameObject;
}

Ref<Transform> Component::get_transform()
{
    ObjectResult result = InternalCall<"VeltaEngine.Component::get_transform()",
                                       ObjectResult(Quenix::Object*)>::Invoke(this);
    return Ref<Transform>(static_cast<Transform*>(result.Get()));
}

Ref<GameObject> Component::get_gameObject()
{
    ObjectResult result = InternalCall<"VeltaEngine.Component::get_gameObject()",
                                       ObjectResult(Quenix::Object*)>::Invoke(this);
    return Ref<GameObject>(static_cast<GameObject*>(result.Get()));
}

Ref<Component> Component::GetComponent(Quenix::Object* type)
{
    return RequireGameObject()->GetComponent(type);
}

Ref<Component> Component::GetComponent(const String& type)
{
    ObjectResult result =
        InternalCall<"VeltaEngine.Component::GetComponent(System.String)",
                     ObjectResult(Quenix::Object*, Quenix::Object*)>::Invoke(this, type.Get());
    return Ref<Component>(static_cast<Component*>(result.Get()));
}

Ref<Component> Component::GetComponentInChildren(Quenix::Object* type, bool includeInactive)
{
    return RequireGameObject()->GetComponentInChildren(type, includeInactive);
}

ComponentArray Component::GetComponentsInChildren(Quenix::Object* type, bool includeInactive)
{
    return RequireGameObject()->GetComponentsInChildren(type, includeInactive);
}

Ref<Component> Component::GetComponentInParent(Quenix::Object* type)
{
    return RequireGameObject()->GetComponentInParent(type);
}

ComponentArray Component::GetComponentsInParent(Quenix::Object* type, bool includeInactive)
{
    return RequireGameObject()->GetComponentsInParent(type, includeInactive);
}

ComponentArray Component::GetComponents(Quenix::Object* type)
{
    return RequireGameObject()->GetComponents(type);
}

void Component::GetComponentsForListInternal(Quenix::Object* type, Quenix::Object* list)
{
    InternalCall<"VeltaEngine.Component::GetComponentsForListInternal(System.Type,System.Object)",
                 ObjectResult(Quenix::Object*, Quenix::Object*, Quenix::Object*)>::Invoke(this,
                                                                                          type,
                                                                                          list);
}

String Component::get_tag()
{
    return RequireGameObject()->get_tag();
}

void Component::set_tag(const String& value)
{
    RequireGameObject()->set_tag(value);
}

bool Component::CompareTag(const String& tag)
{
    return InternalCall<"VeltaEngine.Component::CompareTag(System.String)",
                        bool(Quenix::Object*, Quenix::Object*)>::Invoke(this, tag.Get());
}

void Component::SendMessageUpwards(const String& methodName, Quenix::Object* value,
                                   SendMessageOptions options)
{
    InternalCall<
        "VeltaEngine.Component::SendMessageUpwards(System.String,System.Object,VeltaEngine."
        "SendMessageOptions)",
        void(Quenix::Object*, Quenix::Object*, Quenix::Object*,
             std::int32_t)>::Invoke(this, methodName.Get(), value,
                                    static_cast<std::int32_t>(options));
}

void Component::SendMessage(const String& methodName, Quenix::Object* value,
                            SendMessageOptions options)
{
    InternalCall<"VeltaEngine.Component::SendMessage(System.String,System.Object,VeltaEngine."
                 "SendMessageOptions)",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*,
                      std::int32_t)>::Invoke(this, methodName.Get(), value,
                                             static_cast<std::int32_t>(options));
}

void Component::BroadcastMessage(const String& methodName, Quenix::Object* value,
                                 SendMessageOptions options)
{
    InternalCall<"VeltaEngine.Component::BroadcastMessage(System.String,System.Object,VeltaEngine."
                 "SendMessageOptions)",
                 void(Quenix::Object*, Quenix::Object*, Quenix::Object*,
                      std::int32_t)>::Invoke(this, methodName.Get(), value,
                                             static_cast<std::int32_t>(options));
}

const Quenix::ClassInfo& Component::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Component::get_transform>("get_transform"),
        DescribeMethod<&Component::get_gameObject>("get_gameObject"),
    };
    static const ClassInfo info = DescribeClass<Component>("VeltaEngine", "Component", methods);
    return info;
}
} // namespace VeltaEngine
