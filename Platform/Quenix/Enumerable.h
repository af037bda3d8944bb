#pragma once

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Ref.h"

namespace System
{
// System.IDisposable.
class IDisposable
{
    QUENIX_INTERFACE(IDisposable);

public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};
} // namespace System

namespace System::Collections
{
// System.Collections.IEnumerator: what the engine steps for a coroutine (MoveNext, then
// get_Current) and what `foreach` walks.
class IEnumerator
{
    QUENIX_INTERFACE(IEnumerator);

public:
    virtual ~IEnumerator() = default;
    virtual bool MoveNext() = 0;
    virtual Quenix::Ref<Quenix::Object> get_Current() = 0;
    virtual void Reset() = 0;
};

// System.Collections.IEnumerable.
class IEnumerable
{
    QUENIX_INTERFACE(IEnumerable);

public:
    virtual ~IEnumerable() = default;
    virtual Quenix::Ref<Quenix::Object> GetEnumerator() = 0;
};
} // namespace System::Collections
