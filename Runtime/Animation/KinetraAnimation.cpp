#include "Runtime/Animation/KinetraAnimation.h"

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Kinetra/AvatarConstant.h"
#include "Runtime/Animation/Kinetra/Skeleton.h"
#include "Runtime/Core/Log/LogAssert.h"

#include <string>

namespace
{
Animator* AsAnimator(Object& object)
{
    return object.GetTypeRecord() == &Animator::s_TypeRecord ? static_cast<Animator*>(&object) : nullptr;
}
} // namespace

bool KinetraAnimation::GetSkeletonBoneIndices(Object& object, const std::uint32_t* boneHashes, int count,
                                              std::uint16_t* indices)
{
    Animator* animator = AsAnimator(object);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return false;
    const Avatar* avatar = animator->GetAvatar();
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
    {
        const int node = kinetra::FindNodeById(*skeleton, boneHashes[i]);
        indices[i] = node >= 0 && node < 0xFFFF ? static_cast<std::uint16_t>(node) : std::uint16_t(0xFFFF);
        if (indices[i] != 0xFFFF)
            continue;
        const std::string message = "The input bones do not match the skeleton of the Avatar(" +
                                    std::string(avatar->GetName()) +
                                    ").\nPlease check if the Avatar is generated in optimized mode, or if the "
                                    "Avatar is valid for the attached SkinnedMeshRenderer.";
        ErrorStringObject(message, avatar->GetInstanceID());
        return false;
    }
    return true;
}

JobFence* KinetraAnimation::GetAnimatorJobFence(Object& object)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? &animator->GetJobFence() : nullptr;
}

void KinetraAnimation::RegisterBinding(const TypeRecord& classType, int bindingKind,
                                       IAnimationBinding* binding)
{
    m_Bindings[{&classType, bindingKind}] = binding;
    if (AnimationBindingCache* cache = AnimationBindingCache::Instance())
        cache->RegisterCustomBinding(classType, bindingKind, binding);
}

void KinetraAnimation::RegisterBindingsWithCache() const
{
    AnimationBindingCache* cache = AnimationBindingCache::Instance();
    if (cache == nullptr)
        return;
    for (const auto& [key, binding] : m_Bindings)
        cache->RegisterCustomBinding(*key.first, key.second, binding);
}

IAnimationBinding* KinetraAnimation::FindBinding(const TypeRecord& classType, int bindingKind) const
{
    const auto found = m_Bindings.find({&classType, bindingKind});
    return found != m_Bindings.end() ? found->second : nullptr;
}
