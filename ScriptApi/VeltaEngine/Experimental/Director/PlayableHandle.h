#pragma once

#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine::Experimental::Director
{
// Names one node of a playable graph: the node and the version it had when the handle was
// made. A handle whose node was freed or reused is no longer valid.
struct PlayableHandle
{
    QUENIX_STRUCT(PlayableHandle);

public:
    void* m_Handle = nullptr;
    std::int32_t m_Version = 0;

    bool IsValid() const;
    static bool INTERNAL_CALL_IsValidInternal(const PlayableHandle& self);
    // False for null and for anything but a boxed handle.
    bool Equals(Quenix::Object* other) const;
    bool operator==(const PlayableHandle& other) const
    {
        return m_Handle == other.m_Handle && m_Version == other.m_Version;
    }
    std::int32_t GetHashCode() const;
};
static_assert(sizeof(PlayableHandle) == 2 * sizeof(void*), "the engine's handle is a pointer and a version");
} // namespace VeltaEngine::Experimental::Director
