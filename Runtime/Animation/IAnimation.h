#pragma once

#include <cstdint>

struct JobFence;
struct TypeRecord;
class IAnimationBinding;
class Object;

// The event an animator sends its listeners when it drops its bindings (before it binds again,
// when it stops running and before it is destroyed).
inline constexpr int kAnimatorEventBindingsDropped = 3;

// The animation module's interface (reached through GetIAnimationInterface).
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // The skeleton node of each bone hash of an animator whose bones have no transforms, as 16
    // bits (0xFFFF for a missing one; the fill stops there). False, with a logged error for a
    // missing node, when the animator keeps its transforms or has no skeleton.
    virtual bool GetSkeletonBoneIndices(Object& animator, const std::uint32_t* boneHashes, int count,
                                        std::uint16_t* indices)
    {
        (void)animator, (void)boneHashes, (void)count, (void)indices;
        return false;
    }
    // Records the binding that animates properties of the class under the binding kind.
    virtual void RegisterBinding(const TypeRecord& classType, int bindingKind,
                                 IAnimationBinding* binding) = 0;
    // The fence the animator's next evaluation waits for, or null for a non-animator; jobs
    // that read the animator's pose depend on it and store their own fence into it.
    virtual JobFence* GetAnimatorJobFence(Object& animator)
    {
        (void)animator;
        return nullptr;
    }
};
