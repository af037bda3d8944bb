#pragma once

#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"

namespace VeltaEngine::UI
{
// The dropdown widget, as far as it builds its list's objects: their components are fetched, or
// added when missing.
class Dropdown : public QuenixBehaviour
{
    QUENIX_CLASS(Dropdown, QuenixBehaviour);

public:
    // The object's T when it has a live one, else a T added to it.
    template <class T>
    static Quenix::Ref<T> GetOrAddComponent(const Quenix::Ref<GameObject>& gameObject)
    {
        Quenix::Ref<T> component = gameObject->GetComponent<T>();
        if (Object::IsAlive(component.Get()))
            return component;
        return gameObject->AddComponent<T>();
    }
};
} // namespace VeltaEngine::UI
