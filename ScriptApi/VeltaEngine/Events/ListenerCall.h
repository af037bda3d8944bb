#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/CreateDelegate.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>
#include <utility>

namespace VeltaEngine::Events
{
using ArgumentArray = Quenix::Array<Quenix::Ref<Quenix::Object>>;
using PlainCallback = Quenix::Delegate<void()>;
template <class T>
using TypedCallback = Quenix::Delegate<void(T)>;

// One call of an event: a runtime callback, or a serialized listener turned into one.
class ListenerCallBase : public Quenix::Object
{
    QUENIX_CLASS(ListenerCallBase, Quenix::Object);

public:
    ListenerCallBase() = default;
    // A null target raises ArgumentNullException naming "target", then a null method naming
    // "method".
    ListenerCallBase(Quenix::Object* target, const Quenix::MethodInfo* method);

    virtual void Invoke(const ArgumentArray& arguments) = 0;
    virtual bool Matches(Quenix::Object* target, const Quenix::MethodInfo* method) = 0;

    // False only for a callback whose target is an engine object that is gone.
    static bool AllowInvokeTarget(Quenix::Object* target);
    template <class Signature>
    static bool AllowInvoke(const Quenix::Delegate<Signature>& callback)
    {
        return AllowInvokeTarget(callback.Target().Get());
    }
    // Null or an instance of the class passes; anything else raises ArgumentException naming
    // both classes.
    static void CheckArgumentType(Quenix::Object* value, const Quenix::ClassInfo& expected);
    template <class T>
    static void CheckArgument(Quenix::Object* value)
    {
        CheckArgumentType(value, Quenix::ClassOf<T>());
    }

protected:
    // A callback made from a method record runs through a closure of its own, so the call keeps
    // the method's target and record for the liveness test and for matching.
    template <class Signature>
    bool AllowInvokeCallback(const Quenix::Delegate<Signature>& callback) const
    {
        return m_BoundMethod != nullptr ? AllowInvokeTarget(m_BoundTarget.Get())
                                        : AllowInvoke(callback);
    }
    template <class Signature>
    bool CallbackMatches(const Quenix::Delegate<Signature>& callback, Quenix::Object* target,
                         const Quenix::MethodInfo* method) const
    {
        if (m_BoundMethod != nullptr)
            return m_BoundTarget.Get() == target && m_BoundMethod == method;
        return callback.Target().Get() == target && callback.Method() == method;
    }

    Quenix::Ref<Quenix::Object> m_BoundTarget;
    const Quenix::MethodInfo* m_BoundMethod = nullptr;
};

// The call of a callback without arguments; the event's arguments are ignored.
class RuntimeListenerCall : public ListenerCallBase
{
    QUENIX_CLASS(RuntimeListenerCall, ListenerCallBase);

public:
    RuntimeListenerCall() = default;
    explicit RuntimeListenerCall(const PlainCallback& callback) { AddCallback(callback); }
    RuntimeListenerCall(Quenix::Object* target, const Quenix::MethodInfo* method);

    void AddCallback(const PlainCallback& callback) { m_Callback += callback; }
    void RemoveCallback(const PlainCallback& callback) { m_Callback -= callback; }
    void Invoke(const ArgumentArray& arguments) override;
    bool Matches(Quenix::Object* target, const Quenix::MethodInfo* method) override;

    PlainCallback m_Callback;
};

namespace detail
{
[[noreturn]] void ThrowArgumentCount(std::int32_t expected, std::int32_t given);

// An argument as the parameter type takes it: a handle as it is, a value unboxed.
template <class T>
T ArgumentAs(Quenix::Object* value)
{
    if constexpr (Quenix::kIsHandle<T>)
        return Quenix::HandleTraits<T>::FromObject(value);
    else
        return Quenix::Unbox<T>(value);
}
} // namespace detail

// The call of a callback with one argument of type T (a value type or a handle).
template <class T>
class RuntimeListenerCall1 : public ListenerCallBase
{
    QUENIX_CLASS(RuntimeListenerCall1, ListenerCallBase);

public:
    RuntimeListenerCall1() = default;
    explicit RuntimeListenerCall1(const TypedCallback<T>& callback) { AddCallback(callback); }
    RuntimeListenerCall1(Quenix::Object* target, const Quenix::MethodInfo* method)
        : ListenerCallBase(target, method)
    {
        AddCallback(Quenix::CreateDelegate<void(T)>(method, Quenix::Ref<Quenix::Object>(target)));
    }

