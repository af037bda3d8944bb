#pragma once

#include "Runtime/Animation/IAnimation.h"

#include <map>
#include <utility>

// The animation module published as IAnimation.
class KinetraAnimation final : public IAnimation
{
public:
    bool GetSkeletonBoneIndices(Object& animator, const std::uint32_t* boneHashes, int count,
                                std::uint16_t* indices) override;
    void RegisterBinding(const TypeRecord& classType, int bindingKind,
                         IAnimationBinding* binding) override;

    JobFence* GetAnimatorJobFence(Object& animator) override;

    // The binding registered for the class under the kind, or null.
    IAnimationBinding* FindBinding(const TypeRecord& classType, int bindingKind) const;
    // Hands every registration to the binding cache (made after some modules registered).
    void RegisterBindingsWithCache() const;

private:
    std::map<std::pair<const TypeRecord*, int>, IAnimationBinding*> m_Bindings;
};
