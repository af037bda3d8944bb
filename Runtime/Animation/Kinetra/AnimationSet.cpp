#include "Runtime/Animation/Kinetra/AnimationSet.h"

#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <initializer_list>
#include <new>

namespace kinetra
{
AnimationSet* CreateAnimationSet(std::uint32_t clipCount, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AnimationSet), alignof(AnimationSet));
    if (memory == nullptr)
        return nullptr;
    AnimationSet* set = new (memory) AnimationSet();
    if (clipCount == 0)
        return set;
    void* clips = allocator.Allocate(sizeof(AnimationSetClip) * clipCount, alignof(AnimationSetClip));
    if (clips == nullptr)
        return set;
    set->clips = static_cast<AnimationSetClip*>(clips);
    for (std::uint32_t i = 0; i < clipCount; ++i)
        new (&set->clips[i]) AnimationSetClip();
    set->clipCount = clipCount;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (std::uint32_t i = 0; i < set->clipCount; ++i)
    {
        AnimationSetClip& clip = set->clips[i];
        for (std::int16_t* table : {clip.positions, clip.rotations, clip.eulers, clip.eulerOrders,
                                    clip.scales, clip.floats, clip.references})
            allocator.Deallocate(table);
    }
    allocator.Deallocate(set->clips);
    DestroyValueArrayConstant(set->values, allocator);
    allocator.Deallocate(set);
}
} // namespace kinetra
