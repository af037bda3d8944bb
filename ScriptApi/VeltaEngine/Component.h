#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/List.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace VeltaEngine
{
class GameObject;
class Transform;

// A message that no component receives is not reported whatever the option says.
enum class SendMessageOptions : std::int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// The script-side handle of an engine component. It holds no fields of its own; every member
// that goes through the game object fetches it first, so a destroyed component raises
// NullReferenceException there, before any search runs.
class Component : public Object
{
    QUENIX_CLASS(Component, Object);

public:
    Component() = default;

    Quenix::Ref<Transform> get_transform();
    Quenix::Ref<GameObject> get_gameObject();

    Quenix::Ref<Component> GetComponent(Quenix::Object* type);
    // Inline: GetComponent<T> runs through it every frame.
    void GetComponentFastPath(Quenix::Object* type, void* slotEnd)
    {
        InternalCall<"VeltaEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
                     void(Quenix::Object*, Quenix::Object*, void*)>::Invoke(this, type, slotEnd);
    }
    Quenix::Ref<Component> GetComponent(const Quenix::String& type);
    Quenix::Ref<Component> GetComponentInChildren(Quenix::Object* type, bool includeInactive);
    Quenix::Ref<Component> GetComponentInChildren(Quenix::Object* type)
    {
        return GetComponentInChildren(type, false);
    }
    ComponentArray GetComponentsInChildren(Quenix::Object* type)
    {
        return GetComponentsInChildren(type, false);
    }
    ComponentArray GetComponentsInChildren(Quenix::Object* type, bool includeInactive);
    Quenix::Ref<Component> GetComponentInParent(Quenix::Object* type);
    ComponentArray GetComponentsInParent(Quenix::Object* type)
    {
        return GetComponentsInParent(type, false);
    }
    ComponentArray GetComponentsInParent(Quenix::Object* type, bool includeInactive);
    ComponentArray GetComponents(Quenix::Object* type);
    void GetComponentsForListInternal(Quenix::Object* type, Quenix::Object* list);
    void GetComponentsIntoList(Quenix::Object* type,
                               const Quenix::List<Quenix::Ref<Component>>& results)
    {
        GetComponentsForListInternal(type, results.Get());
    }

    Quenix::String get_tag();
    void set_tag(const Quenix::String& value);
    bool CompareTag(const Quenix::String& tag);

    void SendMessageUpwards(const Quenix::String& methodName, Quenix::Object* value,
                            SendMessageOptions options);
    void SendMessageUpwards(const Quenix::String& methodName, Quenix::Object* value)
    {
        SendMessageUpwards(methodName, value, SendMessageOptions::RequireReceiver);
    }
    void SendMessageUpwards(const Quenix::String& methodName)
    {
        SendMessageUpwards(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void SendMessageUpwards(const Quenix::String& methodName, SendMessageOptions options)
    {
        SendMessageUpwards(methodName, nullptr, options);
    }
    void SendMessage(const Quenix::String& methodName, Quenix::Object* value,
                     SendMessageOptions options);
    void SendMessage(const Quenix::String& methodName, Quenix::Object* value)
    {
        SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    void SendMessage(const Quenix::String& methodName)
    {
        SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void SendMessage(const Quenix::String& methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    void BroadcastMessage(const Quenix::String& methodName, Quenix::Object* value,
                          SendMessageOptions options);
    void BroadcastMessage(const Quenix::String& methodName, Quenix::Object* value)
    {
        BroadcastMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    void BroadcastMessage(const Quenix::String& methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void BroadcastMessage(const Quenix::String& methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }

    // The generic forms: typeof(T), the form above, and the result as T.
    template <class T>
    Quenix::Ref<T> GetComponent()
    {
        Quenix::Object* slot[2] = {nullptr, nullptr};
        GetComponentFastPath(TypeObjectOf<T>(), &slot[1]);
        return Quenix::Ref<T>(static_cast<T*>(slot[0]));
    }
    template <class T>
    Quenix::Ref<T> GetComponentInChildren(bool includeInactive = false)
    {
        return CastComponent<T>(GetComponentInChildren(TypeObjectOf<T>(), includeInactive));
    }
    template <class T>
    Quenix::Ref<T> GetComponentInParent()
    {
        return CastComponent<T>(GetComponentInParent(TypeObjectOf<T>()));
    }
    template <class T>
    Quenix::Array<Quenix::Ref<T>> GetComponents();
    template <class T>
    Quenix::Array<Quenix::Ref<T>> GetComponentsInChildren(bool includeInactive = false);
    template <class T>
    Quenix::Array<Quenix::Ref<T>> GetComponentsInParent(bool includeInactive = false);
    template <class T>
    void GetComponentsIntoList(const Quenix::List<Quenix::Ref<T>>& results)
    {
        GetComponentsForListInternal(TypeObjectOf<T>(), results.Get());
    }
    template <class T>
    void GetComponentsInChildrenIntoList(bool includeInactive,
                                         const Quenix::List<Quenix::Ref<T>>& results);
    template <class T>
    void GetComponentsInChildrenIntoList(const Quenix::List<Quenix::Ref<T>>& results)
    {
        GetComponentsInChildrenIntoList<T>(false, results);
    }
    template <class T>
    void GetComponentsInParentIntoList(bool includeInactive,
                                       const Quenix::List<Quenix::Ref<T>>& results);

private:
    // The game object, or NullReferenceException when there is none.
    Quenix::Ref<GameObject> RequireGameObject();
};
} // namespace VeltaEngine
