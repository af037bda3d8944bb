#pragma once

#include "Platform/Quenix/Ref.h"

namespace Quenix
{
class Object;
class EnumeratorObject;

// The result type of a script coroutine (an IEnumerator method), written as a C++20 coroutine:
//   Quenix::Enumerator Example::Loop() { for (;;) { Step(); co_yield nullptr; } }
// Its body's .cpp includes EnumeratorPromise.h (which brings <coroutine>); callers need only
// this header. The value is a handle to the enumerator object that the engine steps.
class Enumerator
{
public:
    struct promise_type;

    Enumerator() = default;
    explicit Enumerator(Ref<EnumeratorObject> object) : m_Object(static_cast<Ref<EnumeratorObject>&&>(object)) {}

    EnumeratorObject* Get() const { return m_Object.Get(); }
    const Ref<EnumeratorObject>& Reference() const { return m_Object; }
    explicit operator bool() const { return m_Object.Get() != nullptr; }

    // Runs the body to its next co_yield; false once it has finished. An exception of the body
    // comes out here, and the coroutine is finished after it.
    bool MoveNext() const;
    // The object of the last co_yield (null for `co_yield nullptr`).
    Ref<Quenix::Object> get_Current() const;

private:
    Ref<EnumeratorObject> m_Object;
};
} // namespace Quenix
