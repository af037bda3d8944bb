#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Delegate.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/Transform.h"
#include "ScriptApi/VeltaEngine/Vector2.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
// The script-side handle of an engine rect transform: the stored anchors, pivot, anchored
// position and size difference live in the engine; corners, edge placement and resizing are
// arithmetic over them here, each value read afresh from the engine.
class RectTransform final : public Transform
{
    QUENIX_CLASS(RectTransform, Transform);

public:
    enum ParentEdge : std::int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum LayoutAxis : std::int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    using DrivenPropertiesReapplier = Quenix::Delegate<void(Quenix::Ref<RectTransform>)>;

    RectTransform() = default;

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(const Vector2& value);
    Vector2 get_anchorMax();
    void set_anchorMax(const Vector2& value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(const Vector2& value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(const Vector2& value);
    Vector2 get_pivot();
    void set_pivot(const Vector2& value);
    void set_minCornerOffset(const Vector2& value);
    void set_maxCornerOffset(const Vector2& value);

    // Corners clockwise from the lower left, in the transform's own space or in world space; a
    // null array or one shorter than 4 logs an error and writes nothing.
    void GetCornersInLocal(const Quenix::Array<Vector3>& corners);
    void GetCornersInWorld(const Quenix::Array<Vector3>& corners);
    void PlaceAtParentEdge(std::int32_t edge, float inset, float size);
    void ResizeKeepingAnchors(std::int32_t axis, float size);

    static void add_reapplyRequested(const DrivenPropertiesReapplier& handler);
    static void remove_reapplyRequested(const DrivenPropertiesReapplier& handler);
    // Called by the engine after a rect transform was loaded or activated.
    static void SendReapplyDrivenProperties(const Quenix::Ref<RectTransform>& driven);

    static inline DrivenPropertiesReapplier reapplyRequested;

private:
    Vector2 GetParentRectSize();
};

// The parent or child transform as a rect transform when its class is exactly RectTransform.
Quenix::Ref<RectTransform> AsRectTransform(const Quenix::Ref<Transform>& transform);
} // namespace VeltaEngine
