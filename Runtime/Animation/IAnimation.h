#pragma once

struct TypeRecord;
class IAnimationBinding;

// The animation module's interface (reached through GetIAnimationInterface).
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // Records the binding that animates properties of the class under the binding kind.
    virtual void RegisterBinding(const TypeRecord& classType, int bindingKind,
                                 IAnimationBinding* binding) = 0;
};
