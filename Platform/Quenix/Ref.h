#pragma once

#include "Platform/Quenix/ObjectPrefix.h"

namespace Quenix
{
// An intrusive strong reference of one pointer. T may be forward-declared where a Ref<T> field
// is declared: the runtime object is the first base of every script class, so the count is
// reached without converting the pointer. `->` on null raises NullReferenceException.
//
// For engine wrappers (classes derived from BoundObject) `operator bool` and `== nullptr` also
// test the native pointer, so a destroyed engine object reads as null; `Get()` and `->` still
// reach the wrapper itself.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(decltype(nullptr)) {}
    Ref(T* object) : m_Object(object) { detail::Retain(object); }
    Ref(const Ref& other) : m_Object(other.m_Object) { detail::Retain(m_Object); }
    Ref(Ref&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    template <class U, class = decltype(static_cast<T*>(static_cast<U*>(nullptr)))>
    Ref(const Ref<U>& other) : m_Object(other.Get())
    {
        detail::Retain(m_Object);
    }
    template <class U, class = decltype(static_cast<T*>(static_cast<U*>(nullptr)))>
    Ref(Ref<U>&& other) noexcept : m_Object(other.Detach())
    {
    }
    ~Ref() { detail::Release(m_Object); }

    Ref& operator=(const Ref& other)
    {
        Reset(other.m_Object);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_Object;
            m_Object = other.m_Object;
            other.m_Object = nullptr;
            detail::Release(old);
        }
        return *this;
    }
    Ref& operator=(decltype(nullptr))
    {
        Reset(nullptr);
        return *this;
    }

    // Takes over a reference that the caller already owns (no retain).
    static Ref Adopt(T* object)
    {
        Ref result;
        result.m_Object = object;
        return result;
    }
    // Gives up ownership without releasing.
    T* Detach()
    {
        T* object = m_Object;
        m_Object = nullptr;
        return object;
    }
    void Reset(T* object)
    {
        detail::Retain(object);
        T* old = m_Object;
        m_Object = object;
        detail::Release(old);
    }

    T* Get() const { return m_Object; }
    T* operator->() const
    {
        if (m_Object == nullptr) [[unlikely]]
            detail::ThrowNullReference();
        return m_Object;
    }
    T& operator*() const { return *operator->(); }

    explicit operator bool() const { return IsAlive(); }
    bool operator==(decltype(nullptr)) const { return !IsAlive(); }
    template <class U>
    bool operator==(const Ref<U>& other) const
    {
        return static_cast<const void*>(m_Object) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* other) const { return m_Object == other; }

private:
    bool IsAlive() const
    {
        if (m_Object == nullptr)
            return false;
        if constexpr (T::kQuenixBound)
            return detail::BoundPointerIsSet(m_Object);
        return true;
    }

    T* m_Object = nullptr;
};
} // namespace Quenix
