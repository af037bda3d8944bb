#pragma once

#include "Platform/Quenix/Ref.h"

#include <cstdint>

namespace Quenix
{
namespace detail
{
// The weak-reference table: slot 0 is never used; a slot's generation steps when its object
// dies, so that a stale {slot, generation} reads null even after the slot is reused.
struct WeakHandleValue
{
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};
WeakHandleValue WeakHandleOf(void* object);
// The target, or null once it is gone. Any thread.
void* WeakHandleTarget(WeakHandleValue handle);
} // namespace detail

// A reference that does not keep its target alive: {slot, generation}, 8 bytes. Lock() gives a
// strong reference or null once the target has been freed.
template <class T>
class WeakRef
{
public:
    WeakRef() = default;
    WeakRef(decltype(nullptr)) {}
    WeakRef(T* object) : m_Handle(object != nullptr ? detail::WeakHandleOf(object) : detail::WeakHandleValue{}) {}
    WeakRef(const Ref<T>& object) : WeakRef(object.Get()) {}

    Ref<T> Lock() const
    {
        if (m_Handle.slot == 0)
            return nullptr;
        return Ref<T>(static_cast<T*>(detail::WeakHandleTarget(m_Handle)));
    }
    bool IsExpired() const { return m_Handle.slot == 0 || detail::WeakHandleTarget(m_Handle) == nullptr; }
    void Reset() { m_Handle = {}; }

private:
    detail::WeakHandleValue m_Handle;
};
} // namespace Quenix
