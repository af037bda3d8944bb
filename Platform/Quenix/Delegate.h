#pragma once

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"

#include <cstdint>

namespace Quenix
{
struct MethodInfo;
template <class Signature>
class Delegate;
template <class Signature>
class Event;

namespace detail
{
// One target of a delegate: the object (counted; null for a static function), the typed thunk
// that calls it and the identity of the function bound.
struct DelegateEntry
{
    Object* target;
    void* thunk;
    const void* method;
};

// The immutable invocation list behind every delegate value (class System.MulticastDelegate).
class DelegateList final : public Object
{
public:
    static const ClassInfo& StaticClass();
    ~DelegateList() override;
    std::uint32_t Count() const { return m_Count; }
    const DelegateEntry* Entries() const { return reinterpret_cast<const DelegateEntry*>(this + 1); }
    DelegateEntry* Entries() { return reinterpret_cast<DelegateEntry*>(this + 1); }

private:
    friend Ref<DelegateList> NewDelegateList(const DelegateEntry* entries, std::uint32_t count);
    DelegateList() = default;
    std::uint32_t m_Count = 0;
    std::uint32_t m_Padding = 0;
};

Ref<DelegateList> NewDelegateList(const DelegateEntry* entries, std::uint32_t count);
Ref<DelegateList> CombineDelegates(DelegateList* a, DelegateList* b);
// Removes the last occurrence of b's whole list from a (a itself when it has none).
Ref<DelegateList> RemoveDelegates(DelegateList* a, DelegateList* b);
bool DelegatesEqual(const DelegateList* a, const DelegateList* b);
// The method record of the last entry, found through the target's class; null when its
// function is not described (a closure, an undescribed member).
const MethodInfo* DelegateMethod(const DelegateList* list);
void TraceDelegateList(Object* object, ReferenceVisitor& visitor);
const ClassInfo& ClosureClass();

template <class F>
class Closure final : public Object
{
public:
    static const ClassInfo& StaticClass() { return ClosureClass(); }
    explicit Closure(F&& function) : m_Function(static_cast<F&&>(function)) {}
    explicit Closure(const F& function) : m_Function(function) {}
    F m_Function;
};

template <class T>
T&& Forward(T& value)
{
    return static_cast<T&&>(value);
}
} // namespace detail

// A nullable handle to an immutable invocation list of {target, typed thunk}. Bind<&T::M>(this)
// binds a member, Bind<&F>() a static function, From(lambda) a closure (its own identity).
// Invoking runs the entries in order and returns the last result; invoking null raises
// NullReferenceException. `+` combines, `-` removes the last occurrence.
template <class R, class... A>
class Delegate<R(A...)>
{
public:
    using Thunk = R (*)(Object* target, A... arguments);

    Delegate() = default;
    Delegate(decltype(nullptr)) {}
    explicit Delegate(Ref<detail::DelegateList> list) : m_List(static_cast<Ref<detail::DelegateList>&&>(list)) {}

    template <auto Member, class T>
    static Delegate Bind(T* target)
    {
        const detail::DelegateEntry entry{target, reinterpret_cast<void*>(&MemberThunk<Member, T>),
                                          &detail::MethodKey<Member>::key};
        return Delegate(detail::NewDelegateList(&entry, 1));
    }
    template <auto Member, class T>
    static Delegate Bind(const Ref<T>& target)
    {
        return Bind<Member>(target.Get());
    }
    template <auto Function>
    static Delegate Bind()
    {
        const detail::DelegateEntry entry{nullptr, reinterpret_cast<void*>(&StaticThunk<Function>),
                                          &detail::MethodKey<Function>::key};
        return Delegate(detail::NewDelegateList(&entry, 1));
    }
    template <class F>
    static Delegate From(F function)
    {
        using ClosureType = detail::Closure<F>;
        Ref<ClosureType> closure = New<ClosureType>(static_cast<F&&>(function));
        const detail::DelegateEntry entry{closure.Get(), reinterpret_cast<void*>(&ClosureThunk<F>),
                                          reinterpret_cast<const void*>(&ClosureThunk<F>)};
        return Delegate(detail::NewDelegateList(&entry, 1));
    }

