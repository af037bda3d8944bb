#pragma once

#include "Platform/Quenix/Ref.h"

namespace Quenix
{
class Object;

// A counted reference through an interface: the object (for the count and the collector) and
// its interface pointer. It is made from a Ref of a class that implements the interface, or
// with IRef<I>::From(object), which tests the object; `->` on null raises
// NullReferenceException. Two words; the interface's header must be included.
template <class I>
class IRef
{
public:
    IRef() = default;
    IRef(decltype(nullptr)) {}
    template <class T, class = decltype(detail::ImplicitPointer<I*>(static_cast<T*>(nullptr)))>
    IRef(const Ref<T>& object) : m_Object(object.Get()), m_Interface(object.Get())
    {
        detail::Retain(m_Object);
    }
    IRef(const IRef& other) : m_Object(other.m_Object), m_Interface(other.m_Interface) { detail::Retain(m_Object); }
    IRef(IRef&& other) noexcept : m_Object(other.m_Object), m_Interface(other.m_Interface)
    {
        other.m_Object = nullptr;
        other.m_Interface = nullptr;
    }
    ~IRef() { detail::Release(m_Object); }
    IRef& operator=(IRef other) noexcept
    {
        Object* object = other.m_Object;
        other.m_Object = m_Object;
        m_Object = object;
        I* implementation = other.m_Interface;
        other.m_Interface = m_Interface;
        m_Interface = implementation;
        return *this;
    }

    // The object as the interface, or null when it does not implement it.
    template <class T>
    static IRef From(const Ref<T>& object)
    {
        IRef result;
        if (object.Get() != nullptr)
            if (I* implementation = dynamic_cast<I*>(object.Get()))
            {
                result.m_Object = object.Get();
                result.m_Interface = implementation;
                detail::Retain(result.m_Object);
            }
        return result;
    }

    I* operator->() const
    {
        if (m_Interface == nullptr) [[unlikely]]
            detail::ThrowNullReference();
        return m_Interface;
    }
    I* Get() const { return m_Interface; }
    Ref<Object> ObjectRef() const { return Ref<Object>(m_Object); }
    Object* ObjectPointer() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    bool operator==(decltype(nullptr)) const { return m_Object == nullptr; }
    bool operator==(const IRef& other) const { return m_Object == other.m_Object; }

private:
    Object* m_Object = nullptr;
    I* m_Interface = nullptr;
};
} // namespace Quenix
