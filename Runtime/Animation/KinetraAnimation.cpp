#include "Runtime/Animation/KinetraAnimation.h"

void KinetraAnimation::RegisterBinding(const TypeRecord& classType, int bindingKind,
                                       IAnimationBinding* binding)
{
    m_Bindings[{&classType, bindingKind}] = binding;
}

IAnimationBinding* KinetraAnimation::FindBinding(const TypeRecord& classType, int bindingKind) const
{
    const auto found = m_Bindings.find({&classType, bindingKind});
    return found != m_Bindings.end() ? found->second : nullptr;
}
