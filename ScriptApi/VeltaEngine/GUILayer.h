#pragma once

#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
// The script-side handle of a GUI element drawn by a camera's GUI layer.
class GUIElement : public Behaviour
{
    QUENIX_CLASS(GUIElement, Behaviour);

public:
    GUIElement() = default;
};

// The script-side handle of a camera's GUI layer.
class GUILayer : public Behaviour
{
    QUENIX_CLASS(GUILayer, Behaviour);

public:
    GUILayer() = default;

    // The element under the screen position, or null.
    Quenix::Ref<GUIElement> HitTest(const Vector3& screenPosition);
};
} // namespace VeltaEngine
