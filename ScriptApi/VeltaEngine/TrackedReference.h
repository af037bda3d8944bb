#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Ref.h"

#include <cstdint>

namespace VeltaEngine
{
// The base of script handles on records the engine owns by pointer. Two handles are the same
// when their pointers are; a null handle equals one whose pointer is gone.
class TrackedReference : public Quenix::Object
{
    QUENIX_CLASS(TrackedReference, Quenix::Object);

public:
    static bool AreSame(const TrackedReference* a, const TrackedReference* b);
    static bool AreDifferent(const TrackedReference* a, const TrackedReference* b) { return !AreSame(a, b); }
    bool EqualsObject(Quenix::Object* other);
    std::int32_t HashCode() const;
    static bool IsAlive(const TrackedReference* reference) { return !AreSame(reference, nullptr); }

    // The engine's record, set by the engine.
    void* m_Ptr = nullptr;

protected:
    TrackedReference() = default;
};
} // namespace VeltaEngine
