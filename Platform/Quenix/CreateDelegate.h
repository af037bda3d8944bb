#pragma once

// Delegate.CreateDelegate: a delegate over a method known only by its record (found by name).

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Delegate.h"
#include "Platform/Quenix/HandleTraits.h"

#include <type_traits>

namespace Quenix
{
namespace detail
{
[[noreturn]] void ThrowDelegateBinding(const MethodInfo* method);

template <class A>
void* ArgumentPointer(A& argument)
{
    using Plain = std::remove_cvref_t<A>;
    if constexpr (kIsHandle<Plain>)
        return HandleTraits<Plain>::ToObject(argument);
    else
        return const_cast<Plain*>(&argument);
}

template <class R>
R ResultFrom(const Ref<Object>& result)
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (kIsHandle<std::remove_cvref_t<R>>)
        return HandleTraits<std::remove_cvref_t<R>>::FromObject(result.Get());
    else
        return Unbox<std::remove_cvref_t<R>>(result);
}
} // namespace detail

// A delegate of the signature over the method record: an instance method of the target's class
// (the target must be one), or a static method with a null target. A method whose parameter
// count differs from the signature's, or an instance method without a fitting target, raises
// ArgumentException. Exceptions of the method pass through the invocation, as with any delegate.
template <class Signature>
Delegate<Signature> CreateDelegate(const MethodInfo* method, const Ref<Object>& target);

template <class R, class... A>
Delegate<R(A...)> CreateDelegateOf(const MethodInfo* method, const Ref<Object>& target)
{
    if (method == nullptr || method->invoker == nullptr || method->parameterCount != sizeof...(A) ||
        (method->IsInstance() && (target.Get() == nullptr || !IsInstanceOf(target.Get(), method->declaringClass))))
        detail::ThrowDelegateBinding(method);
    Object* bound = method->IsStatic() ? nullptr : target.Get();
    Ref<Object> keep(bound);
    return Delegate<R(A...)>::From([method, keep](A... arguments) -> R {
        void* pointers[sizeof...(A) > 0 ? sizeof...(A) : 1] = {detail::ArgumentPointer(arguments)...};
        Ref<Object> result = method->invoker(keep.Get(), pointers);
        return detail::ResultFrom<R>(result);
    });
}

template <class Signature>
struct CreateDelegateSignature;

template <class R, class... A>
struct CreateDelegateSignature<R(A...)>
{
    static Delegate<R(A...)> Make(const MethodInfo* method, const Ref<Object>& target)
    {
        return CreateDelegateOf<R, A...>(method, target);
    }
};

template <class Signature>
Delegate<Signature> CreateDelegate(const MethodInfo* method, const Ref<Object>& target)
{
    return CreateDelegateSignature<Signature>::Make(method, target);
}
} // namespace Quenix
