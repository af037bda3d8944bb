#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/NamedObject.h"

// A sprite: a rectangle of a texture in pixels, placed around its pivot and scaled to units by
// its pixels-per-unit.
class Sprite : public NamedObject
{
public:
    static inline TypeRecord s_TypeRecord;

    Sprite(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    float GetRectWidth() const { return m_RectWidth; }
    float GetRectHeight() const { return m_RectHeight; }
    float GetPixelsPerUnit() const { return m_PixelsPerUnit; }
    // The pivot as a fraction of the rectangle.
    const Vector2f& GetPivot() const { return m_Pivot; }

    void SetRect(float width, float height)
    {
        m_RectWidth = width;
        m_RectHeight = height;
    }
    void SetPixelsPerUnit(float pixelsPerUnit) { m_PixelsPerUnit = pixelsPerUnit; }
    void SetPivot(const Vector2f& pivot) { m_Pivot = pivot; }

    // The sprite's box in units: the rectangle with its pivot at the origin, moved by offset
    // and mirrored along the flipped axes.
    static AABB Bounds(const Sprite& sprite, const Vector2f& offset, bool flipX, bool flipY)
    {
        const float scale = sprite.m_PixelsPerUnit != 0.0f ? 1.0f / sprite.m_PixelsPerUnit : 0.0f;
        const Vector2f size(sprite.m_RectWidth * scale, sprite.m_RectHeight * scale);
        Vector2f lower(-sprite.m_Pivot.x * size.x, -sprite.m_Pivot.y * size.y);
        if (flipX)
            lower.x = -(lower.x + size.x);
        if (flipY)
            lower.y = -(lower.y + size.y);
        const Vector3f extent(size.x * 0.5f, size.y * 0.5f, 0.0f);
        const Vector3f center(lower.x + offset.x + extent.x, lower.y + offset.y + extent.y, 0.0f);
        return AABB(center, extent);
    }

protected:
    ~Sprite() override = default;

private:
    float m_RectWidth = 0.0f;
    float m_RectHeight = 0.0f;
    float m_PixelsPerUnit = 100.0f;
    Vector2f m_Pivot = Vector2f(0.5f, 0.5f);
};
