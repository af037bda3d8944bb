#pragma once

#include "Platform/Quenix/Enumerator.h"
#include "Platform/Quenix/Equality.h"
#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"

namespace VeltaEngine
{
class RectTransform;
}

namespace VeltaEngine::UI
{
// The base of the layout groups: its property setters store a changed value and mark the group's
// rect for a layout rebuild.
class LayoutGroupBase : public QuenixBehaviour
{
    QUENIX_CLASS(LayoutGroupBase, QuenixBehaviour);

public:
    Quenix::Ref<RectTransform> get_rectTransform();

    // While active and enabled: marks the rect for the next layout rebuild, or, while a rebuild
    // runs, one frame later through a coroutine.
    void SetDirty();

    // References: both null, or current equal to the value by its own equality, is no change.
    template <class T>
    void SetProperty(Quenix::Ref<T>& current, const Quenix::Ref<T>& value)
    {
        if (current.Get() == nullptr && value.Get() == nullptr)
            return;
        if (current.Get() != nullptr && current->Equals(value.Get()))
            return;
        current = value;
        SetDirty();
    }
    // Values (booleans, integers, floats, two-float vectors, enumerations), compared exactly by
    // their type's equality.
    template <class T>
    void SetProperty(T& current, const T& value)
    {
        if (Quenix::DefaultEquality<T>::Equals(current, value))
            return;
        current = value;
        SetDirty();
    }

private:
    static Quenix::Enumerator DelayedSetDirty(Quenix::Ref<RectTransform> rect);
};
} // namespace VeltaEngine::UI
