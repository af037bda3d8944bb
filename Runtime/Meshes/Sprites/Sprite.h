#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstdint>

class SpriteRenderer;
class Texture2D;

// A node of a sprite's list of the renderers showing it; each renderer owns its node.
struct SpriteUserNode
{
    SpriteUserNode* next = this;
    SpriteUserNode* previous = this;
    SpriteRenderer* owner = nullptr;

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        previous->next = next;
        next->previous = previous;
        next = previous = this;
    }
};

// A sprite: a rectangle of a texture in pixels, placed around its pivot and scaled to units by
// its pixels-per-unit, with its nine-slice border and the mesh that draws it.
class Sprite : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 213;
    // Inline so that the layout code below the meshes library can name sprites.
    static inline TypeRecord s_TypeRecord;

    Sprite(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t) override {}
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // meshType 0 full rectangle, 1 tight. A negative detail chooses the simplification itself.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot,
                    std::uint32_t extrude, int meshType, const Vector4f& border, bool isPolygon,
                    float pixelsPerUnit, float detail, const SpriteOutlines* outlines);

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    void PrepareRenderData();
    bool IsRenderDataReady() const;

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    float GetPixelsPerUnit() const { return m_PixelsToUnits; }
    std::uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }

    // Local bounds in units; inline for the same reason as the type record.
    AABB GetBounds(const Vector2f& offset, bool flipX, bool flipY) const
    {
        const float p = m_PixelsToUnits;
        float minX = -0.5f * m_Rect.width / p - m_Offset.x / p + offset.x;
        float maxX = 0.5f * m_Rect.width / p - m_Offset.x / p + offset.x;
        float minY = -0.5f * m_Rect.height / p - m_Offset.y / p + offset.y;
        float maxY = 0.5f * m_Rect.height / p - m_Offset.y / p + offset.y;
        if (flipX)
        {
            const float lower = -maxX;
            maxX = -minX;
            minX = lower;
        }
        if (flipY)
        {
            const float lower = -maxY;
            maxY = -minY;
            minY = lower;
        }
        return AABB(Vector3f((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f),
                    Vector3f((maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0.1f));
    }
    // The transparent margins that packing trimmed: left, bottom, right, top.
    Vector4f GetPadding() const;
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    // Physics outlines in units around the pivot; a negative extrude takes the sprite's own.
    void GenerateOutline(float alphaTolerance, bool holeDetection, SpriteOutlines& outlines,
                         int extrude, float detail);

    // Every live sprite recomputes its UVs and buffers before it is next drawn.
    static void MarkAllForRefresh();

    void AddUser(SpriteUserNode& node);
    void RemoveUser(SpriteUserNode& node);

protected:
    ~Sprite() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Rectf m_Rect;
    Vector2f m_Offset{0.0f, 0.0f};
    Vector4f m_Border{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_Pivot{0.0f, 0.0f};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    std::uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteUserNode m_Users;
};
