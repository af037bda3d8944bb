#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Meshes/Sprites/SpriteTilingProperty.h"
#include "Runtime/Meshes/Sprites/SpriteTilingShapes.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

class Polygon2D;

// The share of a box or polygon collider that follows a sprite renderer drawn sliced or tiled:
// the renderer's last announced tiling description and the switch that turns following on.
// The colliders lay their shapes out through the sprite tiling generator while tiling is
// active, and re-create them when the description changes.
class ColliderTilingExtension
{
public:
    // The distance under which generated points are welded.
    static constexpr float kWeldDistance = 0.0025f;

    ColliderTilingExtension() = default;
    virtual ~ColliderTilingExtension() = default;

    bool IsTilingActive() const { return m_AutoTiling && m_SpriteTilingProperty.drawMode != 0; }

    // Stores the description when it differs from the stored one; answers whether it did.
    bool StoreTilingProperty(const SpriteTilingProperty& tiling)
    {
        if (tiling == m_SpriteTilingProperty)
            return false;
        m_SpriteTilingProperty = tiling;
        return true;
    }

    // The "OnSpriteTilingPropertyChange" message: a changed description is stored and the
    // shapes re-created; a message without one means the renderer draws simply.
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty* announced)
    {
        if (announced == nullptr)
        {
            m_SpriteTilingProperty.drawMode = 0;
            OnTilingChanged();
            return;
        }
        if (StoreTilingProperty(*announced))
            OnTilingChanged();
    }

    // The collider rectangle (in the plain sprite's frame) laid out as drawn: one quadrilateral
    // per slice or tile piece, ready on return.
    void TileRectangle(const Vector2f& minimum, const Vector2f& maximum, Polygon2D& output) const
    {
        JobFence fence;
        ScheduleSpriteTilingRectangle(fence, m_SpriteTilingProperty, minimum, maximum, output,
                                      kWeldDistance);
        CompleteJobFence(fence);
    }

    // The collider's paths laid out as drawn, ready on return.
    void TilePaths(const Polygon2D& source, Polygon2D& output) const
    {
        JobFence fence;
        ScheduleSpriteTilingPaths(fence, m_SpriteTilingProperty, 3, source, output, kWeldDistance);
        CompleteJobFence(fence);
    }

    // Re-creates the collider's shapes.
    virtual void OnTilingChanged() = 0;

    // The extension's fields in the collider's record, right after the collider's own.
    template <class TransferFunction>
    void TransferTiling(TransferFunction& transfer)
    {
        transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty", TransferMetaFlags(0x800011));
        transfer.Transfer(m_AutoTiling, "m_AutoTiling", TransferMetaFlags(0x800000));
        transfer.Align();
    }

    bool m_AutoTiling = false;
    SpriteTilingProperty m_SpriteTilingProperty;
};