    R operator()(A... arguments) const
    {
        Ref<detail::DelegateList> list = m_List; // the list stays alive while its targets run
        const detail::DelegateList* entries = list.operator->();
        const std::uint32_t count = entries->Count();
        for (std::uint32_t i = 0; i + 1 < count; ++i)
        {
            const detail::DelegateEntry& entry = entries->Entries()[i];
            reinterpret_cast<Thunk>(entry.thunk)(entry.target, arguments...);
        }
        const detail::DelegateEntry& last = entries->Entries()[count - 1];
        return reinterpret_cast<Thunk>(last.thunk)(last.target, detail::Forward<A>(arguments)...);
    }
    R Invoke(A... arguments) const { return (*this)(detail::Forward<A>(arguments)...); }

    detail::DelegateList* Get() const { return m_List.Get(); }
    bool IsNull() const { return m_List.Get() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(decltype(nullptr)) const { return IsNull(); }
    bool operator==(const Delegate& other) const { return detail::DelegatesEqual(m_List.Get(), other.m_List.Get()); }

    Delegate operator+(const Delegate& other) const { return Delegate(detail::CombineDelegates(m_List.Get(), other.m_List.Get())); }
    Delegate operator-(const Delegate& other) const { return Delegate(detail::RemoveDelegates(m_List.Get(), other.m_List.Get())); }
    Delegate& operator+=(const Delegate& other) { return *this = *this + other; }
    Delegate& operator-=(const Delegate& other) { return *this = *this - other; }

    // The target of the last entry (null for a static function) and its method record.
    Ref<Object> Target() const
    {
        const detail::DelegateList* list = m_List.operator->();
        return Ref<Object>(list->Entries()[list->Count() - 1].target);
    }
    const MethodInfo* Method() const { return detail::DelegateMethod(m_List.operator->()); }

private:
    template <auto Member, class T>
    static R MemberThunk(Object* target, A... arguments)
    {
        return (static_cast<T*>(target)->*Member)(detail::Forward<A>(arguments)...);
    }
    template <auto Function>
    static R StaticThunk(Object*, A... arguments)
    {
        return Function(detail::Forward<A>(arguments)...);
    }
    template <class F>
    static R ClosureThunk(Object* target, A... arguments)
    {
        return static_cast<detail::Closure<F>*>(target)->m_Function(detail::Forward<A>(arguments)...);
    }

    Ref<detail::DelegateList> m_List;
};

// An event field: a delegate that only its owner raises; others subscribe with += and -=.
template <class R, class... A>
class Event<R(A...)>
{
public:
    Event& operator+=(const Delegate<R(A...)>& handler)
    {
        m_Delegate += handler;
        return *this;
    }
    Event& operator-=(const Delegate<R(A...)>& handler)
    {
        m_Delegate -= handler;
        return *this;
    }
    Event& operator=(decltype(nullptr))
    {
        m_Delegate = nullptr;
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(m_Delegate); }
    bool operator==(decltype(nullptr)) const { return m_Delegate.IsNull(); }
    // Reads the field once and runs the whole chain in subscription order; nothing when empty.
    void Raise(A... arguments) const
    {
        const Delegate<R(A...)> handlers = m_Delegate;
        if (handlers)
            handlers(detail::Forward<A>(arguments)...);
    }
    R operator()(A... arguments) const { return m_Delegate(detail::Forward<A>(arguments)...); }
    const Delegate<R(A...)>& Handlers() const { return m_Delegate; }

private:
    Delegate<R(A...)> m_Delegate;
};

template <class Signature>
struct ClassOfType<Delegate<Signature>>
{
    static const ClassInfo& Get() { return detail::DelegateList::StaticClass(); }
};
template <class Signature>
struct ClassOfType<Event<Signature>>
{
    static const ClassInfo& Get() { return detail::DelegateList::StaticClass(); }
};

template <class Signature>
struct HandleTraits<Delegate<Signature>>
{
    static constexpr bool kIsHandle = true;
    static Delegate<Signature> FromObject(Object* object)
    {
        return Delegate<Signature>(Ref<detail::DelegateList>(static_cast<detail::DelegateList*>(object)));
    }
    static Object* ToObject(const Delegate<Signature>& value) { return value.Get(); }
};

template <class Signature>
struct HandleTraits<Event<Signature>>
{
    static constexpr bool kIsHandle = true;
    static Object* ToObject(const Event<Signature>& value) { return value.Handlers().Get(); }
};
} // namespace Quenix
