#pragma once

#include "ScriptApi/VeltaEngine/Behaviour.h"

namespace VeltaEngine
{
struct Vector2;
class Camera;

// The script-side handle of an engine canvas group: the alpha of a UI subtree and the flags the
// UI package reads for input.
class CanvasGroup : public Behaviour
{
    QUENIX_CLASS(CanvasGroup, Behaviour);

public:
    CanvasGroup() = default;

    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // The raycast filter of the UI package: whether the group blocks raycasts, wherever the point.
    bool AcceptsRaycastAt(const Vector2& screenPoint, Camera* eventCamera);
};
} // namespace VeltaEngine
