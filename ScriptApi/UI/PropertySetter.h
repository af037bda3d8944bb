#pragma once

#include "Platform/Quenix/Equality.h"
#include "Platform/Quenix/Ref.h"

namespace VeltaEngine::UI
{
// Change-aware property stores of the UI widgets: the value is stored only when it differs
// from the current one, and the answer says whether it did.
class PropertySetter
{
public:
    // References: both null, or current equal to the value by its own equality, is no change.
    template <class T>
    static bool SetReference(Quenix::Ref<T>& current, const Quenix::Ref<T>& value)
    {
        if (current.Get() == nullptr && value.Get() == nullptr)
            return false;
        if (current.Get() != nullptr && current->Equals(value.Get()))
            return false;
        current = value;
        return true;
    }
    // Values, compared by the default equality of their type.
    template <class T>
    static bool SetValue(T& current, const T& value)
    {
        if (Quenix::DefaultEquality<T>::Equals(current, value))
            return false;
        current = value;
        return true;
    }
};
} // namespace VeltaEngine::UI
