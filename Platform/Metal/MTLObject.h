#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

// Base of the layer's reference-counted objects. An object starts with one reference, owned by
// whoever made it through a `new...` call; objects handed out by other calls are autoreleased:
// the innermost autorelease pool of the calling thread releases them when it drains.
class MTLObject
{
public:
    MTLObject() = default;
    MTLObject(const MTLObject&) = delete;
    MTLObject& operator=(const MTLObject&) = delete;

    MTLObject* retain();
    void release();
    // Hands one reference to the calling thread's innermost pool.
    MTLObject* autorelease();
    int retainCount() const { return m_RetainCount.load(std::memory_order_relaxed); }

    // Whether the object answers the message named by `selector` ("supportsTextureSampleCount:").
    virtual bool respondsToSelector(const char* selector) const;

protected:
    virtual ~MTLObject() = default;

private:
    std::atomic<int> m_RetainCount{1};
};

template <class T>
T* Retain(T* object)
{
    if (object)
        object->retain();
    return object;
}

template <class T>
void Release(T* object)
{
    if (object)
        object->release();
}

template <class T>
T* Autorelease(T* object)
{
    if (object)
        object->autorelease();
    return object;
}

// A strong reference: adopts a reference given to it (`Adopt`) or takes its own (`Share`).
template <class T>
class MTLRef
{
public:
    MTLRef() = default;
    MTLRef(const MTLRef& other) : m_Object(Retain(other.m_Object)) {}
    MTLRef(MTLRef&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
    ~MTLRef() { Release(m_Object); }
    MTLRef& operator=(MTLRef other) noexcept
    {
        std::swap(m_Object, other.m_Object);
        return *this;
    }

    static MTLRef Adopt(T* object)
    {
        MTLRef ref;
        ref.m_Object = object;
        return ref;
    }
    static MTLRef Share(T* object) { return Adopt(Retain(object)); }

    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};

// Pushes an autorelease pool on the calling thread's pool stack for its lifetime; leaving it
// releases every object autoreleased into it. Pools nest and are drained innermost first.
class AutoreleasePool
{
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // Pools open on the calling thread, and objects waiting in the innermost one.
    static std::size_t Depth();
    static std::size_t PendingInInnermost();
};

// Calls `(object->*member)(arguments...)` inside an autorelease pool of its own.
template <class Object, class Member, class... Arguments>
void RunInAutoreleasePool(Object* object, Member member, Arguments&&... arguments)
{
    AutoreleasePool pool;
    (object->*member)(std::forward<Arguments>(arguments)...);
}
