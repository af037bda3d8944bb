#pragma once

#include "Platform/Quenix/Delegate.h"

namespace VeltaEngine
{
namespace EventAccessorDetail
{
// Replaces the field's list by build(current) and publishes it with one compare-exchange of the
// field's word, starting again from a fresh read when another thread changed the field between
// the read and the publish.
template <class Signature, class Build>
void Exchange(Quenix::Delegate<Signature>& field, Build build)
{
    static_assert(sizeof(Quenix::Delegate<Signature>) == sizeof(void*), "a delegate field is one list pointer");
    auto* slot = reinterpret_cast<Quenix::detail::DelegateList**>(&field);
    for (;;)
    {
        Quenix::detail::DelegateList* seen = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
        const Quenix::Delegate<Signature> next =
            build(Quenix::Delegate<Signature>(Quenix::Ref<Quenix::detail::DelegateList>(seen)));
        Quenix::detail::DelegateList* published = next.Get();
        Quenix::detail::Retain(published);
        Quenix::detail::DelegateList* expected = seen;
        if (__atomic_compare_exchange_n(slot, &expected, published, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        {
            Quenix::detail::Release(seen);
            return;
        }
        Quenix::detail::Release(published);
    }
}
} // namespace EventAccessorDetail

// The add and remove accessors of a script event field: the handler is combined into (or the
// last occurrence of it removed from) the chain without a lock; handlers run in the order they
// were added.
template <class Signature>
void AddEventHandler(Quenix::Delegate<Signature>& field, const Quenix::Delegate<Signature>& handler)
{
    EventAccessorDetail::Exchange(field, [&](const Quenix::Delegate<Signature>& seen) { return seen + handler; });
}

template <class Signature>
void RemoveEventHandler(Quenix::Delegate<Signature>& field, const Quenix::Delegate<Signature>& handler)
{
    EventAccessorDetail::Exchange(field, [&](const Quenix::Delegate<Signature>& seen) { return seen - handler; });
}
} // namespace VeltaEngine
