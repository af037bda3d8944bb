#pragma once

#include "Platform/Quenix/List.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "ScriptApi/UI/ReusePool.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/Transform.h"

#include <functional>
#include <typeinfo>

namespace VeltaEngine::EventSystems
{
// Sends UI events to the components of a game object that handle them: a handler of the kind T
// is a component implementing the interface T (a behaviour only while active and enabled). Each
// call borrows its lists from pools; handler exceptions are logged and dispatch goes on.
class EventDispatch
{
public:
    using Handlers = Quenix::List<Quenix::Ref<Component>>;
    template <class T>
    using EventFunction = std::function<void(T& handler, const Quenix::Ref<Quenix::Object>& eventData)>;

    // Runs the function on every handler of the object, in component order; true when there
    // was at least one (whether or not it succeeded).
    template <class T>
    static bool Execute(const Quenix::Ref<GameObject>& target, const Quenix::Ref<Quenix::Object>& eventData,
                        const EventFunction<T>& function);
    // Execute on the object and then up its parents: the first object with handlers, or null.
    template <class T>
    static Quenix::Ref<GameObject> ExecuteUpwards(const Quenix::Ref<GameObject>& root,
                                                  const Quenix::Ref<Quenix::Object>& eventData,
                                                  const EventFunction<T>& function);
    template <class T>
    static bool CanHandle(const Quenix::Ref<GameObject>& gameObject);
    // The object or nearest parent that has a handler; null for none (or a null root).
    template <class T>
    static Quenix::Ref<GameObject> FindHandlerUpwards(const Quenix::Ref<GameObject>& root);
    // Appends the object's handlers to the results (nothing for a missing or inactive object);
    // a null list raises ArgumentException.
    template <class T>
    static void CollectHandlers(const Quenix::Ref<GameObject>& gameObject, const Handlers& results);
    template <class T>
    static bool IsReceiver(const Quenix::Ref<Component>& component);
    // The data as T; null raises NullReferenceException, data of another class ArgumentException.
    template <class T>
    static Quenix::Ref<T> CheckEventData(const Quenix::Ref<Quenix::Object>& eventData);

    // The root's transform and its ancestors, nearest first, into the shared chain.
    static void CollectTransformChain(const Quenix::Ref<GameObject>& root);

    static inline Quenix::Ref<UI::ReusePool<Handlers>> s_HandlerListPool;
    static inline Quenix::List<Quenix::Ref<Transform>> s_TransformChain;

private:
    static UI::ReusePool<Handlers>& HandlerListPool();
    static bool IsLive(const Quenix::Ref<GameObject>& gameObject);
    [[noreturn]] static void ThrowNullResults();
    [[noreturn]] static void ThrowWrongEventData(const Quenix::Object& eventData, const Quenix::ClassInfo& wanted);
    static void ReportCastFailure(const Quenix::Object& element, const char* wanted);
    static void ReportHandlerException(Quenix::Object* exception);
};

template <class T>
bool EventDispatch::IsReceiver(const Quenix::Ref<Component>& component)
{
    if (dynamic_cast<T*>(component.Get()) == nullptr)
        return false;
    auto* behaviour = dynamic_cast<Behaviour*>(component.Get());
    if (behaviour == nullptr || !Object::IsNativeObjectAlive(behaviour))
        return true;
    return behaviour->get_isActiveAndEnabled();
}

template <class T>
void EventDispatch::CollectHandlers(const Quenix::Ref<GameObject>& gameObject, const Handlers& results)
{
    if (results.IsNull())
        ThrowNullResults();
    if (!IsLive(gameObject) || !gameObject->get_activeInHierarchy())
        return;
    const Handlers components = UI::SharedListPool<Quenix::Ref<Component>>::Get();
    gameObject->GetComponentsIntoList<Component>(components);
    for (std::int32_t i = 0; i < components.Count(); ++i)
        if (IsReceiver<T>(components[i]))
            results.Add(components[i]);
    UI::SharedListPool<Quenix::Ref<Component>>::Release(components);
}

template <class T>
bool EventDispatch::Execute(const Quenix::Ref<GameObject>& target, const Quenix::Ref<Quenix::Object>& eventData,
                            const EventFunction<T>& function)
{
    const Handlers handlers = HandlerListPool().Get();
    CollectHandlers<T>(target, handlers);
    // The count is read again every round: a handler may change the object's components.
    for (std::int32_t i = 0; i < handlers.Count(); ++i)
    {
        T* handler = dynamic_cast<T*>(handlers[i].Get());
        if (handler == nullptr)
        {
            ReportCastFailure(*handlers[i], typeid(T).name());
            continue;
        }
        try
        {
            if (!function)
                Quenix::detail::ThrowNullReference();
            function(*handler, eventData);
        }
        catch (const Quenix::Thrown<System::Exception>& thrown)
        {
            ReportHandlerException(thrown.Object());
        }
    }
    const bool found = handlers.Count() > 0;
    HandlerListPool().Release(handlers);
    return found;
}

template <class T>
Quenix::Ref<GameObject> EventDispatch::ExecuteUpwards(const Quenix::Ref<GameObject>& root,
                                                      const Quenix::Ref<Quenix::Object>& eventData,
                                                      const EventFunction<T>& function)
{
    CollectTransformChain(root);
    for (std::int32_t i = 0; i < s_TransformChain.Count(); ++i)
    {
        const Quenix::Ref<GameObject> gameObject = s_TransformChain[i]->get_gameObject();
        if (Execute<T>(gameObject, eventData, function))
            return gameObject;
    }
    return nullptr;
}

template <class T>
bool EventDispatch::CanHandle(const Quenix::Ref<GameObject>& gameObject)
{
    const Handlers handlers = HandlerListPool().Get();
    CollectHandlers<T>(gameObject, handlers);
    const bool found = handlers.Count() > 0;
    handlers.Clear();
    HandlerListPool().Release(handlers);
    return found;
}

template <class T>
Quenix::Ref<GameObject> EventDispatch::FindHandlerUpwards(const Quenix::Ref<GameObject>& root)
{
    if (!IsLive(root))
        return nullptr;
    // Bounded by the hierarchy's depth: each step goes one parent up.
    for (Quenix::Ref<Transform> transform = root->get_transform(); transform.Get() != nullptr;
         transform = transform->get_parent())
    {
        const Quenix::Ref<GameObject> gameObject = transform->get_gameObject();
        if (CanHandle<T>(gameObject))
            return gameObject;
    }
    return nullptr;
}

template <class T>
Quenix::Ref<T> EventDispatch::CheckEventData(const Quenix::Ref<Quenix::Object>& eventData)
{
    if (eventData.Get() == nullptr)
        Quenix::detail::ThrowNullReference();
    T* data = dynamic_cast<T*>(eventData.Get());
    if (data == nullptr)
        ThrowWrongEventData(*eventData, T::StaticClass());
    return Quenix::Ref<T>(data);
}
} // namespace VeltaEngine::EventSystems
