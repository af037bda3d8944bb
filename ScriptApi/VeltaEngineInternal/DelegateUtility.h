#pragma once

#include "Platform/Quenix/CreateDelegate.h"
#include "Platform/Quenix/Delegate.h"

namespace VeltaEngineInternal
{
// Delegates over methods known only by their records. The delegate type is the signature
// argument; a method that does not fit it, or an instance method without a fitting target,
// raises ArgumentException.
struct DelegateUtility
{
    template <class Signature>
    static Quenix::Delegate<Signature>
    CreateBoundDelegate(const Quenix::MethodInfo* method, const Quenix::Ref<Quenix::Object>& target)
    {
        return Quenix::CreateDelegate<Signature>(method, target);
    }

    template <class Signature>
    static Quenix::Delegate<Signature> CreateUnboundDelegate(const Quenix::MethodInfo* method)
    {
        return Quenix::CreateDelegate<Signature>(method, nullptr);
    }

    // A null delegate raises NullReferenceException.
    template <class Signature>
    static const Quenix::MethodInfo* MethodOf(const Quenix::Delegate<Signature>& function)
    {
        return function.Method();
    }
};
} // namespace VeltaEngineInternal
