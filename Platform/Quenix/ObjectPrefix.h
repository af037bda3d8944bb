#pragma once

#include <cstdint>

namespace Quenix::detail
{
// The 16 bytes in front of every heap object: its reference count and the runtime's own
// bookkeeping. They sit before the object so that the object itself keeps the managed layout
// (vptr at 0, class at 8, first field at 16).
struct ObjectPrefix
{
    std::uint32_t refCount;
    std::uint32_t flags;
    std::uint32_t weakSlot;      // 0: no weak reference was ever taken
    std::uint32_t registryIndex; // position in the live-object registry
};

inline constexpr std::uint32_t kPrefixImmortal = 1u << 0;   // never counted, never freed
inline constexpr std::uint32_t kPrefixDestroying = 1u << 1; // destructor running or queued
inline constexpr std::uint32_t kPrefixRegistered = 1u << 2; // in the live-object registry

inline ObjectPrefix* PrefixOf(const void* object)
{
    return reinterpret_cast<ObjectPrefix*>(
        const_cast<char*>(static_cast<const char*>(object)) - sizeof(ObjectPrefix));
}

// Frees the object whose count has just reached zero (queued when a destruction is running,
// so that long chains do not deepen the stack).
void ReleaseLastReference(void* object);
[[noreturn]] void ThrowNullReference();

inline void Retain(const void* object)
{
    if (object != nullptr)
        ++PrefixOf(object)->refCount;
}

inline void Release(const void* object)
{
    if (object != nullptr && --PrefixOf(object)->refCount == 0)
        ReleaseLastReference(const_cast<void*>(object));
}

// The native pointer of a bound engine wrapper, at byte 16 of the object.
inline bool BoundPointerIsSet(const void* object)
{
    return *reinterpret_cast<void* const*>(static_cast<const char*>(object) + 16) != nullptr;
}
} // namespace Quenix::detail