    void AddCallback(const TypedCallback<T>& callback) { m_Callback += callback; }
    void RemoveCallback(const TypedCallback<T>& callback) { m_Callback -= callback; }

    void Invoke(const ArgumentArray& arguments) override
    {
        if (arguments.Length() != 1)
            detail::ThrowArgumentCount(1, arguments.Length());
        Quenix::Object* value = arguments[0].Get();
        CheckArgument<T>(value);
        if (!this->AllowInvokeCallback(m_Callback))
            return;
        m_Callback(detail::ArgumentAs<T>(value));
    }

    bool Matches(Quenix::Object* target, const Quenix::MethodInfo* method) override
    {
        return this->CallbackMatches(m_Callback, target, method);
    }

    TypedCallback<T> m_Callback;
};

// The call of a method with two to four arguments, made from its target and record.
template <class... T>
class RuntimeListenerCallN final : public ListenerCallBase
{
    QUENIX_CLASS(RuntimeListenerCallN, ListenerCallBase);

public:
    RuntimeListenerCallN() = default;
    RuntimeListenerCallN(Quenix::Object* target, const Quenix::MethodInfo* method)
        : ListenerCallBase(target, method), m_Callback(Quenix::CreateDelegate<void(T...)>(
                                                method, Quenix::Ref<Quenix::Object>(target)))
    {
    }

    // Every element is checked, in order, before the call.
    void Invoke(const ArgumentArray& arguments) override
    {
        constexpr auto kArity = static_cast<std::int32_t>(sizeof...(T));
        if (arguments.Length() != kArity)
            detail::ThrowArgumentCount(kArity, arguments.Length());
        CheckAll(arguments, std::index_sequence_for<T...>());
        if (this->AllowInvokeCallback(m_Callback))
            CallWith(arguments, std::index_sequence_for<T...>());
    }

    bool Matches(Quenix::Object* target, const Quenix::MethodInfo* method) override
    {
        return this->CallbackMatches(m_Callback, target, method);
    }

    Quenix::Delegate<void(T...)> m_Callback;

private:
    template <std::size_t... I>
    static void CheckAll(const ArgumentArray& arguments, std::index_sequence<I...>)
    {
        (CheckArgument<T>(arguments[static_cast<std::int32_t>(I)].Get()), ...);
    }
    template <std::size_t... I>
    void CallWith(const ArgumentArray& arguments, std::index_sequence<I...>)
    {
        m_Callback(detail::ArgumentAs<T>(arguments[static_cast<std::int32_t>(I)].Get())...);
    }
};

template <class... T>
const Quenix::ClassInfo& RuntimeListenerCallN<T...>::DescribeQuenixClass()
{
    static const char* const kNames[] = {"RuntimeListenerCall`2", "RuntimeListenerCall`3",
                                         "RuntimeListenerCall`4"};
    static_assert(sizeof...(T) >= 2 && sizeof...(T) <= 4,
                  "the multi-argument calls take two to four arguments");
    static const Quenix::ClassInfo info = Quenix::DescribeClass<RuntimeListenerCallN<T...>>(
        "VeltaEngine.Events", kNames[sizeof...(T) - 2]);
    return info;
}

// A serialized listener's call with its cached constant: the event's arguments are ignored.
template <class T>
class ConstantArgumentCall final : public RuntimeListenerCall1<T>
{
    QUENIX_CLASS(ConstantArgumentCall, RuntimeListenerCall1<T>);

public:
    ConstantArgumentCall() = default;
    ConstantArgumentCall(Quenix::Object* target, const Quenix::MethodInfo* method, const T& value)
        : RuntimeListenerCall1<T>(target, method), m_FixedArguments(ArgumentArray::New(1))
    {
        m_FixedArguments[0] = Quenix::Box(value);
    }

    void Invoke(const ArgumentArray&) override
    {
        RuntimeListenerCall1<T>::Invoke(m_FixedArguments);
    }

    ArgumentArray m_FixedArguments;
};

template <class T>
const Quenix::ClassInfo& RuntimeListenerCall1<T>::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<RuntimeListenerCall1<T>>(
        "VeltaEngine.Events", "RuntimeListenerCall`1");
    return info;
}

template <class T>
const Quenix::ClassInfo& ConstantArgumentCall<T>::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<ConstantArgumentCall<T>>(
        "VeltaEngine.Events", "ConstantArgumentCall`1");
    return info;
}
} // namespace VeltaEngine::Events
