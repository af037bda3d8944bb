#pragma once

#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
// The script-side handle of an engine game object. Constructing one with a name creates the
// engine object (with its Transform) and binds this object as its wrapper; a null name gives
// the engine's default name, so New<GameObject>(String()) is script code's `new GameObject()`.
// The parameterless C++ constructor makes the unbound wrapper that the bridge binds to an
// existing engine object, and creates nothing.
class GameObject : public Object
{
    QUENIX_CLASS(GameObject, Object);

public:
    GameObject() = default;
    explicit GameObject(const Quenix::String& name);
    // The components are added in order, results dropped; a null array raises
    // NullReferenceException once the object exists.
    GameObject(const Quenix::String& name,
               const Quenix::Array<Quenix::Ref<Quenix::Object>>& components);

    static void Internal_CreateGameObject(GameObject* self, const Quenix::String& name);
    Quenix::Ref<Component> AddComponent(Quenix::Object* type)
    {
        return Internal_AddComponentWithType(type);
    }
    Quenix::Ref<Component> Internal_AddComponentWithType(Quenix::Object* type);

    Quenix::Ref<Component> GetComponent(Quenix::Object* type);
    // Inline: GetComponent<T> runs through it every frame.
    void GetComponentFastPath(Quenix::Object* type, void* slotEnd)
    {
        InternalCall<"VeltaEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)",
                     void(Quenix::Object*, Quenix::Object*, void*)>::Invoke(this, type, slotEnd);
    }
    Quenix::Ref<Component> GetComponentByName(const Quenix::String& type);
    Quenix::Ref<Component> GetComponent(const Quenix::String& type)
    {
        return GetComponentByName(type);
    }
    Quenix::Ref<Component> GetComponentInChildren(Quenix::Object* type, bool includeInactive);
    Quenix::Ref<Component> GetComponentInParent(Quenix::Object* type);
    ComponentArray GetComponents(Quenix::Object* type);
    ComponentArray GetComponentsInChildren(Quenix::Object* type, bool includeInactive);
    ComponentArray GetComponentsInParent(Quenix::Object* type, bool includeInactive);
    Quenix::Ref<Quenix::Object> GetComponentsInternal(Quenix::Object* type,
                                                      bool arrayOfRequestedType, bool recursive,
                                                      bool includeInactive, bool parents,
                                                      Quenix::Object* resultList);

    Quenix::Ref<Transform> get_transform();
    std::int32_t get_layer();
    void set_layer(std::int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    Quenix::String get_tag();
    void set_tag(const Quenix::String& value);

    void SendMessage(const Quenix::String& methodName, Quenix::Object* value,
                     SendMessageOptions options);
    void SendMessage(const Quenix::String& methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    void BroadcastMessage(const Quenix::String& methodName, Quenix::Object* parameter,
                          SendMessageOptions options);
    void BroadcastMessage(const Quenix::String& methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }

    static Quenix::Ref<GameObject> Find(const Quenix::String& name);
    Quenix::Ref<GameObject> get_gameObject() { return Quenix::Ref<GameObject>(this); }

    // The generic forms: typeof(T), the form above, and the result as T.
    template <class T>
    Quenix::Ref<T> GetComponent()
    {
        Quenix::Object* slot[2] = {nullptr, nullptr};
        GetComponentFastPath(TypeObjectOf<T>(), &slot[1]);
        return Quenix::Ref<T>(static_cast<T*>(slot[0]));
    }
    // Null when the engine adds nothing or something that is not a T; never a cast failure.
    template <class T>
    Quenix::Ref<T> AddComponent()
    {
        return AsComponent<T>(AddComponent(TypeObjectOf<T>()));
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
    Quenix::Array<Quenix::Ref<T>> GetComponents()
    {
        return CastComponentArray<T>(
            GetComponentsInternal(TypeObjectOf<T>(), true, false, true, false, nullptr));
    }
    template <class T>
    Quenix::Array<Quenix::Ref<T>> GetComponentsInChildren(bool includeInactive = false)
    {
        return CastComponentArray<T>(
            GetComponentsInternal(TypeObjectOf<T>(), true, true, includeInactive, false, nullptr));
    }
    template <class T>
    Quenix::Array<Quenix::Ref<T>> GetComponentsInParent(bool includeInactive = false)
    {
        return CastComponentArray<T>(
            GetComponentsInternal(TypeObjectOf<T>(), true, true, includeInactive, true, nullptr));
    }
    template <class T>
    void GetComponentsIntoList(const Quenix::List<Quenix::Ref<T>>& results)
    {
        GetComponentsInternal(TypeObjectOf<T>(), false, false, true, false, results.Get());
    }
    template <class T>
    void GetComponentsInChildrenIntoList(bool includeInactive,
                                         const Quenix::List<Quenix::Ref<T>>& results)
    {
        GetComponentsInternal(TypeObjectOf<T>(), true, true, includeInactive, false, results.Get());
    }
    template <class T>
    void GetComponentsInParentIntoList(bool includeInactive,
                                       const Quenix::List<Quenix::Ref<T>>& results)
    {
        GetComponentsInternal(TypeObjectOf<T>(), true, true, includeInactive, true, results.Get());
    }
};

template <class T>
Quenix::Array<Quenix::Ref<T>> Component::GetComponents()
{
    return RequireGameObject()->template GetComponents<T>();
}

template <class T>
Quenix::Array<Quenix::Ref<T>> Component::GetComponentsInChildren(bool includeInactive)
{
    return RequireGameObject()->template GetComponentsInChildren<T>(includeInactive);
}

template <class T>
Quenix::Array<Quenix::Ref<T>> Component::GetComponentsInParent(bool includeInactive)
{
    return RequireGameObject()->template GetComponentsInParent<T>(includeInactive);
}

template <class T>
void Component::GetComponentsInChildrenIntoList(bool includeInactive,
                                                const Quenix::List<Quenix::Ref<T>>& results)
{
    RequireGameObject()->template GetComponentsInChildrenIntoList<T>(includeInactive, results);
}

template <class T>
void Component::GetComponentsInParentIntoList(bool includeInactive,
                                              const Quenix::List<Quenix::Ref<T>>& results)
{
    RequireGameObject()->template GetComponentsInParentIntoList<T>(includeInactive, results);
}
} // namespace VeltaEngine
