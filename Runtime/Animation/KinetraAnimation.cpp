#include "Runtime/Animation/KinetraAnimation.h"

#include "Runtime/Animation/AnimationBindingCache.h"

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
