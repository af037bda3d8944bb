#pragma once

#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Events/ListenerCall.h"
#include "ScriptApi/VeltaEngine/Events/ListenerCallList.h"
#include "ScriptApi/VeltaEngine/Events/SerializedListener.h"

namespace VeltaEngine::Events
{
// An event of serialized listeners (turned into calls at the first invocation after loading)
// and runtime listeners (added by code), called in that order.
class VeltaEventBase : public Quenix::Object
{
    QUENIX_CLASS(VeltaEventBase, Quenix::Object);

public:
    VeltaEventBase();

    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    virtual const Quenix::MethodInfo* FindEventDefinedMethod(const Quenix::String& name,
                                                             Quenix::Object* target) = 0;
    virtual Quenix::Ref<ListenerCallBase> MakeCall(Quenix::Object* target,
                                                   const Quenix::MethodInfo* method) = 0;

    const Quenix::MethodInfo* FindMethodFor(SerializedListener* listener);
    const Quenix::MethodInfo* FindMethodByMode(const Quenix::String& name, Quenix::Object* target,
                                               ListenerArgumentMode mode,
                                               const Quenix::ClassInfo* argumentType);
    void MarkPersistentDirty();
    void RebuildPersistentIfDirty();
    void AddCall(const Quenix::Ref<ListenerCallBase>& call) { callList->AddListener(call); }
    void RemoveListener(Quenix::Object* target, const Quenix::MethodInfo* method)
    {
        callList->RemoveListener(target, method);
    }
    void Invoke(const ArgumentArray& arguments);
    Quenix::String ToString() override;

    // The instance method of that name whose parameters are exactly those classes, searched from
    // the target's class up to (not including) the root object class; null when none.
    static const Quenix::MethodInfo*
    FindListenerMethod(Quenix::Object* target, const Quenix::String& name,
                       const Quenix::ClassInfo* const* argumentTypes, std::uint32_t argumentCount);

    Quenix::Ref<ListenerCallList> callList;
    Quenix::Ref<SerializedListenerGroup> persistentGroup;
    Quenix::String eventTypeName;
    bool callsDirty = true;
};

// An event without arguments.
class PlainEvent final : public VeltaEventBase
{
    QUENIX_CLASS(PlainEvent, VeltaEventBase);

public:
    PlainEvent() : argumentArray(ArgumentArray::New(0)) {}

    void AddListener(const PlainCallback& callback) { AddCall(MakeCallFromCallback(callback)); }
    void RemoveListener(const PlainCallback& callback)
    {
        VeltaEventBase::RemoveListener(callback.Target().Get(), callback.Method());
    }
    static Quenix::Ref<ListenerCallBase> MakeCallFromCallback(const PlainCallback& callback);
    const Quenix::MethodInfo* FindEventDefinedMethod(const Quenix::String& name,
                                                     Quenix::Object* target) override;
    Quenix::Ref<ListenerCallBase> MakeCall(Quenix::Object* target,
                                           const Quenix::MethodInfo* method) override;
    void Invoke() { VeltaEventBase::Invoke(argumentArray); }

    ArgumentArray argumentArray;
};

// An event with one argument of type T (bool, int, float, Color, Vector2 or a handle).
template <class T>
class TypedEvent final : public VeltaEventBase
{
    QUENIX_CLASS(TypedEvent, VeltaEventBase);

public:
    TypedEvent() : argumentArray(ArgumentArray::New(1)) {}

    void AddListener(const TypedCallback<T>& callback) { AddCall(MakeCallFromCallback(callback)); }
    void RemoveListener(const TypedCallback<T>& callback)
    {
        VeltaEventBase::RemoveListener(callback.Target().Get(), callback.Method());
    }
    static Quenix::Ref<ListenerCallBase> MakeCallFromCallback(const TypedCallback<T>& callback)
    {
        return Quenix::Ref<ListenerCallBase>(Quenix::New<RuntimeListenerCall1<T>>(callback));
    }
    const Quenix::MethodInfo* FindEventDefinedMethod(const Quenix::String& name,
                                                     Quenix::Object* target) override
    {
        const Quenix::ClassInfo* types[] = {&Quenix::ClassOf<T>()};
        return FindListenerMethod(target, name, types, 1);
    }
    Quenix::Ref<ListenerCallBase> MakeCall(Quenix::Object* target,
                                           const Quenix::MethodInfo* method) override
    {
        return Quenix::Ref<ListenerCallBase>(Quenix::New<RuntimeListenerCall1<T>>(target, method));
    }
    void Invoke(const T& value)
    {
        argumentArray[0] = Quenix::Box(value);
        VeltaEventBase::Invoke(argumentArray);
    }

    ArgumentArray argumentArray;
};

// An event with two to four arguments: its serialized listeners' calls only.
template <class... T>
class TypedEventN final : public VeltaEventBase
{
    QUENIX_CLASS(TypedEventN, VeltaEventBase);

public:
    TypedEventN() : argumentArray(ArgumentArray::New(static_cast<std::int32_t>(sizeof...(T)))) {}

    const Quenix::MethodInfo* FindEventDefinedMethod(const Quenix::String& name,
                                                     Quenix::Object* target) override
    {
        const Quenix::ClassInfo* types[] = {&Quenix::ClassOf<T>()...};
        return FindListenerMethod(target, name, types, static_cast<std::uint32_t>(sizeof...(T)));
    }
    Quenix::Ref<ListenerCallBase> MakeCall(Quenix::Object* target,
                                           const Quenix::MethodInfo* method) override
    {
        return Quenix::Ref<ListenerCallBase>(
            Quenix::New<RuntimeListenerCallN<T...>>(target, method));
    }

    ArgumentArray argumentArray;
};

template <class... T>
const Quenix::ClassInfo& TypedEventN<T...>::DescribeQuenixClass()
{
    static const char* const kNames[] = {"TypedEvent`2", "TypedEvent`3", "TypedEvent`4"};
    static_assert(sizeof...(T) >= 2 && sizeof...(T) <= 4,
                  "the multi-argument events take two to four arguments");
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<TypedEventN<T...>>("VeltaEngine.Events", kNames[sizeof...(T) - 2]);
    return info;
}

template <class T>
const Quenix::ClassInfo& TypedEvent<T>::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<TypedEvent<T>>("VeltaEngine.Events", "TypedEvent`1");
    return info;
}
} // namespace VeltaEngine::Events
